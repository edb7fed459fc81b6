#pragma once
// The property-row table the widget tests share: each row names a property, the text a new
// widget shows for it, the text set into it and the text then read back.

#include "engine/kvWidget.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace proptest {

// One row of a widget's property table, as the editor's grid shows it.
struct PropertyRow {
    const char* name;
    const char* initial;
    const char* set;
    const char* readBack;
};

// Walks the rows in order: each shows its initial text, takes the set text, and reads back.
template <size_t N>
void ExpectPropertyRowsRoundTrip(kvWidget* widget, const PropertyRow (&rows)[N]) {
    for (const PropertyRow& r : rows) {
        EXPECT_EQ(widget->GetPropertyTextByName(r.name), r.initial) << r.name;
        widget->SetPropertyTextByName(r.name, r.set, 0);
        EXPECT_EQ(widget->GetPropertyTextByName(r.name), r.readBack) << r.name;
    }
}

} // namespace proptest
