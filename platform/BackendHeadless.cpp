#include "platform/Backend.h"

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
    return mHasWindow;
}

bool HeadlessBackend::PresentRects(const MemoryImage& drawBuffer, const DisplayLayout& layout,
                                   const std::vector<Rect>& changed) {
    (void)drawBuffer;
    mLayout = layout;
    ++mPresentCount;
    mLastPresentedRects = changed;
    return mHasWindow;
}

void HeadlessBackend::SetSystemCursor(const char* name) { mCursor = name != nullptr ? name : "arrow"; }

void HeadlessBackend::HideCursor() { mCursor.clear(); }

void HeadlessBackend::SetImageCursor(int resourceId, const MemoryImage& picture, int hotX, int hotY) {
    mCursor = "#" + std::to_string(resourceId);
    mCursorHotX = hotX;
    mCursorHotY = hotY;
    mCursorWidth = picture.GetWidth();
    mCursorHeight = picture.GetHeight();
}

} // namespace Sexy
