#pragma once
// The arithmetic of the display: how the canvas maps onto a window or a full-screen
// desktop, how the canvas width follows a wide desktop, how the window fits the work area,
// and the refresh-rate clamp. Pure functions, so that any desktop can be tried in tests.

#include "platform/Graphics.h"

namespace Sexy {

// A width:height pair reduced by their greatest common divisor (1920 x 1080 is 16:9).
struct Aspect {
    int mX = 0, mY = 0;
    bool operator==(const Aspect& o) const { return mX == o.mX && mY == o.mY; }
};
Aspect ReduceAspect(int width, int height);

// Where the draw buffer goes on the display.
struct DisplayLayout {
    bool mWindowed = true;
    int mDrawWidth = 0, mDrawHeight = 0;       // the draw buffer (the screen image)
    Aspect mDrawAspect;
    int mDisplayWidth = 0, mDisplayHeight = 0; // window client or desktop
    Aspect mDisplayAspect;
    Rect mDest;                                // the frame on the display
    bool mScaled = false;                      // full screen: always present into mDest
};

// Window mode: the draw buffer is the canvas, shown over the whole client area (1:1 when
// the client has the canvas size).
DisplayLayout ComputeWindowedLayout(int canvasWidth, int canvasHeight, int clientWidth, int clientHeight);
// Full screen at the desktop's own resolution. With fill the frame covers the display, and
// without a wide canvas the draw buffer widens to the desktop's shape; without fill the
// frame is pillar-boxed to the canvas aspect.
DisplayLayout ComputeFullscreenLayout(int canvasWidth, int canvasHeight, int desktopWidth, int desktopHeight,
                                      bool fill, bool wideCanvas);
// Maps a point on the display (window client or desktop) to the draw buffer.
void DisplayToCanvas(const DisplayLayout& layout, int x, int y, int* canvasX, int* canvasY);
// The frame's rectangle in the pixels of an output of that size: the layout is in display
// points, and a high-density output (or a window the window manager sized otherwise) has
// other pixel counts.
Rect DestOnOutput(const DisplayLayout& layout, int outputWidth, int outputHeight);
// Whether presenting onto that output rectangle filters linearly: always in full screen, and
// in a window whenever the frame is not copied 1:1 (a window shrunk to fit a small work area,
// a high-density output), where point sampling would drop and double whole rows and columns.
bool PresentsFiltered(const DisplayLayout& layout, const Rect& outputDest);

// A refresh rate below 60 or unreadable (0) counts as 60, above 100 as 100.
int ClampRefreshRate(int hz, bool* adjusted = nullptr);
inline int FrameTimeMs(int clampedHz) { return 1000 / clampedHz; }

// The canvas width for a desktop: only 1024 x 768 without force4x3 changes; force16x10 gives
// 1280, else force16x9 1360; else 1280 when the desktop's width at height 768 lies within 60
// of 1280 or of 1360, otherwise 1024.
int WidescreenWidth(int canvasWidth, int canvasHeight, int desktopWidth, int desktopHeight, bool force4x3,
                    bool force16x10, bool force16x9);

// The client size of a window whose frame adds frameWidth x frameHeight: the canvas size,
// shrunk one pixel of height at a time (the width following the canvas aspect) until the
// window fits the work area, never below a client of 320 x 240.
struct ClientSize {
    int mWidth = 0, mHeight = 0;
};
ClientSize FitWindowToWorkArea(int canvasWidth, int canvasHeight, int frameWidth, int frameHeight, int workWidth,
                               int workHeight);
const int kMinClientWidth = 320;
const int kMinClientHeight = 240;

// The window's top-left corner: a saved position kept 4 pixels inside every edge of the work
// area, or without one the work area's horizontal centre at 0.382 of the free height.
void PlaceWindow(int windowWidth, int windowHeight, const Rect& workArea, bool hasSavedPosition, int savedX,
                 int savedY, int* x, int* y);

} // namespace Sexy
