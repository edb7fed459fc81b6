#pragma once
// Name lookup over a class's static property table. Layouts, animations and the editor set
// properties by name many thousand times a frame, so each table is indexed once, the first
// time a widget uses it, and the index is shared by every widget of the class. It also
// records which rows are the conventional geometry rows, so that the common property
// routines switch on the row instead of comparing its name.
//
// A table must stay unchanged once a widget has been built on it (every table is a static
// array, or built once before its first widget). Main thread only.

#include "engine/kvWidget.h"

#include <string_view>
#include <unordered_map>
#include <vector>

// The conventional rows kvWidgetEx handles for every class.
enum kvCommonRow {
    KV_ROW_OTHER = 0,   // a row of the class's own
    KV_ROW_TOP,
    KV_ROW_LEFT,
    KV_ROW_WIDTH,
    KV_ROW_HEIGHT,
    KV_ROW_ZORDER,
    KV_ROW_VISIBLE,
    KV_ROW_LAYER,
    KV_ROW_OFFSET_TOP,
    KV_ROW_OFFSET_LEFT,
};

class kvPropertyIndex {
public:
    // The shared index of a table (null for a null table).
    static const kvPropertyIndex* ForTable(const kvPropertyInfo* table);

    const kvPropertyInfo* GetTable() const { return m_pTable; }
    int GetCount() const { return int(m_CommonRows.size()); }
    // The first row of exactly this name, or -1.
    int Find(const char* name) const;
    // The kvCommonRow of a row; KV_ROW_OTHER outside the table.
    int GetCommonRow(int index) const {
        return index >= 0 && index < GetCount() ? int(m_CommonRows[size_t(index)]) : int(KV_ROW_OTHER);
    }

private:
    explicit kvPropertyIndex(const kvPropertyInfo* table);

    const kvPropertyInfo* m_pTable;                        // the indexed table; not owned
    std::unordered_map<std::string_view, int> m_Rows;      // name -> first row of that name
    std::vector<unsigned char> m_CommonRows;               // kvCommonRow per row
};
