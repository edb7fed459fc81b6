#pragma once
// The fixture of the tests that run a drawn effect widget (rope, particle source) on the fake
// clock: pictures served from memory, a screen-sized canvas and game time a few seconds in.

#include "platform/Clock.h"
#include "platform/Graphics.h"
#include "platform/Image.h"
#include "tests/engine/BitmapTestSupport.h"

#include <gtest/gtest.h>

class DrawnWidgetTest : public ::testing::Test {
protected:
    // Game time 0 means "not started" to the effect widgets: tests begin a few seconds in.
    explicit DrawnWidgetTest(bool editor = false) : m_World(editor) { Clock().AdvanceSeconds(5.0); }
    Sexy::FakeClock& Clock() { return m_World.m_Engine.m_Clock; }
    // One drawing step into the canvas, placed as the widget tree places the widget.
    template <class W>
    void Draw(W* widget) {
        Sexy::Graphics g(&m_Canvas);
        g.OffsetOrigin(widget->mX, widget->mY);
        widget->DrawWidget(&g);
    }

    bmtest::PictureWorld m_World;
    Sexy::MemoryImage m_Canvas{1024, 768};
};
