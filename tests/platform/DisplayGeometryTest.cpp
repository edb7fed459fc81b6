/*
 * Table-driven checks of the arithmetic that fits a canvas to a desktop, a window or an output,
 * and of the parser that splits arguments into switches and values. The geometry calls take plain
 * sizes and flags, so no window is opened here. Layouts computed for full screen or for a window
 * are passed on to the calls that map points and place the frame. The tables hold expected results
 * as literals, so a change of rounding shows up as a failure.
 */
#include "platform/CommandLine.h"
#include "platform/DisplayGeometry.h"

#include <gtest/gtest.h>

using namespace Sexy;

namespace {

// At height 768 a 16:9 desktop would need 768 * 1920 / 1080 = 1365.3 pixels, yet it gives 1280, or
// 1360 with -16:9. The width is one of a few fixed steps, not the quotient: 1228.8 gives 1280 and
// 960 stays at 1024. -4:3 wins over -16:9.
TEST(DisplayGeometry, WidescreenWidthFollowsTheDesktopAndTheSwitches) {
    struct Case {
        const char* name;
        int canvasW, canvasH, desktopW, desktopH;
        bool force4x3, force16x10, force16x9;
        int width;
    } cases[] = {
        {"16:9 desktop", 1024, 768, 1920, 1080, false, false, false, 1280},
        {"16:9 desktop with -16:9", 1024, 768, 1920, 1080, false, false, true, 1360},
        {"16:9 desktop with -4:3", 1024, 768, 1920, 1080, true, false, true, 1024},
        {"-16:10 is tested before -16:9", 1024, 768, 1920, 1080, false, true, true, 1280},
        {"5:4 desktop (960 at height 768)", 1024, 768, 1280, 1024, false, false, false, 1024},
        {"16:10 desktop (1228.8 at height 768)", 1024, 768, 1680, 1050, false, false, false, 1280},
        {"4:3 desktop", 1024, 768, 1600, 1200, false, false, false, 1024},
        {"only a 1024 x 768 canvas changes", 800, 600, 1920, 1080, false, true, false, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WidescreenWidth(c.canvasW, c.canvasH, c.desktopW, c.desktopH, c.force4x3, c.force16x10, c.force16x9),
                  c.width);
    }
}

// Without filling, the height decides and bars take the rest: 1280 x 768 is 5:3, 1080 * 5 / 3 =
// 1800, and (1920 - 1800) / 2 leaves 60 pixels on each side. A canvas that is not wide gets a
// wider draw buffer when it fills: 768 * 1680 / 1050 = 1228.8, cut to 1228.
TEST(DisplayGeometry, FullScreenLayoutsFillOrPillarBox) {
    struct Case {
        const char* name;
        int canvasW, canvasH, desktopW, desktopH;
        bool fill, wide;
        int drawW;
        Rect dest;
        Aspect drawAspect;
    } cases[] = {
        {"wide canvas filling a 16:9 desktop", 1280, 768, 1920, 1080, true, true, 1280, Rect(0, 0, 1920, 1080), {16, 9}},
        {"wide canvas pillar-boxed", 1280, 768, 1920, 1080, false, true, 1280, Rect(60, 0, 1800, 1080), {5, 3}},
        {"4:3 canvas takes a 16:10 desktop's shape", 1024, 768, 1680, 1050, true, false, 1228, Rect(0, 0, 1680, 1050),
         {8, 5}},
        {"4:3 canvas on a 4:3 desktop", 1024, 768, 1600, 1200, false, false, 1024, Rect(0, 0, 1600, 1200), {4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayLayout l = ComputeFullscreenLayout(c.canvasW, c.canvasH, c.desktopW, c.desktopH, c.fill, c.wide);
        EXPECT_EQ(l.mDrawWidth, c.drawW);
        EXPECT_EQ(l.mDrawHeight, c.canvasH);
        EXPECT_EQ(l.mDest, c.dest);
        EXPECT_EQ(l.mDrawAspect, c.drawAspect);
        EXPECT_TRUE(l.mScaled);
    }
    EXPECT_EQ(ReduceAspect(1024, 768), (Aspect{4, 3}));
    EXPECT_EQ(ReduceAspect(1920, 1080), (Aspect{16, 9}));
}

TEST(DisplayGeometry, DisplayPointsMapBackOntoTheDrawBuffer) {
    DisplayLayout l = ComputeFullscreenLayout(1280, 768, 1920, 1080, false, true);  // x 60, width 1800
    int x = 0, y = 0;
    DisplayToCanvas(l, 60, 0, &x, &y);
    EXPECT_EQ(x, 0);
    // The last display pixel lands on the last canvas pixel: 1799 * 1280 / 1800 = 1279.3 and 1079
    // * 768 / 1080 = 767.3, both cut down.
    DisplayToCanvas(l, 60 + 1800 - 1, 1079, &x, &y);
    EXPECT_EQ(x, 1279);
    EXPECT_EQ(y, 767);
    // One pixel into the bar is -1 * 1280 / 1800 = -0.7, which has to round down to -1. Cutting
    // towards zero would give 0, a hit on the first canvas column.
    DisplayToCanvas(l, 59, 0, &x, &y);  // the left bar lies outside the canvas
    EXPECT_EQ(x, -1);
    DisplayLayout w = ComputeWindowedLayout(1024, 768, 1024, 768);
    DisplayToCanvas(w, 123, 456, &x, &y);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 456);
}

TEST(DisplayGeometry, TheFrameIsFilteredWheneverItIsNotCopiedOneToOne) {
    struct Case {
        const char* name;
        DisplayLayout layout;
        int outputWidth, outputHeight;
        Rect dest;
        bool filtered;
    } cases[] = {
        {"a window of the canvas size", ComputeWindowedLayout(1280, 768, 1280, 768), 1280, 768,
         Rect(0, 0, 1280, 768), false},
        {"a window shrunk to a laptop's work area", ComputeWindowedLayout(1280, 768, 1176, 706), 1176, 706,
         Rect(0, 0, 1176, 706), true},
        {"a window of the canvas size on a double-density output", ComputeWindowedLayout(1024, 768, 1024, 768),
         2048, 1536, Rect(0, 0, 2048, 1536), true},
        {"full screen at the canvas size", ComputeFullscreenLayout(1024, 768, 1024, 768, true, true), 1024, 768,
         Rect(0, 0, 1024, 768), true},
        {"full screen pillar-boxed", ComputeFullscreenLayout(1280, 768, 1920, 1080, false, true), 1920, 1080,
         Rect(60, 0, 1800, 1080), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The output may have more pixels than the window has units: 1024 x 768 on 2048 x 1536
        // doubles the rectangle. Equal sizes alone do not decide the filtering: the full-screen
        // layout at 1024 x 768 is filtered, a window of the canvas size is not.
        const Rect dest = DestOnOutput(c.layout, c.outputWidth, c.outputHeight);
        EXPECT_EQ(dest, c.dest);
        EXPECT_EQ(PresentsFiltered(c.layout, dest), c.filtered);
    }
}

TEST(DisplayGeometry, RefreshRatesAreClamped) {
    struct Case {
        int hz, rate, frameMs;
        bool adjusted;
    } cases[] = {{120, 100, 10, true}, {50, 60, 16, true}, {0, 60, 16, true}, {75, 75, 13, false}, {60, 60, 16, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        bool adjusted = false;
        // The flag tells whether the rate was changed. A rate of 0 becomes 60, which keeps it from
        // reaching the frame time as a divisor. Frame times are cut to whole milliseconds: 1000 /
        // 60 = 16.7 gives 16.
        int rate = ClampRefreshRate(c.hz, &adjusted);
        EXPECT_EQ(rate, c.rate);
        EXPECT_EQ(adjusted, c.adjusted);
        EXPECT_EQ(FrameTimeMs(rate), c.frameMs);
    }
}

TEST(DisplayGeometry, AWindowTooBigForTheWorkAreaShrinksWithTheCanvasAspect) {
    struct Case {
        const char* name;
        int canvasW, canvasH, frameW, frameH, workW, workH;
        int clientW, clientH;
    } cases[] = {
        {"fits as it is", 1024, 768, 8, 32, 1920, 1080, 1024, 768},
        {"a 1024 x 600 work area", 1024, 768, 0, 0, 1024, 600, 800, 600},
        {"the frame counts too", 1024, 768, 8, 32, 1024, 600, 757, 568},
        {"a wide canvas keeps its shape", 1280, 768, 0, 0, 1280, 600, 1000, 600},
        {"never below 320 x 240", 1024, 768, 0, 0, 200, 100, 320, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The frame is taken off the work area first: 600 - 32 leaves 568 rows, and 568 * 4 / 3 =
        // 757.3 gives 757 columns. The 320 x 240 floor holds even where it is larger than the work
        // area.
        ClientSize s = FitWindowToWorkArea(c.canvasW, c.canvasH, c.frameW, c.frameH, c.workW, c.workH);
        EXPECT_EQ(s.mWidth, c.clientW);
        EXPECT_EQ(s.mHeight, c.clientH);
    }
}

TEST(DisplayGeometry, WindowsArePlacedInsideTheWorkArea) {
    int x = 0, y = 0;
    // Without a requested position the window is centred across, (1920 - 1032) / 2 = 444, and set
    // above the middle.
    PlaceWindow(1032, 800, Rect(0, 0, 1920, 1040), false, 0, 0, &x, &y);
    EXPECT_EQ(x, 444);
    EXPECT_EQ(y, 91);  // 0.382 of the free 240 pixels
    // With the flag set, the given position is used but pulled back so that 4 pixels stay free at
    // the edge: 5000 becomes 884 and -50 becomes 4.
    PlaceWindow(1032, 800, Rect(0, 0, 1920, 1040), true, 5000, -50, &x, &y);
    EXPECT_EQ(x, 1920 - 4 - 1032);
    EXPECT_EQ(y, 4);
}

// A whole signed number such as -5 or +7 can be the value of the switch before it, while -5x and
// -4:3 are not numbers and start a switch. A switch takes at most one value, so in "-16:9 a b" the
// b becomes an entry of its own.
TEST(CommandLine, AValueBelongsToTheSwitchBeforeIt) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> switches;
    } cases[] = {
        {"value apart", {"-screen", "1031"}, {{"-screen", "1031"}}},
        {"value joined", {"-screen1031"}, {{"-screen1031", ""}}},
        {"a signed number is a value", {"-screen", "-5", "-4:3", "+7"}, {{"-screen", "-5"}, {"-4:3", "+7"}}},
        {"a number with no switch before it", {"-5"}, {{"-5", ""}}},
        {"a switch that only starts like a number", {"-screen", "-5x"}, {{"-screen", ""}, {"-5x", ""}}},
        {"switches without values", {"-4:3", "-editor"}, {{"-4:3", ""}, {"-editor", ""}}},
        {"a stray value is a switch of its own", {"stray", "-16:9", "a", "b"}, {{"stray", ""}, {"-16:9", "a"}, {"b", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::string, std::string>> got;
        for (const CmdLineSwitch& s : ParseCommandLine(c.args))
            got.emplace_back(s.mName, s.mValue);
        EXPECT_EQ(got, c.switches);
    }
}

} // namespace
