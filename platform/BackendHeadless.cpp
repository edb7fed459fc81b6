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
    (void)drawBuffer;
    mLayout = layout;
    ++mPresentCount;
    return mHasWindow;
}

void HeadlessBackend::SetSystemCursor(const char* name) {
    const std::string cursor = name != nullptr ? name : "arrow";
    if (cursor != mCursor)
        ++mCursorChanges;
    mCursor = cursor;
}

void HeadlessBackend::HideCursor() {
    if (!mCursor.empty())
        ++mCursorChanges;
    mCursor.clear();
}

void HeadlessBackend::SetImageCursor(int resourceId, const MemoryImage& picture, int hotX, int hotY) {
    const std::string cursor = "#" + std::to_string(resourceId);
    if (cursor != mCursor)
        ++mCursorChanges;
    mCursor = cursor;
    mCursorHotX = hotX;
    mCursorHotY = hotY;
    mCursorWidth = picture.GetWidth();
    mCursorHeight = picture.GetHeight();
}

} // namespace Sexy
