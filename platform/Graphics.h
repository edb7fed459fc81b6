#pragma once
// Software drawing of our framework layer. A Graphics draws into one MemoryImage through
// its state: origin translation, clip rectangle, colour, draw mode, colourise switch and
// font. Everything is exact integer or float maths on the CPU, so results are
// pixel-testable and identical headless and on screen.
//
// Rules the callers depend on:
// - Positions given as floats are truncated toward zero after the origin translation is
//   added (the origin itself is float). This holds for the (x, y) of every image draw and
//   for line end points; a transform's own terms and triangle vertices keep their fractions.
// - Rectangle outlines (DrawRect) and lines include both end points; every pixel of an
//   outline or line is blended once.
// - Blending works on premultiplied values (colour x alpha / 255), and every product of two
//   8-bit values is divided by 255 and rounded to the nearest integer. With S the
//   premultiplied source and A its alpha, on an opaque destination pixel d (per channel):
//     DRAWMODE_NORMAL, source-over:  d' = S + d x (255 - A) / 255
//     DRAWMODE_ADDITIVE:             d' = min(255, d + S), that is source x alpha added
//   A destination pixel with alpha below 255 is premultiplied, blended the same way (its
//   alpha too) and converted back to straight alpha, rounded; a pixel that a draw leaves
//   unchanged keeps its exact value.
// - Fills and lines use the Graphics colour. With colourise on, all four channels of every
//   image pixel, alpha included, are multiplied by the Graphics colour / 255 (a colour with
//   alpha 0x80 draws at half opacity): the premultiplied pixel times the premultiplied
//   colour, channel by channel. With it off, images draw in their own colours.
// - A textured-triangle vertex colour of 0 means "the colour images are drawn in": the
//   Graphics colour with colourise on, else opaque white. Other vertex colours multiply the
//   texture the same way, interpolated across the triangle.
// - Transformed draws place the source rectangle centred on the transform's origin, then
//   apply the transform (in call order), then draw at (x, y). Positive angles turn
//   counter-clockwise on screen; quarter turns are exact.
// - Transformed, stretched and triangle draws sample bilinearly, source pixel (i, j) being
//   centred on (i + 0.5, j + 0.5). A draw that keeps the axes (scales, flips, quarter turns,
//   stretches) covers exactly the destination pixels whose centres lie inside the mapped
//   rectangle, sampled within the source rectangle; a rotated draw fades its edges into
//   transparency over about one source pixel. An unscaled, unturned draw at a whole-pixel
//   position takes the source pixels exactly, without interpolation.
// - Parts of a source rectangle outside the image are not drawn; the rest stays in place.
//   Draws of a null or empty image, or of an empty rectangle, do nothing. Every image
//   drawn is a MemoryImage (there are no others); it may be the destination itself.
// - Colour channels outside 0..255 are held to that range when drawing.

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

// One piece of a run of pieces of one picture (a line of text's glyphs): the region src
// drawn unscaled with its top-left corner at (x, y), in the colour color.
struct ImagePiece {
    float x = 0, y = 0;
    Rect src;
    Color color;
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

    // Blends the Graphics colour over the rectangle (nothing when w or h is 0 or less).
    void FillRectangle(int x, int y, int w, int h);
    void FillRect(const Rect& r) { FillRectangle(r.mX, r.mY, r.mWidth, r.mHeight); }
    // A 1-pixel outline covering x..x+w and y..y+h inclusive (nothing when w or h is
    // negative).
    void DrawRect(int x, int y, int w, int h);
    // A 1-pixel line from (x1, y1) to (x2, y2), both included: one pixel for each step along
    // the longer axis, the other coordinate rounded to the nearest pixel.
    void DrawLine(int x1, int y1, int x2, int y2);
    void DrawLineSegment(float x1, float y1, float x2, float y2);

    // The whole image, or the source rectangle src of it, unscaled with its top-left corner
    // at (x, y).
    void DrawImage(const Image* img, int x, int y);
    void DrawImage(const Image* img, int x, int y, const Rect& src);
    void DrawImageF(const Image* img, float x, float y);
    void DrawImageRegion(const Image* img, float x, float y, const Rect& src);
    // The source rectangle src scaled to fill the rectangle dest.
    void DrawImageStretched(const Image* img, const Rect& dest, const Rect& src);
    // The source rectangle (the whole image without one) centred on the transform's origin,
    // transformed, then moved by (x, y).
    void DrawImageTransformed(const Image* img, const ImageTransform& t, const Rect& src, float x, float y);
    void DrawImageTransformed(const Image* img, const ImageTransform& t, float x, float y);
    void DrawImageTransformedRegion(const Image* img, const ImageTransform& t, const Rect& src, float x, float y) {
        DrawImageTransformed(img, t, src, x, y);
    }
    // Draws the pieces in their order, each as DrawImageRegion with the colour set to the
    // piece's; the colour is the Graphics colour again afterwards.
    void DrawImagePieces(const Image* img, const ImagePiece* pieces, int count);
    // Draws triangleCount triangles (3 vertices each) textured with the image, affine. A
    // pixel belongs to a triangle when its centre lies inside; of two triangles sharing an
    // edge exactly one takes the pixels on it, so a mesh has no gaps and no doubled pixels.
    void DrawTexturedTriangles(const Image* img, const TriVertex* vertices, int triangleCount);
};

} // namespace Sexy
