/*
 * Stores window, layout, cursor and present requests in plain members and keeps a copy of the
 * frame. A full present replaces that copy and a partial one patches it, so patching relies on an
 * earlier full present of the same size.
 */
#include "platform/Backend.h"

#include <cstring>

namespace Sexy {

void HeadlessBackend::GetDesktopSize(int* width, int* height) {
    *width = mDesktopWidth;
    *height = mDesktopHeight;
}

void HeadlessBackend::GetWindowFrameSize(int* width, int* height) {
    *width = mFrameWidth;
    *height = mFrameHeight;
}

bool HeadlessBackend::CreateMainWindow(const WindowSpec& wanted) {
    // This copies the icon pointer, not the picture, so mIcon stays usable only while the caller
    // keeps the image.
    mWindow = wanted;
    mHasWindow = true;
    ++mWindowsCreated;
    return true;
}

bool HeadlessBackend::InitDisplay(const DisplayLayout& layout) {
    mLayout = layout;
    return true;
}

bool HeadlessBackend::Present(const MemoryImage& drawBuffer, const DisplayLayout& layout) {
    mLayout = layout;
    ++mPresentCount;
    mLastPresentedRects.assign(1, Rect(0, 0, drawBuffer.GetWidth(), drawBuffer.GetHeight()));
    mShown.SetPixelData(drawBuffer.GetBits(), drawBuffer.GetWidth(), drawBuffer.GetHeight());
    // Without a window the present is still counted and recorded; only the result differs.
    return mHasWindow;
}

bool HeadlessBackend::PresentRects(const MemoryImage& drawBuffer, const DisplayLayout& layout,
                                   const std::vector<Rect>& changed) {
    // The row offsets below serve both buffers, so their sizes must match.
    if (mShown.GetWidth() != drawBuffer.GetWidth() || mShown.GetHeight() != drawBuffer.GetHeight() ||
        drawBuffer.GetBits() == nullptr)
        return Present(drawBuffer, layout);
    mLayout = layout;
    ++mPresentCount;
    // Kept as passed, before clipping to the frame.
    mLastPresentedRects = changed;
    const Rect whole(0, 0, drawBuffer.GetWidth(), drawBuffer.GetHeight());
    const size_t stride = size_t(drawBuffer.GetWidth());
    uint32_t* out = mShown.GetBits();
    for (const Rect& c : changed) {
        const Rect r = c.Intersection(whole);
        // In a frame 10 wide, a 4-wide rectangle at (2, 3) starts at pixel 32 and copies 16 bytes
        // per row.
        for (int y = r.mY; y < r.mY + r.mHeight; ++y)
            std::memcpy(out + size_t(y) * stride + size_t(r.mX),
                        drawBuffer.GetBits() + size_t(y) * stride + size_t(r.mX), size_t(r.mWidth) * 4);
    }
    return mHasWindow;
}

void HeadlessBackend::SetSystemCursor(const char* name) { mCursor = name != nullptr ? name : "arrow"; }

// The hot spot and size of the last resource cursor stay recorded.
void HeadlessBackend::HideCursor() { mCursor.clear(); }

void HeadlessBackend::SetImageCursor(int resourceId, const MemoryImage& picture, int hotX, int hotY) {
    mCursor = "#" + std::to_string(resourceId);
    mCursorHotX = hotX;
    mCursorHotY = hotY;
    mCursorWidth = picture.GetWidth();
    mCursorHeight = picture.GetHeight();
}

} // namespace Sexy
