/*
 * Emits, ages and draws a cloud of image particles as a widget configured through a table of named
 * properties. DrawWidget drives everything: it drops expired particles, emits those due since the
 * last emission, then draws the living ones. A particle stores only what it was given at birth,
 * and its place, colour, size and turn are worked out from its age at each draw, with no stepwise
 * integration. Changes of colour, size or gravity therefore reach particles already in flight,
 * while speed, spin and lifetime stay as they were drawn at birth.
 */
#include "engine/kvParticleSource.h"

#include "engine/kvEngine.h"
#include "engine/kvImageCache.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvNumberText.h"
#include "platform/Debug.h"
#include "platform/SexyAppBase.h"
#include "platform/Widget.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// The row order is the contract: the position of a row here is the index that GetPropertyText and
// SetPropertyText receive, and Row names the same positions. The closing null row is not counted
// in PROPERTY_COUNT.
const kvPropertyInfo kParticleProperties[] = {
    {"Top", PROPTYPE_FLOAT},
    {"Left", PROPTYPE_FLOAT},
    {"Width", PROPTYPE_INT},
    {"Height", PROPTYPE_INT},
    {"zOrder", PROPTYPE_INT},
    {"Image", PROPTYPE_STRING},
    {"AdditiveBlending", PROPTYPE_INT},
    {"TileAnimFramesCount", PROPTYPE_INT},
    {"TileAnimFrameIndex", PROPTYPE_FLOAT},
    {"TileAnimFramesList", PROPTYPE_STRING},
    {"GenerateTileFrames", PROPTYPE_INT},
    {"Color000", PROPTYPE_COLOR},
    {"Color033", PROPTYPE_COLOR},
    {"Color066", PROPTYPE_COLOR},
    {"Color100", PROPTYPE_COLOR},
    {"velocity_min", PROPTYPE_FLOAT},
    {"velocity_max", PROPTYPE_FLOAT},
    {"angle_min", PROPTYPE_INT},
    {"angle_max", PROPTYPE_INT},
    {"size_min", PROPTYPE_INT},
    {"size_middle", PROPTYPE_INT},
    {"size_max", PROPTYPE_INT},
    {"accel_min", PROPTYPE_FLOAT},
    {"accel_max", PROPTYPE_FLOAT},
    {"gravity", PROPTYPE_FLOAT},
    {"t_min", PROPTYPE_FLOAT},
    {"t_max", PROPTYPE_FLOAT},
    {"angular_min", PROPTYPE_FLOAT},
    {"angular_max", PROPTYPE_FLOAT},
    {"SourceX", PROPTYPE_INT},
    {"SourceY", PROPTYPE_INT},
    {"SourceR", PROPTYPE_INT},
    {"ParticleCount", PROPTYPE_INT},
    {"ParticleBirthSpeed", PROPTYPE_FLOAT},
    {"Linked", PROPTYPE_INT},
    {"Visible", PROPTYPE_INT},
    {"Layer", PROPTYPE_INT},
    {"SourceInsideR", PROPTYPE_INT},
    {"gravity_angle", PROPTYPE_FLOAT},
    {"OffsetTop", PROPTYPE_FLOAT},
    {"OffsetLeft", PROPTYPE_FLOAT},
    // Declared to the editor as an integer; the value is seconds and reads as "%f".
    {"RandomStart", PROPTYPE_INT},
    {"Opaque", PROPTYPE_FLOAT},
    {"Continious", PROPTYPE_INT},
    {"AnimScale", PROPTYPE_FLOAT},
    {"AnimColor", PROPTYPE_COLOR},
    {"FillScreen", PROPTYPE_INT},
    {nullptr, 0},
};

// Names for the positions in kParticleProperties. A new property goes into both lists at the same
// place; the assertion below compares only the last name with PROPERTY_COUNT, so it does not
// notice two rows in a different order.
enum Row {
    ROW_TOP, ROW_LEFT, ROW_WIDTH, ROW_HEIGHT, ROW_ZORDER, ROW_IMAGE, ROW_ADDITIVE, ROW_FRAME_COUNT, ROW_FRAME_INDEX,
    // ROW_COLOR100 is set three past ROW_COLOR000, which leaves room for the two unnamed middle
    // colours. The four rows, 11 to 14, map to m_Keys[0] to m_Keys[3].
    ROW_FRAME_LIST, ROW_TILE_BLEND, ROW_COLOR000, ROW_COLOR100 = ROW_COLOR000 + 3, ROW_VELOCITY_MIN, ROW_VELOCITY_MAX,
    ROW_ANGLE_MIN, ROW_ANGLE_MAX, ROW_SIZE_MIN, ROW_SIZE_MIDDLE, ROW_SIZE_MAX, ROW_ACCEL_MIN, ROW_ACCEL_MAX, ROW_GRAVITY,
    ROW_LIFE_MIN, ROW_LIFE_MAX, ROW_ANGULAR_MIN, ROW_ANGULAR_MAX, ROW_SOURCE_X, ROW_SOURCE_Y, ROW_SOURCE_R,
    ROW_PARTICLE_COUNT, ROW_BIRTH_SPEED, ROW_LINKED, ROW_VISIBLE, ROW_LAYER, ROW_SOURCE_INSIDE_R, ROW_GRAVITY_ANGLE,
    ROW_OFFSET_TOP, ROW_OFFSET_LEFT, ROW_RANDOM_START, ROW_OPAQUE, ROW_CONTINUOUS, ROW_ANIM_SCALE, ROW_ANIM_COLOR,
    ROW_FILL_SCREEN,
};
static_assert(ROW_FILL_SCREEN == kvParticleSource::PROPERTY_COUNT - 1, "the table has 47 rows");

// Seconds of emission the FillScreen prewarm replays, in steps of a tenth of a second.
constexpr int kPrewarmSteps = 130;

// Layout offset from the emitter's own coordinates (x = 0 at layout x -168).
constexpr float kFrameShift = float(-kvParticleSource::LAYOUT_LEFT);

// A coordinate moved by a text's value: saturates instead of overflowing on absurd values.
int MovedCoordinate(int base, int delta) {
    // Two ints always fit in a 64-bit sum, so clamping happens before anything can overflow:
    // 2147483647 moved by 10 stays 2147483647.
    const int64_t sum = int64_t(base) + int64_t(delta);
    return int(std::min<int64_t>(std::max<int64_t>(sum, INT_MIN), INT_MAX));
}

// The angles are kept in radians and shown in whole degrees, truncated: a value read back
// may be a degree less than the one set ("2" reads "1"), as saved layouts have it.
constexpr double kPi = 3.14159265358979323846;

float DegreesToRadians(int degrees) { return float(double(degrees) / 180.0 * kPi); }

int RadiansToDegrees(float radians) { return TruncateToInt(double(radians) / kPi * 180.0); }

std::string FormatFlag(bool on) { return FormatPropertyInt(on ? 1 : 0); }

} // namespace

kvParticleSource::kvParticleSource(const kvWidgetCreateParams* params)
    : kvWidgetEx<Sexy::Widget>(params, kParticleProperties) {
    SetBounds(float(LAYOUT_LEFT), 0.0f, FRAME_WIDTH, FRAME_HEIGHT);
    m_fLeft = float(LAYOUT_LEFT);
    m_fTop = 0.0f;
    mZOrder = 1;
}

kvWidget* kvParticleSource::Create(const kvWidgetCreateParams* params) { return new kvParticleSource(params); }

// The scale is reported as 1 whatever the screen zoom is; DrawParticles applies the zoom itself,
// through GetParticleZoom.
void kvParticleSource::GetScreenTransform(float* x, float* y, float* scale) const {
    *x = mX + mDrawOffsetX;
    *y = mY + mDrawOffsetY;
    *scale = 1.0f;
}

std::string kvParticleSource::GetPropertyText(int index) {
    // The colour rows are consecutive and are answered here by range, since the two middle ones
    // have no name for a case label.
    if (index >= ROW_COLOR000 && index <= ROW_COLOR100)
        return FormatPropertyColorValue(m_Keys[index - ROW_COLOR000].ToARGB());
    switch (index) {
    case ROW_TOP: return FormatPropertyFloat(GetTop());
    case ROW_LEFT: return FormatPropertyFloat(GetLeft());
    case ROW_WIDTH: return FormatPropertyInt(mWidth);
    case ROW_HEIGHT: return FormatPropertyInt(mHeight);
    case ROW_ZORDER: return FormatPropertyInt(mZOrder);
    case ROW_IMAGE: return m_strImage;
    case ROW_ADDITIVE: return FormatFlag(m_bAdditive);
    case ROW_FRAME_COUNT: return FormatPropertyInt(m_iFrameCount);
    case ROW_FRAME_INDEX: return FormatPropertyFloat(m_fFrameIndex);
    case ROW_FRAME_LIST: return m_strFrameList;
    case ROW_TILE_BLEND: return FormatPropertyInt(m_iTileBlend);
    case ROW_VELOCITY_MIN: return FormatPropertyFloat(m_fVelocityMin);
    case ROW_VELOCITY_MAX: return FormatPropertyFloat(m_fVelocityMax);
    case ROW_ANGLE_MIN: return FormatPropertyInt(RadiansToDegrees(m_fAngleMin));
    case ROW_ANGLE_MAX: return FormatPropertyInt(RadiansToDegrees(m_fAngleMax));
    case ROW_SIZE_MIN: return FormatPropertyInt(m_iSizeMin);
    case ROW_SIZE_MIDDLE: return FormatPropertyInt(m_iSizeMiddle);
    case ROW_SIZE_MAX: return FormatPropertyInt(m_iSizeMax);
    case ROW_ACCEL_MIN: return FormatPropertyFloat(m_fAccelMin);
    case ROW_ACCEL_MAX: return FormatPropertyFloat(m_fAccelMax);
    case ROW_GRAVITY: return FormatPropertyFloat(m_fGravity);
    case ROW_LIFE_MIN: return FormatPropertyFloat(m_fLifeMin);
    case ROW_LIFE_MAX: return FormatPropertyFloat(m_fLifeMax);
    case ROW_ANGULAR_MIN: return FormatPropertyFloat(m_fAngularMin);
    case ROW_ANGULAR_MAX: return FormatPropertyFloat(m_fAngularMax);
    case ROW_SOURCE_X: return FormatPropertyInt(m_iSourceX);
    case ROW_SOURCE_Y: return FormatPropertyInt(m_iSourceY);
    case ROW_SOURCE_R: return FormatPropertyInt(m_iSourceR);
    case ROW_PARTICLE_COUNT: return FormatPropertyInt(m_iParticleCount);
    case ROW_BIRTH_SPEED: return FormatPropertyFloat(m_fBirthSpeed);
    case ROW_LINKED: return FormatFlag(m_bLinked);
    case ROW_VISIBLE: return FormatFlag(mVisible);
    case ROW_LAYER: return FormatPropertyInt(m_iLayer);
    case ROW_SOURCE_INSIDE_R: return FormatPropertyInt(m_iSourceInsideR);
    case ROW_GRAVITY_ANGLE: return FormatPropertyFloat(m_fGravityAngle);
    case ROW_OFFSET_TOP: return FormatPropertyFloat(m_fOffsetTop);
    case ROW_OFFSET_LEFT: return FormatPropertyFloat(m_fOffsetLeft);
    case ROW_RANDOM_START: return FormatPropertyFloat(m_fRandomStart);
    case ROW_OPAQUE: return FormatPropertyFloat(m_fOpaque);
    case ROW_CONTINUOUS: return FormatFlag(m_bContinuous);
    case ROW_ANIM_SCALE: return FormatPropertyFloat(m_fAnimScale);
    case ROW_ANIM_COLOR: return FormatPropertyColorValue(m_AnimColor.ToARGB());
    case ROW_FILL_SCREEN: return FormatFlag(m_bFillScreen);
    default: return std::string();
    }
}

void kvParticleSource::SetPropertyText(int index, const std::string& value, int flags) {
    // Also keeps the closing null row out of reach, whose name would be null.
    if (index < 0 || index >= PROPERTY_COUNT)
        return;
    const char* name = kParticleProperties[index].name;
    // The helpers take the old value beside the new text and return what is to be stored, so each
    // call must read the field before the assignment replaces it.
    auto flag = [&](bool old) { return ParseFlagProperty(name, value, old, flags); };
    auto flt = [&](float old) { return ParseFloatProperty(name, value, old, flags); };
    auto num = [&](int old) { return ParseIntProperty(name, value, old, flags); };
    auto str = [&](const std::string& old) { return NotifyStringChange(name, old, value, flags); };
    if (index >= ROW_COLOR000 && index <= ROW_COLOR100) {
        Sexy::Color& key = m_Keys[index - ROW_COLOR000];
        key = ParseColorProperty(name, value, key, flags);
        return;
    }
    switch (index) {
    case ROW_TOP: {
        // The widget stays where it covers the scene; a move (the editor's drag, a layout's
        // "Top") moves the source instead.
        const int dy = TruncateToInt(ParsePropertyFloat(value));
        // With the source at y 100, a "Top" of "25" puts the source at 125 and the widget back at
        // 0. The change is reported under "SourceY", the property that really moved.
        SetTop(0.0f);
        m_iSourceY = NotifyIntChange("SourceY", m_iSourceY, MovedCoordinate(m_iSourceY, dy), flags);
        return;
    }
    case ROW_LEFT: {
        // Left counts from LAYOUT_LEFT, the widget's resting place: with that at -168, a "Left" of
        // "-158" moves the source 10 to the right, and "-168" does not move it.
        const int dx = TruncateToInt(ParsePropertyFloat(value)) - LAYOUT_LEFT;
        SetLeft(float(LAYOUT_LEFT));
        m_iSourceX = NotifyIntChange("SourceX", m_iSourceX, MovedCoordinate(m_iSourceX, dx), flags);
        return;
    }
    // The incoming text is not used for the width or the height: both are set to the frame size,
    // whatever a layout asks for.
    case ROW_WIDTH: SetWidth(ParseIntProperty(name, IntToString(FRAME_WIDTH), mWidth, flags)); return;
    case ROW_HEIGHT: SetHeight(ParseIntProperty(name, IntToString(FRAME_HEIGHT), mHeight, flags)); return;
    case ROW_ZORDER: SetZOrder(num(mZOrder)); return;
    case ROW_IMAGE:
        // The name must be stored before FitSizeToImage runs, because that looks the image up
        // through m_strImage. The frame count below depends on the same order.
        m_strImage = str(m_strImage);
        FitSizeToImage(flags);
        return;
    case ROW_ADDITIVE: m_bAdditive = flag(m_bAdditive); return;
    case ROW_FRAME_COUNT:
        m_iFrameCount = num(m_iFrameCount);
        FitSizeToImage(flags);
        return;
    case ROW_FRAME_INDEX: m_fFrameIndex = flt(m_fFrameIndex); return;
    case ROW_FRAME_LIST: m_strFrameList = str(m_strFrameList); return;
    case ROW_TILE_BLEND: m_iTileBlend = num(m_iTileBlend); return;
    case ROW_VELOCITY_MIN: m_fVelocityMin = flt(m_fVelocityMin); return;
    case ROW_VELOCITY_MAX: m_fVelocityMax = flt(m_fVelocityMax); return;
    // The property is in whole degrees and the field in radians, so the old value is converted on
    // the way in and the result on the way out.
    case ROW_ANGLE_MIN: m_fAngleMin = DegreesToRadians(num(RadiansToDegrees(m_fAngleMin))); return;
    case ROW_ANGLE_MAX: m_fAngleMax = DegreesToRadians(num(RadiansToDegrees(m_fAngleMax))); return;
    case ROW_SIZE_MIN: m_iSizeMin = num(m_iSizeMin); return;
    case ROW_SIZE_MIDDLE: m_iSizeMiddle = num(m_iSizeMiddle); return;
    case ROW_SIZE_MAX: m_iSizeMax = num(m_iSizeMax); return;
    case ROW_ACCEL_MIN: m_fAccelMin = flt(m_fAccelMin); return;
    case ROW_ACCEL_MAX: m_fAccelMax = flt(m_fAccelMax); return;
    case ROW_GRAVITY: m_fGravity = flt(m_fGravity); return;
    case ROW_LIFE_MIN: m_fLifeMin = flt(m_fLifeMin); return;
    case ROW_LIFE_MAX: m_fLifeMax = flt(m_fLifeMax); return;
    case ROW_ANGULAR_MIN: m_fAngularMin = flt(m_fAngularMin); return;
    case ROW_ANGULAR_MAX: m_fAngularMax = flt(m_fAngularMax); return;
    case ROW_SOURCE_X: m_iSourceX = num(m_iSourceX); return;
    case ROW_SOURCE_Y: m_iSourceY = num(m_iSourceY); return;
    case ROW_SOURCE_R: m_iSourceR = num(m_iSourceR); return;
    case ROW_PARTICLE_COUNT: m_iParticleCount = num(m_iParticleCount); return;
    case ROW_BIRTH_SPEED: m_fBirthSpeed = flt(m_fBirthSpeed); return;
    case ROW_LINKED: m_bLinked = flag(m_bLinked); return;
    // Straight into the framework flag: showing or hiding an emitter has no other effect.
    case ROW_VISIBLE: mVisible = flag(mVisible); return;
    case ROW_LAYER: m_iLayer = num(m_iLayer); return;
    case ROW_SOURCE_INSIDE_R: m_iSourceInsideR = num(m_iSourceInsideR); return;
    case ROW_GRAVITY_ANGLE: m_fGravityAngle = flt(m_fGravityAngle); return;
    case ROW_OFFSET_TOP: m_fOffsetTop = flt(m_fOffsetTop); return;
    case ROW_OFFSET_LEFT: m_fOffsetLeft = flt(m_fOffsetLeft); return;
    case ROW_RANDOM_START:
        m_fRandomStart = flt(m_fRandomStart);
        // Each set draws a new delay, a random share of the given seconds, so emitters with equal
        // settings need not start together. EmitParticles counts it down.
        m_fStartDelay = RandomFloat() * m_fRandomStart;
        return;
    case ROW_OPAQUE: {
        const float v = ParsePropertyFloat(value);
        // Limits the value to 0..1: 1.5 becomes 1 and -0.2 becomes 0. A value that is not a number
        // fails both comparisons and also becomes 0. A larger value makes particles fainter, since
        // ColorFromKeys multiplies alpha by 1 minus it.
        m_fOpaque = NotifyFloatChange(name, m_fOpaque, v > 1.0f ? 1.0f : (v >= 0.0f ? v : 0.0f), flags);
        return;
    }
    case ROW_CONTINUOUS: m_bContinuous = flag(m_bContinuous); return;
    case ROW_ANIM_SCALE: m_fAnimScale = flt(m_fAnimScale); return;
    case ROW_ANIM_COLOR: m_AnimColor = ParseColorProperty(name, value, m_AnimColor, flags); return;
    case ROW_FILL_SCREEN: m_bFillScreen = flag(m_bFillScreen); return;
    default: return;
    }
}

// Derives the particle sizes from the image width, and only for a change that carries
// KV_PROP_FIT_TO_IMAGE. An empty name or an image that cannot be had leaves the sizes alone, and
// size_middle is not touched in any case.
void kvParticleSource::FitSizeToImage(int flags) {
    if (!(flags & KV_PROP_FIT_TO_IMAGE) || !gImageCache || m_strImage.empty())
        return;
    const Sexy::MemoryImage* image = gImageCache->GetImage(m_strImage);
    if (!image)
        return;
    // The sign of the count picks which end of the life is divided. For a width of 128, a count of
    // 4 gives sizes 32 to 128, -4 gives 128 to 32, and 0 gives 128 for both. INT_MIN has no
    // positive counterpart, so INT_MAX stands in for its negation.
    const int W = image->GetWidth(), n = m_iFrameCount;
    int sizeMin = W, sizeMax = W;
    if (n > 0)
        sizeMin = W / n;
    else
        sizeMax = W / std::max(n == INT_MIN ? INT_MAX : -n, 1);
    m_iSizeMin = NotifyIntChange("size_min", m_iSizeMin, sizeMin, flags);
    m_iSizeMax = NotifyIntChange("size_max", m_iSizeMax, sizeMax, flags);
}

// ---- Simulation ----

void kvParticleSource::EmitParticles(float t) {
    // Zero means that the emission clock has not started. Starting it at t makes the first gap 0,
    // so the first call emits nothing.
    if (m_fLastEmitTime == 0.0f)
        m_fLastEmitTime = t;
    if (m_fBirthSpeed <= 0.0f) {
        // The emission clock keeps up, so that a later positive rate releases no burst.
        m_fLastEmitTime = t;
        return;
    }
    // After a long gap only the particles that could still be alive are made up.
    const float limit = m_fLifeMax / std::min(m_fBirthSpeed, 1.0f);
    // Dividing by a rate below 1 lengthens the limit so that slow emitters still fire. With t_max
    // 3 and rate 0.1 the period is 10 seconds and the limit 30; a limit of 3 would pull the clock
    // forward on each call and the gap would never reach 10.
    if (t - m_fLastEmitTime > limit)
        m_fLastEmitTime = t - limit;
    const float dt = t - m_fLastEmitTime;
    m_fStartDelay -= dt;
    if (m_fStartDelay > 0.0f) {
        // Moving the clock along counts each stretch of waiting once, and no backlog is released
        // when the delay ends.
        m_fLastEmitTime = t;
        return;
    }
    // Drops the negative remainder, which would otherwise grow with each call and swallow part of
    // a delay set later.
    m_fStartDelay = 0.0f;
    // A previous position below -1e9 counts as not yet known. Taking the current one makes the
    // first movement zero, so no trail is drawn from far away.
    if (m_fPrevSourceX < -1e9f)
        m_fPrevSourceX = float(m_iSourceX);
    if (m_fPrevSourceY < -1e9f)
        m_fPrevSourceY = float(m_iSourceY);
    const float period = 1.0f / m_fBirthSpeed;
    // The share of the gap that one particle takes, used to spread births along the path of a
    // moving source. At rate 10 and a gap of 0.25 the step is 0.4: two particles are born, at 0
    // and 0.4 of the way, so a source going from x 100 to 200 places them around 100 and 140. A
    // zero gap makes this infinite, but the loop then does not run.
    const float step = 1.0f / (m_fBirthSpeed * dt);
    const float dX = float(m_iSourceX) - m_fPrevSourceX;
    const float dY = float(m_iSourceY) - m_fPrevSourceY;
    float f = 0.0f;
    while (t - m_fLastEmitTime > period) {
        // Births are spaced by the period and not set to the time of the draw, so the rate does
        // not depend on the frame rate. The unused rest of the gap stays in m_fLastEmitTime for
        // the next call.
        const float birth = m_fLastEmitTime + period;
        // A rate too high for the clock's resolution would never move the emission time on.
        if (!(birth > m_fLastEmitTime))
            break;
        const float a = KV_TWO_PI * RandomFloat();
        float radius = float(m_iSourceR);
        // SourceInsideR is the depth of the ring measured inward from SourceR, not an inner
        // radius: with 100 and 30, a random draw of 0.5 gives 85. When it is 0 or less, or larger
        // than SourceR, particles are born on the circle itself.
        if (m_iSourceInsideR > 0 && m_iSourceR >= m_iSourceInsideR)
            radius = float(m_iSourceR) - RandomFloat() * float(m_iSourceInsideR);
        const float ca = std::cos(a), sa = std::sin(a);
        const int ox = TruncateToInt(radius * ca);
        const int oy = TruncateToInt(radius * sa);
        kvParticle p;
        // A linked particle stores only its offset, and DrawParticles adds the source's current
        // position, so the whole cloud follows the source. The other two kinds store an absolute
        // position and stay behind when the source moves.
        if (m_bLinked) {
            p.m_iX = ox;
            p.m_iY = oy;
        } else if (m_bContinuous) {
            p.m_iX = TruncateToInt(m_fPrevSourceX + f * dX + float(ox));
            p.m_iY = TruncateToInt(m_fPrevSourceY + f * dY + float(oy));
        } else {
            p.m_iX = MovedCoordinate(m_iSourceX, ox);
            p.m_iY = MovedCoordinate(m_iSourceY, oy);
        }
        // The flight direction is the angle already used for the birth offset, so it is a unit
        // vector even when the radius is 0.
        p.m_fDirX = ca;
        p.m_fDirY = sa;
        p.m_fSpeed = m_fVelocityMin + RandomFloat() * (m_fVelocityMax - m_fVelocityMin);
        p.m_fAngularSpeed = m_fAngularMin + RandomFloat() * (m_fAngularMax - m_fAngularMin);
        p.m_fAccel = m_fAccelMin + RandomFloat() * (m_fAccelMax - m_fAccelMin);
        p.m_fBirthTime = birth;
        p.m_fLifeTime = m_fLifeMin + RandomFloat() * (m_fLifeMax - m_fLifeMin);
        m_Particles.push_back(p);
        m_fLastEmitTime = birth;
        f += step;
    }
    // Kept up to date even when no particle was due, so the next call interpolates only over the
    // movement since this one.
    m_fPrevSourceX = float(m_iSourceX);
    m_fPrevSourceY = float(m_iSourceY);
    // Logged once for an emitter; the number of particles is not limited here.
    if (!m_bCrowdLogged && m_Particles.size() > CROWD_WARNING) {
        m_bCrowdLogged = true;
        Sexy::OutputDebugFormat("kvParticleSource %s keeps %zu particles alive (ParticleBirthSpeed %f, t_max %f)\n",
                                GetName(), m_Particles.size(), double(m_fBirthSpeed), double(m_fLifeMax));
    }
}

void kvParticleSource::RemoveExpiredParticles(float t) {
    size_t i = 0;
    while (i < m_Particles.size()) {
        const kvParticle& p = m_Particles[i];
        if (p.m_fBirthTime + p.m_fLifeTime < t) {
            // The last particle fills the gap and i stays, because the moved one has not been
            // tested yet. This avoids shifting the list but does not keep the particles in order
            // of birth.
            m_Particles[i] = m_Particles.back();
            m_Particles.pop_back();
        } else {
            ++i;
        }
    }
}

Sexy::Color kvParticleSource::ColorFromKeys(const Sexy::Color keys[4], float age, float life, float opaque) {
    const float keep = 1.0f - opaque;
    // Four, not three, key spans: the last key holds from three quarters of the life on. A
    // life of 0 or less has no position among the keys and takes the last one.
    float u = life > 0.0f ? 4.0f * age / life : 3.0f;
    // Written as a negation so that a u that is not a number also ends here. What passes is below
    // 3, which keeps keys[k + 1] inside the array.
    if (!(u < 3.0f)) {
        const Sexy::Color& last = keys[3];
        return Sexy::Color(last.mRed, last.mGreen, last.mBlue, TruncateToInt(float(last.mAlpha) * keep));
    }
    if (u < 0.0f)
        u = 0.0f;
    // For a life of 2 and an age of 0.25, u is 0.5: k is 0 and w is 0.5, halfway between the first
    // two keys. At an age of 1.5, u is 3 and the last key has already been taken above.
    const int k = int(std::floor(u));
    const float w = u - float(k);
    const Sexy::Color& a = keys[k];
    const Sexy::Color& b = keys[k + 1];
    auto mix = [w](int from, int to) { return float(from) * (1.0f - w) + float(to) * w; };
    return Sexy::Color(int(mix(a.mRed, b.mRed)), int(mix(a.mGreen, b.mGreen)), int(mix(a.mBlue, b.mBlue)),
                       int(mix(a.mAlpha, b.mAlpha) * keep));
}

// Tints the four colour keys with AnimColor, channel by channel in integers: 200 under 128 gives
// 100, and 255 leaves a channel unchanged.
void kvParticleSource::ComputeEffectiveKeys(Sexy::Color out[4]) const {
    for (int i = 0; i < 4; ++i) {
        const Sexy::Color& k = m_Keys[i];
        out[i] = Sexy::Color(k.mRed * m_AnimColor.mRed / 255, k.mGreen * m_AnimColor.mGreen / 255,
                             k.mBlue * m_AnimColor.mBlue / 255, k.mAlpha * m_AnimColor.mAlpha / 255);
    }
}

// Answers for a single particle and tints the keys on each call. DrawParticles tints them once and
// calls ColorFromKeys directly for the whole cloud.
Sexy::Color kvParticleSource::ColorAt(float age, float life) const {
    Sexy::Color keys[4];
    ComputeEffectiveKeys(keys);
    return ColorFromKeys(keys, age, life, m_fOpaque);
}

int kvParticleSource::SizeAt(float age, float life) const {
    float v = life > 0.0f ? std::min(age / life, 1.0f) : 1.0f;
    // Catches ages before birth and values that are not numbers; both take the starting size.
    if (!(v > 0.0f))
        v = 0.0f;
    const float lo = float(m_iSizeMin), mid = float(m_iSizeMiddle), hi = float(m_iSizeMax);
    float size = 0.0f;
    // A positive middle size is reached at half the life. With 10, 30 and 20, a quarter of the
    // life gives 20 and three quarters give 25. Without one, the size runs straight from the first
    // to the last.
    if (m_iSizeMiddle > 0)
        size = v <= 0.5f ? lo + 2.0f * v * (mid - lo) : mid + 2.0f * (v - 0.5f) * (hi - mid);
    else
        size = lo + v * (hi - lo);
    return TruncateToInt(size);
}

// Callers map a coordinate as zx + (x - zx) * s. With no application the centre stays 0 and the
// scale 1; a layer other than 0 is given scale 1 whatever the screen zoom, so its centre has no
// effect.
void kvParticleSource::GetParticleZoom(float* zx, float* zy, float* s) const {
    *zx = 0.0f;
    *zy = 0.0f;
    *s = 1.0f;
    Sexy::SexyAppBase* app = gKvManager && gKvManager->GetApp() ? gKvManager->GetApp() : Sexy::gSexyAppBase;
    if (app)
        app->GetScreenZoom(zx, zy, s);
    if (gKvManager)
        *zx -= float(gKvManager->GetWidescreenOffset());
    // The scale is data ("Screen"): one that is not a number would lose every particle.
    *s = m_iLayer != 0 ? 1.0f : Sexy::UsableZoomScale(*s);
}

// ---- Drawing ----

void kvParticleSource::DrawWidget(Sexy::Graphics* g) {
    ClipToLayer(g);
    const float now = GetGameTime();
    const float gap = now - m_fLastDrawTime;
    m_fLastDrawTime = now;
    // More than a second without a draw counts as a fresh start: old particles go, the clock jumps
    // to now so that the pause leaves no backlog, and the prewarm may run again.
    if (gap > 1.0f) {
        m_Particles.clear();
        m_fLastEmitTime = now;
        m_bPrewarmed = false;
    }
    if (!m_bPrewarmed && m_bFillScreen) {
        // Replays 13 seconds of emission, so that the emitter shows up already full.
        m_fLastEmitTime = now - float(kPrewarmSteps) / 10.0f;
        // The first round falls exactly on the clock set above and emits nothing; the 130 after it
        // advance a tenth of a second each. Expiry runs at the replayed time too, so the list does
        // not collect particles that would be long dead by now.
        for (int k = kPrewarmSteps; k >= 0; --k) {
            const float t = now - float(k) / 10.0f;
            RemoveExpiredParticles(t);
            EmitParticles(t);
        }
        m_bPrewarmed = true;
    }
    // Expiry and emission come before the image is looked up, so an emitter whose image is missing
    // keeps its clock and cloud going.
    RemoveExpiredParticles(now);
    EmitParticles(now);

    const Sexy::MemoryImage* image = gImageCache && !m_strImage.empty() ? gImageCache->GetImage(m_strImage) : nullptr;
    if (!image)
        return;
    g->SetDrawMode(m_bAdditive ? Sexy::GraphicsState::DRAWMODE_ADDITIVE : Sexy::GraphicsState::DRAWMODE_NORMAL);
    DrawParticles(g, image);
    if (!IsEditorMode())
        return;
    float zx = 0.0f, zy = 0.0f, s = 1.0f;
    GetParticleZoom(&zx, &zy, &s);
    // The editor's cross goes through the same zoom and frame shift as the particles, so it marks
    // the point they are seen to come from.
    const float x = zx + (float(m_iSourceX) - zx) * s + kFrameShift;
    const float y = zy + (float(m_iSourceY) - zy) * s;
    g->SetDrawMode(Sexy::GraphicsState::DRAWMODE_NORMAL);
    g->SetColor(Sexy::Color(255, 255, 255, 255));
    g->DrawLine(TruncateToInt(x), TruncateToInt(y - 20.0f), TruncateToInt(x), TruncateToInt(y + 20.0f));
    g->DrawLine(TruncateToInt(x - 20.0f), TruncateToInt(y), TruncateToInt(x + 20.0f), TruncateToInt(y));
}

void kvParticleSource::DrawParticles(Sexy::Graphics* g, const Sexy::Image* image) {
    const int imageWidth = image->GetWidth(), imageHeight = image->GetHeight();
    // The width is a divisor below.
    if (imageWidth <= 0 || imageHeight <= 0)
        return;
    const Sexy::Rect src(0, 0, imageWidth, imageHeight);
    // Angle 0 pulls straight down, as y grows downward; 90 pulls to the left.
    const float theta = m_fGravityAngle * KV_PI / 180.0f;
    const float gx = -m_fGravity * std::sin(theta);
    const float gy = m_fGravity * std::cos(theta);
    float zx = 0.0f, zy = 0.0f, s = 1.0f;
    GetParticleZoom(&zx, &zy, &s);
    Sexy::Color keys[4];
    ComputeEffectiveKeys(keys);
    const float now = GetGameTime();
    const float A = m_fAnimScale;
    const bool unscaled = std::fabs(A - 1.0f) < 0.001f;
    // The point the cloud shrinks toward under an AnimScale below 1.
    float cx = 0.0f, cy = 0.0f;
    // Staying below 1 keeps the divisions from reaching zero. The offset is divided by 1 - A
    // because the blend further down multiplies by it again: with A 0.5 and an OffsetLeft of 20,
    // the 40 added here becomes 20 on screen. Scroll and frame shift bring the middle of the frame
    // into the emitter's coordinates.
    if (A <= 0.999f) {
        const float scroll = gKvManager ? gKvManager->GetLayerScroll(m_iLayer) : 0.0f;
        cx = m_fOffsetLeft / (1.0f - A) + float(FRAME_WIDTH / 2) - scroll - kFrameShift;
        cy = m_fOffsetTop / (1.0f - A) + float(FRAME_HEIGHT / 2);
    }
    const float sourceX = float(m_iSourceX), sourceY = float(m_iSourceY);
    Sexy::ImageTransform t;
    for (const kvParticle& p : m_Particles) {
        const float age = now - p.m_fBirthTime;
        if (age < 0.0f)
            continue;
        const float h = age * age / 2.0f;
        // Distance under constant acceleration: speed 100, acceleration -50 and age 2 give h = 2
        // and d = 200 - 100 = 100. Gravity uses the same h.
        const float d = p.m_fSpeed * age + p.m_fAccel * h;
        // The vertical term subtracts the direction where the birth offset added it: a
        // particle born below the source on a ring flies upward.
        float x = float(p.m_iX) + d * p.m_fDirX + gx * h;
        float y = float(p.m_iY) - d * p.m_fDirY + gy * h;
        if (m_bLinked) {
            x += sourceX;
            y += sourceY;
        }
        const Sexy::Color c = ColorFromKeys(keys, age, p.m_fLifeTime, m_fOpaque);
        g->SetColor(c);
        // Colouring is switched off for opaque white, which would leave the image unchanged.
        g->SetColorizeImages(!(c.mRed == 255 && c.mGreen == 255 && c.mBlue == 255 && c.mAlpha == 255));
        const int size = SizeAt(age, p.m_fLifeTime);
        // Angular speed is in turns per second: 0.25 over 2 seconds makes 180 degrees.
        const float r = p.m_fAngularSpeed * age * 360.0f;
        if (std::fabs(r) < 0.001f && unscaled) {
            // The plain stretched draw: no offset and no zoom for unturned, unscaled particles.
            const int half = int(std::floor(float(size) / 2.0f));
            g->DrawImageStretched(image, Sexy::Rect(TruncateToInt(x) - half + int(kFrameShift),
                                                    TruncateToInt(y) - half, size, size), src);
            continue;
        }
        // Only the width is fitted to the size and the image keeps its proportions, while the
        // stretched draw above makes a square: a 64 by 32 image at size 32 comes out 32 by 16
        // here.
        const float q = float(size) / float(imageWidth);
        float px = 0.0f, py = 0.0f;
        // At 1 and above the offset is simply added. An AnimScale of 2 thus enlarges each particle
        // without spreading the cloud, while one below 1 also draws the positions together.
        if (A > 0.999f) {
            px = x + m_fOffsetLeft;
            py = y + m_fOffsetTop;
        } else {
            px = A * x + (1.0f - A) * cx;
            py = A * y + (1.0f - A) * cy;
        }
        px = zx + (px - zx) * s;
        py = zy + (py - zy) * s;
        // One transform serves the whole loop and must be cleared for each particle. The shift
        // comes last, since a turn after it would swing the particle around the origin;
        // kFrameShift is added here because the zoom centre is in coordinates without it.
        t.Reset();
        t.ScaleBy(A * q, A * q);
        t.RotateDegrees(r);
        t.Offset(px + kFrameShift, py);
        g->DrawImageTransformed(image, t, 0.0f, 0.0f);
    }
}
