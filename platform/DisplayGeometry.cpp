/*
 * Computes, without keeping any state, how a canvas is sized, placed and shown. A layout comes
 * first, from the windowed or the full-screen function. Mouse points go back through it to the
 * draw buffer, and its frame is scaled to the output's real pixels before the filtering choice is
 * made on that result. Most divisions are on integers and drop the fraction, so products are
 * formed before dividing.
 */
#include "platform/DisplayGeometry.h"

#include <cmath>
#include <numeric>

namespace Sexy {

// The divisor is 0 only when both sides are 0; that pair is returned as it is instead of being
// divided. 1366 x 768 has the divisor 2 and gives 683:384.
Aspect ReduceAspect(int width, int height) {
    int d = std::gcd(width, height);
    if (d == 0)
        return Aspect{width, height};
    return Aspect{width / d, height / d};
}

namespace {

// What both modes share: the draw buffer is the canvas until full screen reshapes it.
DisplayLayout CanvasLayout(int canvasWidth, int canvasHeight, int displayWidth, int displayHeight) {
    DisplayLayout l;
    l.mDrawWidth = canvasWidth;
    l.mDrawHeight = canvasHeight;
    l.mDrawAspect = ReduceAspect(canvasWidth, canvasHeight);
    l.mDisplayWidth = displayWidth;
    l.mDisplayHeight = displayHeight;
    return l;
}

} // namespace

DisplayLayout ComputeWindowedLayout(int canvasWidth, int canvasHeight, int clientWidth, int clientHeight) {
    DisplayLayout l = CanvasLayout(canvasWidth, canvasHeight, clientWidth, clientHeight);
    l.mWindowed = true;
    // Taken from the canvas, not the client, whose rounded size after shrinking would reduce to
    // some odd ratio.
    l.mDisplayAspect = l.mDrawAspect;
    l.mDest = Rect(0, 0, clientWidth, clientHeight);
    l.mScaled = false;
    return l;
}

DisplayLayout ComputeFullscreenLayout(int canvasWidth, int canvasHeight, int desktopWidth, int desktopHeight,
                                      bool fill, bool wideCanvas) {
    DisplayLayout l = CanvasLayout(canvasWidth, canvasHeight, desktopWidth, desktopHeight);
    l.mWindowed = false;
    l.mDisplayAspect = ReduceAspect(desktopWidth, desktopHeight);
    l.mScaled = true;
    if (fill) {
        l.mDrawAspect = l.mDisplayAspect;
        l.mDest = Rect(0, 0, desktopWidth, desktopHeight);
        // A 1024 x 768 canvas on a 1920 x 1080 desktop gets a draw width of 16 * 768 / 9 = 1365.
        // The test avoids dividing by the zero of a desktop without height.
        if (!wideCanvas && l.mDisplayAspect.mY != 0)
            l.mDrawWidth = l.mDisplayAspect.mX * canvasHeight / l.mDisplayAspect.mY;
    } else {
        // The frame takes the full height: 1080 * 1024 / 768 = 1440 wide on a 1920 x 1080 desktop,
        // leaving bars of (1920 - 1440) / 2 = 240 at each side.
        int width = canvasHeight != 0 ? desktopHeight * canvasWidth / canvasHeight : desktopWidth;
        l.mDest = Rect((desktopWidth - width) / 2, 0, width, desktopHeight);
    }
    return l;
}

void DisplayToCanvas(const DisplayLayout& layout, int x, int y, int* canvasX, int* canvasY) {
    const Rect& d = layout.mDest;
    // An empty frame has no scale to undo, so the point passes through unchanged; this also keeps
    // size positive in the divisions below.
    if (d.mWidth <= 0 || d.mHeight <= 0) {
        *canvasX = x;
        *canvasY = y;
        return;
    }
    // Floor division keeps points left of or above the frame negative.
    auto map = [](int v, int origin, int size, int target) {
        // With a frame at 240, 1440 wide, and a draw width of 1024, x = 960 gives 720 * 1024 /
        // 1440 = 512. At x = 239 the quotient -1024 / 1440 is cut to 0 and then lowered to -1, so
        // the point stays outside.
        long long n = (long long)(v - origin) * target;
        long long q = n / size;
        if (n % size != 0 && n < 0)
            --q;
        return int(q);
    };
    *canvasX = map(x, d.mX, d.mWidth, layout.mDrawWidth);
    *canvasY = map(y, d.mY, d.mHeight, layout.mDrawHeight);
}

// A frame of 1440 x 1080 at 240, 0 on a 1920 x 1080 display becomes 2880 x 2160 at 480, 0 on a
// 3840 x 2160 output. Without usable sizes the frame is returned unscaled.
Rect DestOnOutput(const DisplayLayout& layout, int outputWidth, int outputHeight) {
    const Rect& d = layout.mDest;
    if (layout.mDisplayWidth <= 0 || layout.mDisplayHeight <= 0 || outputWidth <= 0 || outputHeight <= 0 ||
        (outputWidth == layout.mDisplayWidth && outputHeight == layout.mDisplayHeight))
        return d;
    auto scale = [](int v, int output, int display) { return int((long long)v * output / display); };
    return Rect(scale(d.mX, outputWidth, layout.mDisplayWidth), scale(d.mY, outputHeight, layout.mDisplayHeight),
                scale(d.mWidth, outputWidth, layout.mDisplayWidth),
                scale(d.mHeight, outputHeight, layout.mDisplayHeight));
}

// Expects the rectangle in output pixels, as DestOnOutput returns it; its position plays no part.
bool PresentsFiltered(const DisplayLayout& layout, const Rect& outputDest) {
    return !layout.mWindowed || outputDest.mWidth != layout.mDrawWidth || outputDest.mHeight != layout.mDrawHeight;
}

// The lower bound also keeps FrameTimeMs from dividing by 0: the results run from 16 ms at 60 down
// to 10 ms at 100.
int ClampRefreshRate(int hz, bool* adjusted) {
    int rate = hz;
    if (rate < 60)
        rate = 60;
    else if (rate > 100)
        rate = 100;
    if (adjusted != nullptr)
        *adjusted = rate != hz;
    return rate;
}

int WidescreenWidth(int canvasWidth, int canvasHeight, int desktopWidth, int desktopHeight, bool force4x3,
                    bool force16x10, bool force16x9) {
    // The order sets the priority: force4x3 beats both other switches, and force16x10 beats
    // force16x9.
    if (canvasWidth != 1024 || canvasHeight != 768 || force4x3)
        return canvasWidth;
    if (force16x10)
        return 1280;
    if (force16x9)
        return 1360;
    if (desktopHeight <= 0)
        return canvasWidth;
    // 1920 x 1080 scales to about 1365 and 1920 x 1200 to about 1229, so both get 1280; 1280 x
    // 1024 scales to 960 and keeps 1024. The two ranges overlap and together cover 1220 to 1420,
    // ends excluded.
    float atHeight768 = 768.0f / float(desktopHeight) * float(desktopWidth);
    if (std::fabs(atHeight768 - 1280.0f) < 60.0f || std::fabs(atHeight768 - 1360.0f) < 60.0f)
        return 1280;
    return canvasWidth;
}

ClientSize FitWindowToWorkArea(int canvasWidth, int canvasHeight, int frameWidth, int frameHeight, int workWidth,
                               int workHeight) {
    ClientSize c{canvasWidth, canvasHeight};
    // Each step starts from the canvas height, so rounding does not build up. For 1024 x 768 with
    // a frame 30 high and a work area 700 high (and wide enough), k stops mattering at 98: height
    // 670, width 670 * 1024 / 768 = 893.
    for (int k = 1; c.mWidth + frameWidth > workWidth || c.mHeight + frameHeight > workHeight; ++k) {
        int height = canvasHeight - k;
        int width = canvasHeight != 0 ? height * canvasWidth / canvasHeight : 0;
        // A work area too small for any playable window: stop at the smallest one rather
        // than shrinking to nothing.
        if (height < kMinClientHeight || width < kMinClientWidth)
            break;
        c.mWidth = width;
        c.mHeight = height;
    }
    return c;
}

// Without a saved position, a window 600 high in a work area 1000 high lands int(0.382 * 400) =
// 152 below its top.
void PlaceWindow(int windowWidth, int windowHeight, const Rect& workArea, bool hasSavedPosition, int savedX,
                 int savedY, int* x, int* y) {
    if (hasSavedPosition) {
        int minX = workArea.mX + 4, minY = workArea.mY + 4;
        int maxX = workArea.mX + workArea.mWidth - 4 - windowWidth;
        int maxY = workArea.mY + workArea.mHeight - 4 - windowHeight;
        *x = savedX > maxX ? maxX : savedX;
        *y = savedY > maxY ? maxY : savedY;
        // The minimum is applied last, so a window too large for the work area keeps its top-left
        // corner visible: 1100 wide in an area of 1000 at 0, maxX is -104 and x ends at 4.
        if (*x < minX)
            *x = minX;
        if (*y < minY)
            *y = minY;
        return;
    }
    *x = workArea.mX + (workArea.mWidth - windowWidth) / 2;
    *y = workArea.mY + int(0.382 * double(workArea.mHeight - windowHeight));
}

} // namespace Sexy
