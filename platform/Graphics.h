#pragma once
// Software drawing of our framework layer. A Graphics draws into one MemoryImage through
// its state: origin translation, clip rectangle, colour, draw mode, colourise switch and
// font. Everything is exact integer or float maths on the CPU, so results are
// pixel-testable and identical headless and on screen.
//
// Rules the callers depend on:
// - Positions given as floats are truncated toward zero after the origin translation is
//   added (the origin itself is float).
// - Rectangle outlines (DrawRect) and lines include both end points.
// - DRAWMODE_NORMAL is source-over alpha blending; DRAWMODE_ADDITIVE adds source x alpha
//   to the destination, clamped at 255 per channel.
// - With colourise on, all four channels of every image pixel, alpha included, are
//   multiplied by the Graphics colour / 255 (a colour with alpha 0x80 draws at half
//   opacity). Fills and lines always use the Graphics colour.
// - A textured-triangle vertex colour of 0 means "use the Graphics colour".
// - Transformed draws place the source rectangle centred on the transform's origin, then
//   apply the transform (in call order), then draw at (x, y). Positive angles turn
//   counter-clockwise on screen. Transformed and stretched draws sample bilinearly.

#include "platform/Image.h"

#include <cstdint>

namespace Sexy {

class Font;

struct Color {
    int mRed = 0, mGreen = 0, mBlue = 0, mAlpha = 255;

    Color() = default;
    Color(int r, int g, int b, int a = 255) : mRed(r), mGreen(g), mBlue(b), mAlpha(a) {}
    static Color FromARGB(uint32_t argb) {
        return Color(int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF), int(argb >> 24));
    }
    uint32_t ToARGB() const {
        return (uint32_t(mAlpha & 0xFF) << 24) | (uint32_t(mRed & 0xFF) << 16) | (uint32_t(mGreen & 0xFF) << 8) |
               uint32_t(mBlue & 0xFF);
    }
    bool operator==(const Color& o) const {
        return mRed == o.mRed && mGreen == o.mGreen && mBlue == o.mBlue && mAlpha == o.mAlpha;
    }
    bool operator!=(const Color& o) const { return !(*this == o); }

    static const Color White;
    static const Color Black;
};

struct Rect {
    int mX = 0, mY = 0, mWidth = 0, mHeight = 0;

    Rect() = default;
    Rect(int x, int y, int w, int h) : mX(x), mY(y), mWidth(w), mHeight(h) {}
    // The overlap of two rectangles (zero size when they do not meet).
    Rect Intersection(const Rect& o) const;
    bool Contains(int x, int y) const { return x >= mX && y >= mY && x < mX + mWidth && y < mY + mHeight; }
    bool IsEmpty() const { return mWidth <= 0 || mHeight <= 0; }
    bool operator==(const Rect& o) const {
        return mX == o.mX && mY == o.mY && mWidth == o.mWidth && mHeight == o.mHeight;
    }
};

// A 2-D affine transform, built up by calls that each apply after the previous ones.
// Maps (x, y) to (m00 x + m01 y + m02, m10 x + m11 y + m12).
class ImageTransform {
public:
    // Back to the identity.
    void Reset();
    // Scales about the origin.
    void ScaleBy(float sx, float sy);
    // Turns about the origin; positive degrees turn counter-clockwise on screen.
    void RotateDegrees(float degrees);
    // Moves by (dx, dy).
    void Offset(float dx, float dy);
    bool IsIdentity() const;

    float m00 = 1, m01 = 0, m02 = 0;
    float m10 = 0, m11 = 1, m12 = 0;
};

struct TriVertex {
    float x = 0, y = 0;     // position, relative to the Graphics origin
    float u = 0, v = 0;     // texture coordinates in 0..1 of the whole image
    uint32_t color = 0;     // ARGB vertex colour; 0 means the Graphics colour
};

class GraphicsState {
public:
    enum DrawMode { DRAWMODE_NORMAL = 0, DRAWMODE_ADDITIVE = 1 };

    // Copies every state field (destination image, origin, clip, colour, mode, font).
    void CopyStateFrom(const GraphicsState* other);

    MemoryImage* mDestImage = nullptr;
    float mTransX = 0, mTransY = 0;   // origin, in destination pixels
    Rect mClipRect;                   // in destination pixels
    Color mColor = Color(255, 255, 255, 255);
    int mDrawMode = DRAWMODE_NORMAL;
    bool mColorizeImages = false;
    Font* mFont = nullptr;
};

class Graphics : public GraphicsState {
public:
    // Draws into the given image; the clip starts as the whole image.
    explicit Graphics(MemoryImage* dest = nullptr);
    Graphics(const Graphics& other);
    Graphics& operator=(const Graphics& other);

    void SetColor(const Color& c) { mColor = c; }
    const Color& GetColor() const { return mColor; }
    void SetDrawMode(int mode) { mDrawMode = mode; }
    int GetDrawMode() const { return mDrawMode; }
    void SetColorizeImages(bool on) { mColorizeImages = on; }
    bool GetColorizeImages() const { return mColorizeImages; }
    void SetFont(Font* font) { mFont = font; }
    Font* GetFont() const { return mFont; }

    // Moves the origin by (dx, dy).
    void OffsetOrigin(float dx, float dy) { mTransX += dx; mTransY += dy; }
    void Translate(int dx, int dy) { OffsetOrigin(float(dx), float(dy)); }
    // Sets the clip to the rectangle (relative to the origin), within the image.
    void SetClipRect(int x, int y, int w, int h);
    void SetClipRect(const Rect& r) { SetClipRect(r.mX, r.mY, r.mWidth, r.mHeight); }
    // Narrows the clip to its overlap with the rectangle (relative to the origin).
    void ClipRect(int x, int y, int w, int h);
    void ClipRect(const Rect& r) { ClipRect(r.mX, r.mY, r.mWidth, r.mHeight); }
    // The clip in coordinates relative to the origin.
    Rect GetClipRect() const;

    void FillRectangle(int x, int y, int w, int h);
    void FillRect(const Rect& r) { FillRectangle(r.mX, r.mY, r.mWidth, r.mHeight); }
    // A 1-pixel outline covering x..x+w and y..y+h inclusive.
    void DrawRect(int x, int y, int w, int h);
    void DrawLine(int x1, int y1, int x2, int y2);
    void DrawLineSegment(float x1, float y1, float x2, float y2);

    void DrawImage(const Image* img, int x, int y);
    void DrawImage(const Image* img, int x, int y, const Rect& src);
    void DrawImageF(const Image* img, float x, float y);
    void DrawImageRegion(const Image* img, float x, float y, const Rect& src) { DrawImage(img, int(x), int(y), src); }
    void DrawImageStretched(const Image* img, const Rect& dest, const Rect& src);
    void DrawImageTransformed(const Image* img, const ImageTransform& t, const Rect& src, float x, float y);
    void DrawImageTransformed(const Image* img, const ImageTransform& t, float x, float y);
    void DrawImageTransformedRegion(const Image* img, const ImageTransform& t, const Rect& src, float x, float y) {
        DrawImageTransformed(img, t, src, x, y);
    }
    // Draws triangleCount triangles (3 vertices each) textured with the image, affine.
    void DrawTexturedTriangles(const Image* img, const TriVertex* vertices, int triangleCount);
};

} // namespace Sexy
