// Weak definitions of the Graphics state operations that the widget tree needs (building a
// Graphics, copying it, clipping). They let the widget layer link and be tested on its own;
// the drawing code's own definitions replace them wherever it is linked in.

#include "platform/Graphics.h"

#define VF_WEAK __attribute__((weak))

namespace Sexy {

VF_WEAK Rect Rect::Intersection(const Rect& o) const {
    int x1 = mX > o.mX ? mX : o.mX;
    int y1 = mY > o.mY ? mY : o.mY;
    int x2 = mX + mWidth < o.mX + o.mWidth ? mX + mWidth : o.mX + o.mWidth;
    int y2 = mY + mHeight < o.mY + o.mHeight ? mY + mHeight : o.mY + o.mHeight;
    if (x2 <= x1 || y2 <= y1)
        return Rect(x1, y1, 0, 0);
    return Rect(x1, y1, x2 - x1, y2 - y1);
}

VF_WEAK void GraphicsState::CopyStateFrom(const GraphicsState* other) {
    mDestImage = other->mDestImage;
    mTransX = other->mTransX;
    mTransY = other->mTransY;
    mClipRect = other->mClipRect;
    mColor = other->mColor;
    mDrawMode = other->mDrawMode;
    mColorizeImages = other->mColorizeImages;
    mFont = other->mFont;
}

VF_WEAK Graphics::Graphics(MemoryImage* dest) {
    mDestImage = dest;
    if (dest != nullptr)
        mClipRect = Rect(0, 0, dest->GetWidth(), dest->GetHeight());
}

VF_WEAK Graphics::Graphics(const Graphics& other) : GraphicsState() { CopyStateFrom(&other); }

VF_WEAK Graphics& Graphics::operator=(const Graphics& other) {
    CopyStateFrom(&other);
    return *this;
}

VF_WEAK void Graphics::SetClipRect(int x, int y, int w, int h) {
    Rect r(int(double(x) + mTransX), int(double(y) + mTransY), w, h);
    mClipRect = mDestImage != nullptr ? r.Intersection(Rect(0, 0, mDestImage->GetWidth(), mDestImage->GetHeight())) : r;
}

VF_WEAK void Graphics::ClipRect(int x, int y, int w, int h) {
    mClipRect = mClipRect.Intersection(Rect(int(double(x) + mTransX), int(double(y) + mTransY), w, h));
}

VF_WEAK Rect Graphics::GetClipRect() const {
    return Rect(int(mClipRect.mX - double(mTransX)), int(mClipRect.mY - double(mTransY)), mClipRect.mWidth,
                mClipRect.mHeight);
}

} // namespace Sexy
