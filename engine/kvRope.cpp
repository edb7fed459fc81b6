/*
 * Simulates and draws a rope as a chain of point masses between a source and a target, with one
 * picture stretched along each link. DrawWidget calls Simulate, which refreshes attached ends,
 * pins the outer nodes to them and runs the fixed steps due on the game clock; the links are then
 * drawn from the new node positions. A node's velocity is the difference between its current and
 * previous position, so placing a node at rest means setting both. Nodes are kept in layout
 * coordinates and shifted into the widget's own only for drawing.
 */
#include "engine/kvRope.h"

#include "engine/kvEngine.h"
#include "engine/kvImageCache.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvNumberText.h"
#include "platform/SexyAppBase.h"
#include "platform/Widget.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// The row order must match the Row enum below, since the getter and setter switch on the row
// number. The null name ends the table for the code that indexes it.
const kvPropertyInfo kRopeProperties[] = {
    {"Top", PROPTYPE_FLOAT},
    {"Left", PROPTYPE_FLOAT},
    {"Width", PROPTYPE_INT},
    {"Height", PROPTYPE_INT},
    {"zOrder", PROPTYPE_INT},
    {"Image", PROPTYPE_STRING},
    {"AdditiveBlending", PROPTYPE_INT},
    {"Color", PROPTYPE_COLOR},
    {"SourceX", PROPTYPE_INT},
    {"SourceY", PROPTYPE_INT},
    {"TargetX", PROPTYPE_INT},
    {"TargetY", PROPTYPE_INT},
    {"SegmentCount", PROPTYPE_INT},
    {"WorldG", PROPTYPE_FLOAT},
    {"FrictionK", PROPTYPE_FLOAT},
    {"StopD", PROPTYPE_FLOAT},
    {"Mass", PROPTYPE_FLOAT},
    {"Visible", PROPTYPE_INT},
    {"Layer", PROPTYPE_INT},
    {"SourceAttachedToWidget", PROPTYPE_STRING},
    {"TargetAttachedToWidget", PROPTYPE_STRING},
    {"OffsetTop", PROPTYPE_FLOAT},
    {"OffsetLeft", PROPTYPE_FLOAT},
    {"AnimScale", PROPTYPE_FLOAT},
    {"AnimColor", PROPTYPE_COLOR},
    {nullptr, 0},
};

enum Row {
    ROW_TOP, ROW_LEFT, ROW_WIDTH, ROW_HEIGHT, ROW_ZORDER, ROW_IMAGE, ROW_ADDITIVE, ROW_COLOR, ROW_SOURCE_X,
    ROW_SOURCE_Y, ROW_TARGET_X, ROW_TARGET_Y, ROW_SEGMENT_COUNT, ROW_WORLD_G, ROW_FRICTION, ROW_STOP_D, ROW_MASS,
    ROW_VISIBLE, ROW_LAYER, ROW_SOURCE_WIDGET, ROW_TARGET_WIDGET, ROW_OFFSET_TOP, ROW_OFFSET_LEFT, ROW_ANIM_SCALE,
    ROW_ANIM_COLOR,
};
static_assert(ROW_ANIM_COLOR == kvRope::PROPERTY_COUNT - 1, "the table has 25 rows");

// Added to a layout x to get the widget's own x, because the widget starts left of the layout's
// zero. There is no vertical counterpart, as its top is 0.
constexpr float kFrameShift = float(-kvRope::LAYOUT_LEFT);
constexpr float kExtraDamping = 0.3f;
// The square of a step of one thirtieth of a second, the factor that turns an acceleration into a
// displacement per step.
constexpr float kStepSquared = 1.0f / 900.0f;

// Adds in 64 bits and clamps to the int range, so a coordinate at INT_MAX moved by 1 stays there
// instead of overflowing.
int MovedCoordinate(int base, int delta) {
    const int64_t sum = int64_t(base) + int64_t(delta);
    return int(std::min<int64_t>(std::max<int64_t>(sum, INT_MIN), INT_MAX));
}

void DrawCross(Sexy::Graphics* g, const kvVec2& p) {
    const int x = TruncateToInt(p.x + kFrameShift), y = TruncateToInt(p.y);
    g->DrawLine(x - 20, y, x + 20, y);
    g->DrawLine(x, y - 20, x, y + 20);
}

} // namespace

kvRope::kvRope(const kvWidgetCreateParams* params) : kvWidgetEx<Sexy::Widget>(params, kRopeProperties) {
    SetBounds(float(LAYOUT_LEFT), 0.0f, FRAME_WIDTH, FRAME_HEIGHT);
    m_fLeft = float(LAYOUT_LEFT);
    m_fTop = 0.0f;
    mZOrder = 1;
    m_Color = Sexy::Color(255, 255, 255, 255);
    // Builds the chain from the default end points, so the first drawing step already has nodes to
    // work with.
    RebuildNodes();
}

kvWidget* kvRope::Create(const kvWidgetCreateParams* params) { return new kvRope(params); }

// Leaves out the screen zoom because DrawWidget applies it to each point itself; including it here
// would apply it twice.
void kvRope::GetScreenTransform(float* x, float* y, float* scale) const {
    *x = mX + mDrawOffsetX;
    *y = mY + mDrawOffsetY;
    *scale = 1.0f;
}

std::string kvRope::GetPropertyText(int index) {
    switch (index) {
    case ROW_TOP: return FormatPropertyFloat(GetTop());
    case ROW_LEFT: return FormatPropertyFloat(GetLeft());
    case ROW_WIDTH: return FormatPropertyInt(mWidth);
    case ROW_HEIGHT: return FormatPropertyInt(mHeight);
    case ROW_ZORDER: return FormatPropertyInt(mZOrder);
    case ROW_IMAGE: return m_strImage;
    case ROW_ADDITIVE: return FormatPropertyInt(m_bAdditive ? 1 : 0);
    case ROW_COLOR: return FormatPropertyColorValue(m_Color.ToARGB());
    case ROW_SOURCE_X: return FormatPropertyInt(m_iSourceX);
    case ROW_SOURCE_Y: return FormatPropertyInt(m_iSourceY);
    case ROW_TARGET_X: return FormatPropertyInt(m_iTargetX);
    case ROW_TARGET_Y: return FormatPropertyInt(m_iTargetY);
    case ROW_SEGMENT_COUNT: return FormatPropertyInt(m_iSegmentCount);
    case ROW_WORLD_G: return FormatPropertyFloat(m_fWorldG);
    case ROW_FRICTION: return FormatPropertyFloat(m_fFriction);
    case ROW_STOP_D: return FormatPropertyFloat(m_fStopDistance);
    case ROW_MASS: return FormatPropertyFloat(m_fMass);
    case ROW_VISIBLE: return FormatPropertyInt(mVisible ? 1 : 0);
    case ROW_LAYER: return FormatPropertyInt(m_iLayer);
    case ROW_SOURCE_WIDGET: return m_strSourceWidget;
    case ROW_TARGET_WIDGET: return m_strTargetWidget;
    case ROW_OFFSET_TOP: return FormatPropertyFloat(float(m_iOffsetTop));
    case ROW_OFFSET_LEFT: return FormatPropertyFloat(float(m_iOffsetLeft));
    case ROW_ANIM_SCALE: return FormatPropertyFloat(m_fAnimScale);
    case ROW_ANIM_COLOR: return FormatPropertyColorValue(m_AnimColor.ToARGB());
    default: return std::string();
    }
}

void kvRope::SetPropertyText(int index, const std::string& value, int flags) {
    if (index < 0 || index >= PROPERTY_COUNT)
        return;
    const char* name = kRopeProperties[index].name;
    auto flt = [&](float old) { return ParseFloatProperty(name, value, old, flags); };
    auto num = [&](int old) { return ParseIntProperty(name, value, old, flags); };
    auto str = [&](const std::string& old) { return NotifyStringChange(name, old, value, flags); };
    switch (index) {
    // The widget itself stays at top 0. The value is taken as a distance from there and moves one
    // end of the rope, so "5" lowers the end nearer the mouse by 5 pixels.
    case ROW_TOP:
        SetTop(0.0f);
        MoveNearerEnd(0, TruncateToInt(ParsePropertyFloat(value)), flags);
        return;
    // Same idea as "Top", measured from the fixed left edge of -168: "-163" gives -163 + 168 = 5
    // and moves the nearer end 5 pixels right, while "-168" moves nothing.
    case ROW_LEFT:
        SetLeft(float(LAYOUT_LEFT));
        MoveNearerEnd(TruncateToInt(ParsePropertyFloat(value)) - LAYOUT_LEFT, 0, flags);
        return;
    // The given text is ignored and the fixed frame size is parsed in its place, so no layout or
    // editor can resize the widget.
    case ROW_WIDTH: SetWidth(ParseIntProperty(name, IntToString(FRAME_WIDTH), mWidth, flags)); return;
    case ROW_HEIGHT: SetHeight(ParseIntProperty(name, IntToString(FRAME_HEIGHT), mHeight, flags)); return;
    case ROW_ZORDER: SetZOrder(num(mZOrder)); return;
    case ROW_IMAGE:
        m_strImage = str(m_strImage);
        UpdateRestLength();
        return;
    case ROW_ADDITIVE: m_bAdditive = ParseFlagProperty(name, value, m_bAdditive, flags); return;
    case ROW_COLOR: m_Color = ParseColorProperty(name, value, m_Color, flags); return;
    // Only the number is stored; PinEnds carries it to the outer node at the next simulation. The
    // nodes between are not laid out again, so the rope swings after its end.
    case ROW_SOURCE_X: m_iSourceX = num(m_iSourceX); return;
    case ROW_SOURCE_Y: m_iSourceY = num(m_iSourceY); return;
    case ROW_TARGET_X: m_iTargetX = num(m_iTargetX); return;
    case ROW_TARGET_Y: m_iTargetY = num(m_iTargetY); return;
    // Rebuilding lays the rope out straight again and drops its present motion.
    case ROW_SEGMENT_COUNT:
        m_iSegmentCount = num(m_iSegmentCount);
        RebuildNodes();
        return;
    case ROW_WORLD_G: m_fWorldG = flt(m_fWorldG); return;
    case ROW_FRICTION: m_fFriction = flt(m_fFriction); return;
    case ROW_STOP_D: m_fStopDistance = flt(m_fStopDistance); return;
    case ROW_MASS:
        m_fMass = flt(m_fMass);
        RebuildNodes();
        return;
    case ROW_VISIBLE: SetVisible(ParseFlagProperty(name, value, mVisible, flags)); return;
    case ROW_LAYER: m_iLayer = num(m_iLayer); return;
    case ROW_SOURCE_WIDGET: m_strSourceWidget = str(m_strSourceWidget); return;
    case ROW_TARGET_WIDGET: m_strTargetWidget = str(m_strTargetWidget); return;
    // The drawing's offsets and scale are animation values, not reported to the editor.
    case ROW_OFFSET_TOP: m_iOffsetTop = TruncateToInt(ParsePropertyFloat(value)); return;
    case ROW_OFFSET_LEFT: m_iOffsetLeft = TruncateToInt(ParsePropertyFloat(value)); return;
    case ROW_ANIM_SCALE: m_fAnimScale = ParsePropertyFloat(value); return;
    case ROW_ANIM_COLOR: m_AnimColor = ParseColorProperty(name, value, m_AnimColor, flags); return;
    default: return;
    }
}

// Moves whichever end is closer to the mouse, so that dragging the widget in the editor drags one
// end. On equal distances the target moves.
void kvRope::MoveNearerEnd(int dx, int dy, int flags) {
    float mx = 0.0f, my = 0.0f;
    if (gKvManager) {
        // A layer number outside the range uses the last layer's scroll, which keeps the lookup
        // within bounds. Subtracting the scroll puts the mouse into the same coordinates as the
        // ends.
        const int layer = m_iLayer >= 0 && m_iLayer < KV_LAYER_COUNT ? m_iLayer : KV_LAYER_COUNT - 1;
        mx = float(gKvManager->GetMouseX()) - gKvManager->GetLayerScrollXAt(layer);
        my = float(gKvManager->GetMouseY()) - gKvManager->GetLayerScrollYAt(layer);
    }
    auto distance = [&](int x, int y) {
        // Computed in double, since squaring the difference of two int coordinates could overflow
        // an int.
        const double ex = double(x) - double(mx), ey = double(y) - double(my);
        return ex * ex + ey * ey;
    };
    const bool source = distance(m_iSourceX, m_iSourceY) < distance(m_iTargetX, m_iTargetY);
    int* x = source ? &m_iSourceX : &m_iTargetX;
    int* y = source ? &m_iSourceY : &m_iTargetY;
    if (dx != 0)
        *x = NotifyIntChange(source ? "SourceX" : "TargetX", *x, MovedCoordinate(*x, dx), flags);
    if (dy != 0)
        *y = NotifyIntChange(source ? "SourceY" : "TargetY", *y, MovedCoordinate(*y, dy), flags);
}

// ---- Raw data ----

int kvRope::GetRawDataCount() { return 2 * int(m_Nodes.size()) + 1; }

// Element 0 is the node count, followed by an x, y pair per node. Index 3 gives node (3 - 1) / 2 =
// 1 and is odd, so it is that node's x; index 4 is its y.
std::string kvRope::GetRawData(int i) {
    const int n = int(m_Nodes.size());
    if (i == 0)
        return UIntToString(unsigned(n));
    if (i < 1 || i > 2 * n)
        return std::string();
    const kvRopeNode& node = m_Nodes[size_t((i - 1) / 2)];
    return FloatToString(i % 2 == 1 ? node.m_fX : node.m_fY);
}

// The count at index 0 can't be written. Current and previous position are set together so that
// the restored node has no velocity along that axis; text that is not a number gives 0.
void kvRope::SetRawData(int i, const std::string& text) {
    if (i < 1 || i > 2 * int(m_Nodes.size()))
        return;
    kvRopeNode& node = m_Nodes[size_t((i - 1) / 2)];
    const float v = float(std::atof(text.c_str()));
    if (i % 2 == 1)
        node.m_fX = node.m_fPrevX = v;
    else
        node.m_fY = node.m_fPrevY = v;
}

// ---- Simulation ----

void kvRope::RebuildNodes() {
    // A layout's "SegmentCount" of 0 or less and a "Mass" of 0 or less would divide by zero or
    // push the rope apart, and a huge count would exhaust memory; the stored values stay as
    // set, so that the layout saves unchanged.
    const int n = UsedSegmentCount();
    const float mass = m_fMass > MIN_MASS ? m_fMass : MIN_MASS;
    // n links need n + 1 nodes. From x 0 to 100 with 10 segments, dx is 10 and 11 nodes stand at
    // 0, 10, up to 100.
    const float dx = float(m_iTargetX - m_iSourceX) / float(n);
    const float dy = float(m_iTargetY - m_iSourceY) / float(n);
    m_Nodes.assign(size_t(n) + 1, kvRopeNode());
    for (int i = 0; i <= n; ++i) {
        kvRopeNode& node = m_Nodes[size_t(i)];
        node.m_fMass = mass / float(n);
        node.m_fX = node.m_fPrevX = float(m_iSourceX) + float(i) * dx;
        node.m_fY = node.m_fPrevY = float(m_iSourceY) + float(i) * dy;
    }
    // The spacing is the rest length for a rope without a picture; UpdateRestLength replaces it
    // when there is one. The order matters, as the reverse would overwrite the picture's length.
    m_fRestLength = std::sqrt(dx * dx + dy * dy);
    UpdateRestLength();
}

// A link's rest length is the picture's width less its height, at least 1: a 64 x 16 picture gives
// 48. Without a picture the length stays as it was.
void kvRope::UpdateRestLength() {
    const Sexy::MemoryImage* image = gImageCache && !m_strImage.empty() ? gImageCache->GetImage(m_strImage) : nullptr;
    if (image)
        m_fRestLength = float(std::max(image->GetWidth() - image->GetHeight(), 1));
}

// Overwrites the stored end point with the widget's pointer position plus its left and top. An
// empty name, an unknown widget or the rope itself leaves the point as set.
void kvRope::FollowAttachment(const std::string& widgetName, int* x, int* y) {
    if (widgetName.empty())
        return;
    kvWidget* w = FindWidget(widgetName);
    if (!w || w == this)
        return;
    *x = MovedCoordinate(w->GetPropertyIntByName("PointerX"), w->GetPropertyIntByName("Left"));
    *y = MovedCoordinate(w->GetPropertyIntByName("PointerY"), w->GetPropertyIntByName("Top"));
}

// Sets only the current position. Step calls it last because integration and link correction move
// the end nodes like the others.
void kvRope::PinEnds() {
    if (m_Nodes.empty())
        return;
    m_Nodes.front().m_fX = float(m_iSourceX);
    m_Nodes.front().m_fY = float(m_iSourceY);
    m_Nodes.back().m_fX = float(m_iTargetX);
    m_Nodes.back().m_fY = float(m_iTargetY);
}

void kvRope::Simulate() {
    const float now = GetGameTime();
    // Zero marks a clock not yet started: the first call takes the present time and runs no steps.
    if (m_fLastStepTime == 0.0f)
        m_fLastStepTime = now;
    // At most a second is made up (30 steps), however long the clock stood.
    if (now - m_fLastStepTime > 1.0f)
        m_fLastStepTime = now - 1.0f;
    FollowAttachment(m_strSourceWidget, &m_iSourceX, &m_iSourceY);
    FollowAttachment(m_strTargetWidget, &m_iTargetX, &m_iTargetY);
    PinEnds();
    // Time left over below one step stays in m_fLastStepTime for the next frame, so the motion
    // does not depend on the frame rate.
    while (now - m_fLastStepTime > STEP) {
        Step();
        m_fLastStepTime += STEP;
    }
}

// One step of Verlet integration followed by a single pass that pulls the links towards their rest
// length.
void kvRope::Step() {
    for (kvRopeNode& node : m_Nodes) {
        // The velocity is in pixels per step, not per second, and the friction factors act on it
        // in that unit.
        const float vx = node.m_fX - node.m_fPrevX, vy = node.m_fY - node.m_fPrevY;
        node.m_fAccelX = 0.0f / node.m_fMass - m_fFriction * vx;
        node.m_fAccelY = m_fWorldG / node.m_fMass - m_fFriction * vy;
    }
    for (kvRopeNode& node : m_Nodes) {
        const float vx = node.m_fX - node.m_fPrevX, vy = node.m_fY - node.m_fPrevY;
        node.m_fAccelX -= kExtraDamping * vx;
        node.m_fAccelY -= kExtraDamping * vy;
        // Multiplying by the mass again cancels it in the gravity term: a WorldG of 900 adds 900 /
        // 900 = 1 pixel per step for a node of whatever mass. It remains as a factor on the
        // damping.
        const float fx = node.m_fAccelX * node.m_fMass, fy = node.m_fAccelY * node.m_fMass;
        // The velocity was read above and must be, because this line overwrites the position it is
        // measured from.
        node.m_fPrevX = node.m_fX;
        node.m_fPrevY = node.m_fY;
        node.m_fX += vx + fx * kStepSquared;
        node.m_fY += vy + fy * kStepSquared;
    }
    // Links are corrected in order from source to target, so each one sees the node already moved
    // by the link before it.
    for (size_t i = 0; i + 1 < m_Nodes.size(); ++i) {
        kvRopeNode& a = m_Nodes[i];
        kvRopeNode& b = m_Nodes[i + 1];
        const float dx = a.m_fX - b.m_fX, dy = a.m_fY - b.m_fY;
        const float L = std::sqrt(dx * dx + dy * dy);
        // Ends that meet have no direction to correct along.
        if (!(L > m_fStopDistance) || !(L > 0.0f) || a.m_bFixed || b.m_bFixed)
            continue;
        // The share of the length that is too much, split evenly between both nodes. With nodes at
        // x 0 and 20 and a rest length of 10, k is 0.5 and each moves 5 inwards. A link that is
        // too short gets a negative k and is pushed apart.
        const float k = (L - m_fRestLength) / L;
        a.m_fX -= dx * 0.5f * k;
        a.m_fY -= dy * 0.5f * k;
        b.m_fX += dx * 0.5f * k;
        b.m_fY += dy * 0.5f * k;
    }
    PinEnds();
    ++m_iStepCount;
}

// ---- Drawing ----

void kvRope::DrawWidget(Sexy::Graphics* g) {
    ClipToLayer(g);
    // Runs before the picture is checked, so a rope without one keeps moving outside the editor
    // too.
    Simulate();
    const Sexy::MemoryImage* image = gImageCache && !m_strImage.empty() ? gImageCache->GetImage(m_strImage) : nullptr;
    g->SetDrawMode(Sexy::GraphicsState::DRAWMODE_NORMAL);
    const bool editing = IsEditorMode();
    if (!image && !editing)
        return;

    // Layout points to screen points: the screen zoom applies on layer 0 only.
    float zx = 0.0f, zy = 0.0f, s = 1.0f;
    if (m_iLayer == 0) {
        Sexy::SexyAppBase* app = gKvManager && gKvManager->GetApp() ? gKvManager->GetApp() : Sexy::gSexyAppBase;
        if (app)
            app->GetScreenZoom(&zx, &zy, &s);
        if (gKvManager)
            zx -= float(gKvManager->GetWidescreenOffset());
        // The scale is data ("Screen"): one that is not a number would lose every point.
        s = Sexy::UsableZoomScale(s);
    }
    // Scales about the zoom centre: with centre 512 and scale 2, x 600 becomes 512 + 88 * 2 = 688.
    // Off layer 0 the scale of 1 leaves points unchanged.
    auto screen = [&](float x, float y) { return kvVec2(zx + (x - zx) * s, zy + (y - zy) * s); };

    if (editing) {
        g->SetColor(Sexy::Color(255, 0, 0, 255));
        DrawCross(g, screen(float(m_iSourceX), float(m_iSourceY)));
        g->SetColor(Sexy::Color(0, 255, 0, 255));
        DrawCross(g, screen(float(m_iTargetX), float(m_iTargetY)));
    }
    // Channels are multiplied as fractions of 255: 128 with 128 gives 64, and 255 leaves the other
    // colour as it is.
    const Sexy::Color c(m_Color.mRed * m_AnimColor.mRed / 255, m_Color.mGreen * m_AnimColor.mGreen / 255,
                        m_Color.mBlue * m_AnimColor.mBlue / 255, m_Color.mAlpha * m_AnimColor.mAlpha / 255);
    g->SetColor(c);
    g->SetColorizeImages(!(c.mRed == 255 && c.mGreen == 255 && c.mBlue == 255 && c.mAlpha == 255));

    const float animScale = m_fAnimScale;
    kvVec2 centre;
    // Near a scale of 1 the division below would blow up, so the shrinking about a centre and the
    // offsets apply only up to 0.999.
    if (animScale <= 0.999f) {
        const float scroll = gKvManager ? gKvManager->GetLayerScroll(m_iLayer) : 0.0f;
        // Dividing the offset by 1 - scale cancels the same factor applied to the centre later, so
        // it arrives in plain pixels: an offset of 10 at scale 0.5 becomes 20 here and 10 again in
        // pos.
        centre.Set(float(m_iOffsetLeft) / (1.0f - animScale) + float(FRAME_WIDTH / 2) - scroll - kFrameShift,
                   float(m_iOffsetTop) / (1.0f - animScale) + float(FRAME_HEIGHT / 2));
    }
    const int w = image ? image->GetWidth() : 0, h = image ? image->GetHeight() : 0;
    // w - h pixels of the picture span one link; a square or tall picture spans its width.
    const float span = float(std::max(w - h, 1));
    const Sexy::Rect src(0, 0, w, h);
    Sexy::ImageTransform t;
    for (size_t i = 0; i + 1 < m_Nodes.size(); ++i) {
        const kvVec2 a = screen(m_Nodes[i].m_fX, m_Nodes[i].m_fY);
        const kvVec2 b = screen(m_Nodes[i + 1].m_fX, m_Nodes[i + 1].m_fY);
        if (editing)
            g->DrawLine(TruncateToInt(a.x + kFrameShift), TruncateToInt(a.y), TruncateToInt(b.x + kFrameShift),
                        TruncateToInt(b.y));
        if (!image)
            continue;
        kvVec2 d;
        d.Subtract(b, a);
        const float L = d.Normalize();
        const float theta = d.Angle();
        kvVec2 pos;
        // The middle of the link, where the picture is placed.
        pos.MulAdd(d, L / 2.0f, a);
        if (animScale <= 0.999f)
            pos.Set(pos.x * animScale + centre.x * (1.0f - animScale), pos.y * animScale + centre.y * (1.0f - animScale));
        t.Reset();
        // Only the length is fitted to the link. A 64 x 16 picture has a span of 48, so on a link
        // of 48 it keeps its 64 pixels and reaches 8 past each node, overlapping its neighbours at
        // the joints.
        t.ScaleBy(L / span * animScale, animScale);
        // Turned after scaling, so the stretch runs along the link, and moved last, so the
        // position is neither scaled nor turned.
        t.RotateDegrees(-theta * 180.0f / KV_PI);
        t.Offset(pos.x + kFrameShift, pos.y);
        g->DrawImageTransformed(image, t, src, 0.0f, 0.0f);
    }
}
