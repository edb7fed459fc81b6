// Drawing, distortion and hit test of the bitmap widget.

#include "engine/HitMask.h"
#include "engine/kvBitmapWidget.h"
#include "engine/kvEngine.h"
#include "engine/kvImageCache.h"
#include "engine/kvManager.h"
#include "engine/kvNumberText.h"
#include "platform/Debug.h"
#include "platform/Font.h"

#include <algorithm>
#include <cmath>

namespace {

// The next cell's share of the cross-fade for a "GenerateTileFrames" mode.
float BlendCurve(int mode, float u) {
    // Modes come in pairs that share a curve. The odd one of a pair also fades the current cell
    // out in DrawFrame, the even one leaves it at full alpha.
    switch (mode) {
    case 3: case 4: return EaseQuinticInOut(u, 0.0f, 1.0f, 1.0f);
    case 5: case 6: return EaseSineInOut(u, 0.0f, 1.0f, 1.0f);
    case 7: case 8: return EaseSmootherStep(u, 0.0f, 1.0f, 1.0f);
    default: return u;
    }
}

void DrawCross(Sexy::Graphics* g, float x, float y) {
    g->DrawLineSegment(x - 5, y + 5, x + 5, y - 5);
    g->DrawLineSegment(x - 5, y - 5, x + 5, y + 5);
}

// Rounds up for positive b, so a partly filled last row still counts: 10 frames at 4 per row give
// 13 / 4 = 3 rows.
int CeilDiv(int a, int b) { return (a + b - 1) / b; }

} // namespace

// Holds only the widget's own colour, scale, rotation and place. The animation's colour and scale
// are not recorded; DrawFrame multiplies them in at draw time, so ghosts take today's values.
MotionSample kvBitmapWidget::CurrentSample() const {
    MotionSample s;
    s.r = m_Color.mRed;
    s.g = m_Color.mGreen;
    s.b = m_Color.mBlue;
    s.a = m_Color.mAlpha;
    s.scale = m_fScale;
    s.rotation = m_fRotate;
    s.x = m_fLeft;
    s.y = m_fTop;
    s.time = GetGameTime();
    return s;
}

MotionSample kvBitmapWidget::InterpolateSample(const MotionSample& a, const MotionSample& b, float time) {
    const float span = b.time - a.time;
    // Two samples with the same time have no span to divide by; t is then 0 and the result is a's
    // values. The clamp keeps times outside a..b at the nearer end.
    float t = span != 0.0f ? (time - a.time) / span : 0.0f;
    t = std::min(std::max(t, 0.0f), 1.0f);
    MotionSample s;
    s.scale = a.scale + t * (b.scale - a.scale);
    s.rotation = a.rotation + t * (b.rotation - a.rotation);
    s.x = a.x + t * (b.x - a.x);
    s.y = a.y + t * (b.y - a.y);
    s.r = int(t * float(b.r - a.r) + float(a.r));
    s.g = int(t * float(b.g - a.g) + float(a.g));
    s.b = int(t * float(b.b - a.b) + float(a.b));
    s.a = int(t * float(b.a - a.a) + float(a.a));
    s.time = time;
    return s;
}

// Tells DrawWidget that a ghost would land practically on top of the current picture. Colour and
// alpha are not compared, so a widget that only fades leaves no trail.
bool kvBitmapWidget::SamplesMatch(const MotionSample& current, const MotionSample& ghost) {
    return std::fabs(current.x - ghost.x) <= 1.0f && std::fabs(current.y - ghost.y) <= 1.0f &&
           std::fabs(current.scale - ghost.scale) <= 0.01f && std::fabs(current.rotation - ghost.rotation) <= 1.0f;
}

// With motion blur on, records this frame's sample, then draws ghosts rebuilt from the history and
// finally the picture itself, so that it lies on top. The history grows only here, so the trail
// depends on how often the widget has been drawn.
void kvBitmapWidget::DrawWidget(Sexy::Graphics* g) {
    const MotionSample current = CurrentSample();
    const float T = m_fMotionBlur;
    if (T > 0.01f) {
        const float now = current.time;
        m_MotionHistory.push_back(current);
        // Samples are kept for one and a half times the blur length, so that one older than the
        // oldest ghost is normally there to interpolate from. The sample just added has distance 0
        // and ends the loop.
        while (!m_MotionHistory.empty() && std::fabs(m_MotionHistory.front().time - now) > 1.5f * T)
            m_MotionHistory.erase(m_MotionHistory.begin());
        // Runs from the oldest ghost to the newest, so later ones cover earlier ones. With T = 0.2
        // the ages are 0.14, 0.079 and 0.018, and the fourth power gives them alphas of 2, 34 and
        // 174 out of 255. A T of 0.06 or less yields no ghosts.
        for (float s = T - 0.06f; s > 0.0f; s -= 0.061f) {
            const float ghostTime = now - s;
            for (size_t i = 1; i < m_MotionHistory.size(); ++i) {
                const MotionSample& a = m_MotionHistory[i - 1];
                const MotionSample& b = m_MotionHistory[i];
                if (!(a.time <= ghostTime && ghostTime <= b.time))
                    continue;
                const MotionSample ghost = InterpolateSample(a, b, ghostTime);
                if (SamplesMatch(current, ghost))
                    continue;
                // The ghost is drawn through a copy, so its shifted origin, colour and clip do not
                // carry over to the next ghost or to the main picture. The shift is relative
                // because g already stands at the widget's current place.
                Sexy::Graphics copy(*g);
                copy.OffsetOrigin(ghost.x - m_fLeft, ghost.y - m_fTop);
                const float fade = std::pow(1.0f - s / T, 4.0f);
                DrawFrame(&copy, ghost, 255, 255, 255, int(fade * 255.0f));
            }
        }
    }
    DrawFrame(g, current, 255, 255, 255, 255);
}

int kvBitmapWidget::FrameNumber() const {
    // NaN passes through min and max unpredictably and has no integer value, so it is caught
    // first. The clamp then keeps huge indices from overflowing the conversion to int.
    if (std::isnan(m_fFrameIndex))
        return 0;
    return int(std::min(kMaxFrameIndex, std::max(-kMaxFrameIndex, m_fFrameIndex)));
}

float kvBitmapWidget::FrameFraction() const {
    // Written as a negated "less than" so that NaN, which fails every comparison, also takes this
    // exit. Otherwise 3.25 gives 0.25, the progress of the cross-fade from cell 3 to the next.
    if (!(std::fabs(m_fFrameIndex) < kMaxFrameIndex))
        return 0.0f;
    return m_fFrameIndex - float(int(m_fFrameIndex));
}

float kvBitmapWidget::ScreenZoom() const {
    float x = 0.0f, y = 0.0f, z = 1.0f;
    GetScreenTransform(&x, &y, &z);
    return z;
}

// The source rectangle of cell n out of f; f must be at least 1, which DrawFrame ensures. In a
// grid, a 256 x 192 sheet with 10 frames at 4 per row has 3 rows of 64 x 64 cells, and cell 6
// starts at (128, 64).
Sexy::Rect kvBitmapWidget::GetFrameSourceRect(const Sexy::Image* image, int n, int f) const {
    const int W = image->GetWidth(), H = image->GetHeight();
    const int r = m_iFramesPerRow;
    if (r > 0) {
        const float cw = float(W) / float(r);
        const float ch = float(H) / float(CeilDiv(f, r));
        return Sexy::Rect(int(float(n % r) * cw), int(float(n / r) * ch), int(cw), int(ch));
    }
    // Multiplying before dividing keeps the rounding error from adding up along the strip: with W
    // = 100 and f = 3, cell 2 starts at 200 / 3 = 66.
    return Sexy::Rect(n * W / f, 0, W / f, H);
}

void kvBitmapWidget::DrawPicture(Sexy::Graphics* g, const Sexy::Image* image, const Sexy::ImageTransform& t,
                                 const Sexy::Rect& src, bool distorted, const kvVec2* corners,
                                 const Sexy::Rect& meshClip) {
    // The mesh ignores t, because the corners already contain rotation and scale; the plain path
    // ignores the corners and meshClip.
    if (distorted)
        DrawDistortedMesh(g, meshClip, corners, src, image, DISTORTION_CELL);
    else
        g->DrawImageTransformed(image, t, src, 0.0f, 0.0f);
}

// Draws one sample of the widget, for the picture itself and for its ghosts. Tint and clip are set
// first, then the picture is fetched, the cell or pair of cells chosen, the transform built and
// the result drawn, with the editor's marks on top.
void kvBitmapWidget::DrawFrame(Sexy::Graphics* g, const MotionSample& sample, int fR, int fG, int fB, int fA) {
    // Three factors of 0..255 are multiplied with a truncating division after each step: 128 x 128
    // / 255 gives 64, and a full third factor leaves it at 64. An alpha that truncates to 0 ends
    // the call before g is touched.
    const int R = ((sample.r * m_AnimColor.mRed) / 255 * fR) / 255;
    const int G = ((sample.g * m_AnimColor.mGreen) / 255 * fG) / 255;
    const int B = ((sample.b * m_AnimColor.mBlue) / 255 * fB) / 255;
    const int A = ((sample.a * m_AnimColor.mAlpha) / 255 * fA) / 255;
    if (A <= 0)
        return;
    g->SetColor(Sexy::Color(R, G, B, A));
    // A fully white, opaque tint changes nothing and needs no colouring. Cross-fading does need it
    // even then, because the cells get their own alphas through SetColor further down.
    g->SetColorizeImages(!(R == 255 && G == 255 && B == 255 && A == 255 && m_iTileBlend == 0));
    if (m_bNoClipping)
        g->SetClipRect(-10000, -10000, 20000, 20000);
    const float z = m_fAnimScale * ClipToLayerScaled(g);

    const ChromaKeyParams* chroma = ChromaRequest();
    const int frame = FrameNumber();
    Sexy::MemoryImage* image = nullptr;
    // The hover picture and the normal one keep separate cache references, and only the normal one
    // is fetched with the chroma key.
    if (gImageCache) {
        std::string built;
        if (m_bMouseOver && !m_strHoverImage.empty())
            image = gImageCache->GetImage(NameToDraw(m_strHoverImage, true, &built), frame, nullptr, &m_HoverImageRef);
        else
            image = gImageCache->GetImage(NameToDraw(m_strImage, false, &built), frame, chroma, &m_ImageRef);
    }
    g->SetDrawMode(m_bAdditive ? Sexy::GraphicsState::DRAWMODE_ADDITIVE : Sexy::GraphicsState::DRAWMODE_NORMAL);
    const int w = mWidth, h = mHeight;
    // Without a picture the widget shows as a plain rectangle in the tint set above.
    if (!image) {
        g->FillRectangle(0, 0, w, h);
        return;
    }
    const int W = image->GetWidth(), H = image->GetHeight();

    const bool distorted = IsDistorted();
    kvVec2 corners[4];
    // This rectangle stands for "no clipping"; it is narrowed below only for a distorted widget
    // that clips.
    Sexy::Rect meshClip(-10000, -10000, 20000, 20000);
    if (distorted) {
        GetDistortedCorners(corners);
        if (!m_bNoClipping) {
            // The widget's own rectangle on the destination, within the clip, in local terms.
            const int ox = int(g->mTransX), oy = int(g->mTransY);
            const Sexy::Rect local = g->mClipRect.Intersection(Sexy::Rect(ox, oy, w, h));
            meshClip = Sexy::Rect(local.mX - ox, local.mY - oy, local.mWidth, local.mHeight);
        }
    }

    Sexy::ImageTransform t;
    const int count = m_iFrameCount;
    int cur = 0;
    bool usedFrameList = false;
    // The short way for a single frame with no zoom or turn: the whole picture is stretched over
    // the widget. The rotation pivot can be left out, since its share of the offset cancels to
    // zero at 0 degrees. A count of -1, 0 or 1 all mean a single frame.
    if (sample.scale == 1.0f && z == 1.0f && sample.rotation == 0.0f && std::abs(count) < 2 && W > 0 && H > 0) {
        t.Reset();
        t.ScaleBy(float(w) / float(W), float(h) / float(H));
        // No turn here: turning a positive scale by 0 degrees gives the same matrix bit for bit,
        // and only a negative size leaves a signed zero that the turn would clear.
        if (w <= 0 || h <= 0)
            t.RotateDegrees(sample.rotation);
        t.Offset(float(w) / 2.0f, float(h) / 2.0f);
        DrawPicture(g, image, t, Sexy::Rect(0, 0, W, H), distorted, corners, meshClip);
    } else {
        // The sign of the count only says how the cells lie in the sheet, so the number of cells
        // is its absolute value. Negative frame numbers show the first position.
        const int f = std::max(std::abs(count), 1);
        const int i = std::max(FrameNumber(), 0);
        const float q = FrameFraction();
        int next = 0;
        // A frame list maps positions to cells and wraps at its own length, not at the frame
        // count. With the list 0, 2, 1, frame 4 is position 1 and draws cell 2, with cell 1 next.
        // Entries outside the sheet are clamped to its first or last cell.
        if (!m_FrameList.empty()) {
            const int L = int(m_FrameList.size());
            usedFrameList = true;
            cur = std::min(std::max(m_FrameList[size_t(i % L)], 0), f - 1);
            next = std::min(std::max(m_FrameList[size_t((i + 1) % L)], 0), f - 1);
        } else {
            cur = i % f;
            next = (i + 1) % f;
        }
        const int r = m_iFramesPerRow;
        int cellW = 0, cellH = 0;   // the image extents the widget's width and height map to
        // Counts of -2 or less swap the two extents, because the picture is turned by -90 degrees
        // below: a 400 x 50 strip with a count of -4 gives cellW 50 and cellH 100.
        if (count >= 2 && r >= 1) {
            cellW = W / r;
            cellH = H / CeilDiv(count, r);
        } else if (count >= 2) {
            cellW = W / f;
            cellH = H;
        } else if (count >= -1) {
            cellW = W;
            cellH = H;
        } else if (r >= 1) {
            cellW = H / CeilDiv(f, r);
            cellH = W / r;
        } else {
            cellW = H;
            cellH = W / f;
        }
        // The integer divisions above can give 0, and cellW and cellH are divisors just below. The
        // flag keeps this to one log line per widget rather than one per frame.
        if (cellW <= 0 || cellH <= 0) {
            // A sheet narrower than its frame count has no cell to show.
            if (!m_bLoggedEmptyCell)
                Sexy::OutputDebugFormat("kvBitmapWidget %s: %s is too small for %d frames; not drawn\n", GetName(),
                                        image->mFilePath.c_str(), count);
            m_bLoggedEmptyCell = true;
            g->SetDrawMode(Sexy::GraphicsState::DRAWMODE_NORMAL);
            return;
        }
        const float sx = float(w) / float(cellW), sy = float(h) / float(cellH);
        // Odd modes fade the current cell out as the next comes in: mode 1 with q = 0.25 and A =
        // 200 draws them at 150 and 50. In even modes the current cell keeps A and the next is
        // laid over it.
        if (m_iTileBlend == 1 || m_iTileBlend == 3 || m_iTileBlend == 5 || m_iTileBlend == 7)
            g->SetColor(Sexy::Color(R, G, B, int((1.0f - BlendCurve(m_iTileBlend, q)) * float(A))));
        const float s = z * sample.scale;
        const float theta = sample.rotation * KV_PI / 180.0f;
        const float px = m_fRotateX, py = m_fRotateY;
        t.Reset();
        t.ScaleBy(sx * s, sy * s);
        t.RotateDegrees((count <= -2 ? -90.0f : 0.0f) + sample.rotation);
        // Turns the picture about the pivot, which is given relative to the widget's centre: the
        // centre moves by the pivot minus the turned pivot. With a pivot of (10, 0) and 90 degrees
        // it moves by (10, 10), still 10 from the pivot. The -90 degrees of a turned sheet stay
        // out of theta, since they belong to the cell and not to the widget's rotation.
        t.Offset(float(w) / 2.0f + px - (px * std::cos(theta) + py * std::sin(theta)),
                 float(h) / 2.0f + py - (py * std::cos(theta) - px * std::sin(theta)));
        DrawPicture(g, image, t, GetFrameSourceRect(image, cur, f), distorted, corners, meshClip);
        // The next cell uses the same transform, so the two cells coincide and only their alphas
        // differ.
        if (m_iTileBlend != 0) {
            g->SetColor(Sexy::Color(R, G, B, int(float(A) * BlendCurve(m_iTileBlend, q))));
            DrawPicture(g, image, t, GetFrameSourceRect(image, next, f), distorted, corners, meshClip);
        }
    }
    g->SetDrawMode(Sexy::GraphicsState::DRAWMODE_NORMAL);

    if (!IsEditorMode())
        return;
    // The editor shows which cell of a frame list is drawn.
    if (usedFrameList && gImageCache) {
        Sexy::Font* font = gImageCache->GetFont("fonts\\console.txt");
        if (font && font->IsLoaded()) {
            g->SetFont(font);
            Sexy::Widget::PaintColorTaggedText(g, IntToString(cur), 3, 12, Sexy::Color(255, 255, 255, 255), 0.0f,
                                               mWidth, -1);
        }
    }
    if (m_fPointerX > 0.0f || m_fPointerY > 0.0f) {
        g->SetColor(Sexy::Color(0, 255, 0, 255));
        DrawCross(g, m_fPointerX, m_fPointerY);
    }
    // The pivot is marked only once it is clearly off the centre, its resting place.
    if (std::fabs(m_fRotateX) > 0.2f || std::fabs(m_fRotateY) > 0.2f) {
        g->SetColor(Sexy::Color(255, 255, 0, 255));
        DrawCross(g, float(w) / 2.0f + m_fRotateX, float(h) / 2.0f + m_fRotateY);
    }
    if (distorted && m_bSelected)
        DrawDistortionOutline(g);
}

// ---- Distortion ----

bool kvBitmapWidget::IsDistorted() const {
    // One non-zero value is enough to switch drawing and hit testing to the distorted paths; the
    // comparison is exact, so even a tiny value counts.
    for (float d : m_fDistortion)
        if (d != 0.0f)
            return true;
    return false;
}

void kvBitmapWidget::GetDistortedCorners(kvVec2* corners) const {
    const float w = float(mWidth), h = float(mHeight);
    const float* d = m_fDistortion;
    corners[0] = kvVec2(w * d[0], h * d[1]);
    corners[1] = kvVec2(w - w * d[2], h * d[3]);
    corners[2] = kvVec2(w - w * d[4], h - h * d[5]);
    corners[3] = kvVec2(w * d[6], h - h * d[7]);
    const float theta = m_fRotate * KV_PI / 180.0f;
    const float k = m_fScale * m_fAnimScale * ScreenZoom();
    const float cx = w / 2.0f, cy = h / 2.0f, c = std::cos(theta), s = std::sin(theta);
    for (int i = 0; i < 4; ++i) {
        const float dx = corners[i].x - cx, dy = corners[i].y - cy;
        corners[i] = kvVec2(cx + k * (dx * c + dy * s), cy + k * (dy * c - dx * s));
    }
}

// Moves only the position; the texture coordinates stay, so a mesh crossing the edge is pressed
// against it rather than cut. The result tells BuildDistortedMesh whether the vertex lay outside.
bool ClampVertexToRect(Sexy::TriVertex* v, const Sexy::Rect& r) {
    const float x = std::min(std::max(v->x, float(r.mX)), float(r.mX + r.mWidth));
    const float y = std::min(std::max(v->y, float(r.mY)), float(r.mY + r.mHeight));
    const bool moved = x != v->x || y != v->y;
    v->x = x;
    v->y = y;
    return moved;
}

// Splits the quad P into a grid of small cells, two triangles each, with position and texture
// coordinates interpolated alike. The fine grid is what makes the picture follow the bent shape
// smoothly; two large triangles would show a crease along the diagonal.
void BuildDistortedMesh(const Sexy::Rect& clip, const kvVec2 P[4], const Sexy::Rect& src, int W, int H, int cellSize,
                        std::vector<Sexy::TriVertex>* out) {
    out->clear();
    if (W <= 0 || H <= 0 || cellSize <= 0)
        return;
    // The source rectangle's corners as fractions of the image, in the same order as P; the two
    // arrays must stay matched or the picture twists.
    const kvVec2 S[4] = {
        kvVec2(float(src.mX) / float(W), float(src.mY) / float(H)),
        kvVec2(float(src.mX + src.mWidth) / float(W), float(src.mY) / float(H)),
        kvVec2(float(src.mX + src.mWidth) / float(W), float(src.mY + src.mHeight) / float(H)),
        kvVec2(float(src.mX) / float(W), float(src.mY + src.mHeight) / float(H)),
    };
    auto dist = [](const kvVec2& a, const kvVec2& b) { return std::hypot(a.x - b.x, a.y - b.y); };
    // The longer of two opposite edges sets the number of cells: an edge of 100 with a cell size
    // of 30 gives 3 + 1 = 4. The added 1 guarantees a cell for a collapsed quad, and the cap
    // limits the mesh to 50 x 50 x 2 = 5000 triangles.
    const int cols = std::min(int(std::max(dist(P[1], P[0]), dist(P[3], P[2])) / float(cellSize)) + 1, 50);
    const int rows = std::min(int(std::max(dist(P[2], P[1]), dist(P[0], P[3])) / float(cellSize)) + 1, 50);
    auto lerp = [](const kvVec2& a, const kvVec2& b, float t) { return kvVec2(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)); };
    auto vertex = [](const kvVec2& p, const kvVec2& uv) {
        Sexy::TriVertex v;
        v.x = p.x;
        v.y = p.y;
        v.u = uv.x;
        v.v = uv.y;
        v.color = 0;
        return v;
    };
    for (int j = 0; j < rows; ++j) {
        // The lower edge of one row is computed with the same fraction as the upper edge of the
        // next, so neighbouring cells meet without gaps.
        const float a0 = float(j) / float(rows), a1 = float(j + 1) / float(rows);
        const kvVec2 L0 = lerp(P[0], P[3], a0), R0 = lerp(P[1], P[2], a0);
        const kvVec2 L1 = lerp(P[0], P[3], a1), R1 = lerp(P[1], P[2], a1);
        const kvVec2 tL0 = lerp(S[0], S[3], a0), tR0 = lerp(S[1], S[2], a0);
        const kvVec2 tL1 = lerp(S[0], S[3], a1), tR1 = lerp(S[1], S[2], a1);
        for (int i = 0; i < cols; ++i) {
            const float b0 = float(i) / float(cols), b1 = float(i + 1) / float(cols);
            const Sexy::TriVertex TL = vertex(lerp(L0, R0, b0), lerp(tL0, tR0, b0));
            const Sexy::TriVertex TR = vertex(lerp(L0, R0, b1), lerp(tL0, tR0, b1));
            const Sexy::TriVertex BL = vertex(lerp(L1, R1, b0), lerp(tL1, tR1, b0));
            const Sexy::TriVertex BR = vertex(lerp(L1, R1, b1), lerp(tL1, tR1, b1));
            const Sexy::TriVertex tris[2][3] = {{TL, TR, BR}, {BR, TL, BL}};
            for (const auto& tri : tris) {
                Sexy::TriVertex v[3] = {tri[0], tri[1], tri[2]};
                int moved = 0;
                for (Sexy::TriVertex& x : v)
                    moved += ClampVertexToRect(&x, clip) ? 1 : 0;
                // A triangle is dropped only when clamping moved all three vertices; with one
                // vertex left in place it is kept in its clamped form.
                if (moved == 3)
                    continue;
                out->insert(out->end(), v, v + 3);
            }
        }
    }
}

void DrawDistortedMesh(Sexy::Graphics* g, const Sexy::Rect& clip, const kvVec2 corners[4], const Sexy::Rect& src,
                       const Sexy::Image* image, int cellSize) {
    std::vector<Sexy::TriVertex> mesh;
    BuildDistortedMesh(clip, corners, src, image->GetWidth(), image->GetHeight(), cellSize, &mesh);
    const int total = int(mesh.size() / 3);
    // The mesh is handed over in batches of at most MESH_BATCH triangles, the last taking the
    // rest. The index counts triangles, hence the factor of 3 to reach the vertices.
    for (int first = 0; first < total; first += kvBitmapWidget::MESH_BATCH)
        g->DrawTexturedTriangles(image, mesh.data() + size_t(first) * 3,
                                 std::min(kvBitmapWidget::MESH_BATCH, total - first));
}

// Undoes the bilinear mapping of the mesh: finds v down the left and right edges and u across
// between them, then scales both to mask pixels. For corners (0, 50), (100, 50), (100, 100), (0,
// 100) and the point (25, 75), a = 0, b = -5000 and c = 2500, so v = 0.5 and u = 0.25; a 100 x 100
// mask is read at (25, 50). False means the point is outside the quad or the quad is degenerate.
bool kvBitmapWidget::MapPointThroughDistortion(int x, int y, int maskWidth, int maskHeight, int* mx, int* my) const {
    kvVec2 P[4];
    GetDistortedCorners(P);
    const kvVec2 E(P[3].x - P[0].x, P[3].y - P[0].y);
    const kvVec2 F(P[2].x - P[1].x, P[2].y - P[1].y);
    const kvVec2 T(P[1].x - P[0].x, P[1].y - P[0].y);
    const kvVec2 D(float(x) - P[0].x, float(y) - P[0].y);
    // Coefficients of a v² + b v + c = 0, which says that the point lies on the line joining the
    // left and right edges at height v.
    const float a = E.x * F.y - E.y * F.x;
    const float b = T.y * E.x - T.x * E.y + D.x * E.y - D.y * E.x - D.x * F.y + D.y * F.x;
    const float c = D.y * T.x - D.x * T.y;
    float v = 0.0f;
    if (std::fabs(2.0f * a) <= 0.000001f) {
        // Parallel left and right edges leave a linear equation, not a quadratic one.
        if (std::fabs(b) <= 0.000001f)
            return false;
        v = -c / b;
        if (v < 0.0f || v > 1.0f)
            return false;
    } else {
        // A quad with unparallel sides can give two solutions; the first root within 0..1 is
        // taken, and with none the point is outside.
        const float disc = b * b - 4.0f * a * c;
        if (disc < 0.0f)
            return false;
        const float root = std::sqrt(disc);
        v = (root - b) / (2.0f * a);
        if (v < 0.0f || v > 1.0f) {
            v = (-b - root) / (2.0f * a);
            if (v < 0.0f || v > 1.0f)
                return false;
        }
    }
    // G is the line from the left edge to the right one at height v. Dividing by its larger
    // component below avoids a near-zero divisor when the line is almost upright or level.
    const kvVec2 G(T.x + v * (F.x - E.x), T.y + v * (F.y - E.y));
    float u = 0.0f;
    if (std::fabs(G.x) > std::fabs(G.y) && std::fabs(G.x) > 0.000001f)
        u = (D.x - v * E.x) / G.x;
    else if (std::fabs(G.y) > 0.000001f)
        u = (D.y - v * E.y) / G.y;
    else
        return false;
    if (u < 0.0f || u > 1.0f)
        return false;
    *mx = int(u * float(maskWidth) + 0.5f);
    *my = int(v * float(maskHeight) + 0.5f);
    return true;
}

bool kvBitmapWidget::HitTestPoint(int x, int y) {
    HitMask* mask = gImageCache ? gImageCache->GetHitMask(m_strMaskImage) : nullptr;
    // Without a mask the picture cannot be judged, so the point counts as a hit.
    if (!mask)
        return true;
    const int mw = mask->GetWidth(), mh = mask->GetHeight();
    if (x < 0 || x >= mw || y < 0 || y >= mh)
        return false;
    int mx = 0, my = 0;
    if (IsDistorted()) {
        if (!MapPointThroughDistortion(x, y, mw, mh, &mx, &my))
            return false;
        return mask->IsSet(mx, my);
    }
    // Turns the point back about the mask's centre, the reverse of the drawn rotation, and reads
    // the unturned mask there. At 90 degrees on a 100 x 100 mask, the point (50, 40) reads pixel
    // (60, 50).
    const float theta = m_fRotate * 3.1415927f / 180.0f;
    const int cx = mw / 2, cy = mh / 2;
    const float dx = float(x - cx), dy = float(y - cy);
    mx = int(dx * std::cos(theta) - dy * std::sin(theta) + float(cx) + 0.5f);
    my = int(dy * std::cos(theta) + dx * std::sin(theta) + float(cy) + 0.5f);
    // Needed because IsSet answers true outside the mask, while a point turned off the picture
    // must be a miss.
    if (mx < 0 || mx >= mw || my < 0 || my >= mh)
        return false;
    return mask->IsSet(mx, my);
}

// Moves the corner nearest to the dragged point, once the point is made local to the widget; on a
// tie the lower corner number wins.
void kvBitmapWidget::DragDistortionPoint(const kvMsgDragPoint& message) {
    const float px = float(message.x) - mX, py = float(message.y) - mY;
    kvVec2 P[4];
    GetDistortedCorners(P);
    int best = 0;
    float bestD = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const float d = (P[i].x - px) * (P[i].x - px) + (P[i].y - py) * (P[i].y - py);
        if (i == 0 || d < bestD) {
            best = i;
            bestD = d;
        }
    }
    // Distances are squared, so 900 means the pointer must be within 30 units of the corner;
    // farther away the drag does nothing.
    if (bestD < 900.0f)
        SetDistortionCorner(best, px, py);
}

void kvBitmapWidget::SetDistortionCorner(int corner, float px, float py) {
    // A size of 0 is raised to 1 because both are divisors below.
    const float w = float(std::max(mWidth, 1)), h = float(std::max(mHeight, 1));
    float fx = 0.0f, fy = 0.0f;
    switch (corner) {
    // Each case measures inwards from its own corner, the reverse of the first step in
    // GetDistortedCorners: (90, 10) for corner 1 of a 100 x 50 widget gives 0.1 and 0.2.
    case 0: fx = px / w; fy = py / h; break;
    case 1: fx = (w - px) / w; fy = py / h; break;
    case 2: fx = (w - px) / w; fy = (h - py) / h; break;
    case 3: fx = px / w; fy = (h - py) / h; break;
    default: return;
    }
    // Property names count corners from 1, so corner 0 writes Distortion1x and Distortion1y. The
    // clamp keeps a corner from leaving the widget's unturned rectangle.
    const std::string base = "Distortion" + IntToString(corner + 1);
    SetPropertyFloatByName((base + "x").c_str(), std::min(std::max(fx, 0.0f), 1.0f), 0);
    SetPropertyFloatByName((base + "y").c_str(), std::min(std::max(fy, 0.0f), 1.0f), 0);
}

void kvBitmapWidget::DrawDistortionOutline(Sexy::Graphics* g) {
    kvVec2 P[4];
    GetDistortedCorners(P);
    g->SetColor(Sexy::Color(0, 255, 0, 255));
    // The remainder closes the loop by joining the last corner to the first.
    for (int i = 0; i < 4; ++i)
        g->DrawLineSegment(P[i].x, P[i].y, P[(i + 1) % 4].x, P[(i + 1) % 4].y);
}
