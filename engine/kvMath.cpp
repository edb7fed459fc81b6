/*
 * Keeps a pausable game time on top of a running precise time, and supplies vector, angle,
 * segment, easing and spring calculations. The clock functions share gGameClock: pausing stores
 * the current game time, and resuming adds the length of the pause to a total that game time
 * subtracts. StartGameClock has to run before times mean seconds since start-up. Everything after
 * the clock and random helpers works only on its arguments or its own object.
 */
#include "engine/kvMath.h"

#include "platform/Clock.h"
#include "platform/Random.h"

#include <algorithm>
#include <cmath>

kvGameClock gGameClock;

void StartGameClock() {
    gGameClock = kvGameClock();
    // Must follow the reset, which would otherwise put the base back to 0.
    gGameClock.m_iBaseCount = Sexy::GetPerformanceCounter();
}

double GetPreciseTime() {
    const kvGameClock& c = gGameClock;
    // The counts are subtracted as integers first, so a large counter value costs no precision in
    // the double.
    const double raw = double(Sexy::GetPerformanceCounter() - c.m_iBaseCount) / double(Sexy::GetPerformanceFrequency());
    return (raw - c.m_dOffset) * double(c.m_fScale) + c.m_dBaseTime;
}

float GetGameTime() {
    // A non-zero frozen time is what marks the clock as stopped; m_bPaused is not consulted here.
    if (gGameClock.m_fFrozenTime != 0.0f)
        return gGameClock.m_fFrozenTime;
    return float(GetPreciseTime() - gGameClock.m_dPauseTotal);
}

// Pausing at precise time 10 with 2 seconds already paused freezes game time at 8. Resuming at 15
// raises the total to 7, so game time continues from 15 - 7 = 8 without a jump.
void SetGamePaused(bool paused) {
    kvGameClock& c = gGameClock;
    c.m_bPaused = paused;
    if (paused) {
        // A second pause must not move the start, or the time already spent paused would be lost
        // from the total.
        if (c.m_fFrozenTime != 0.0f)
            return;
        const double now = GetPreciseTime();
        c.m_fFrozenTime = float(now - c.m_dPauseTotal);
        c.m_fPauseStart = float(now);
    } else {
        if (c.m_fFrozenTime == 0.0f)
            return;
        c.m_dPauseTotal += GetPreciseTime() - double(c.m_fPauseStart);
        c.m_fFrozenTime = 0.0f;
        c.m_fPauseStart = 0.0f;
    }
}

float RandomFloat() {
    return float(Sexy::Rand()) * (1.0f / float(Sexy::VF_RAND_MAX));
}

float kvVec2::Length() const {
    return std::sqrt(x * x + y * y);
}

float kvVec2::Normalize() {
    const float l = Length();
    if (std::fabs(l) > 0.0001f) {
        x /= l;
        y /= l;
    }
    return l;
}

float kvVec2::Angle() {
    // Changes the vector itself: after the call the caller's length is gone.
    Normalize();
    return AngleFromCosine(x, y);
}

float kvVec3::Length() const {
    return std::sqrt(x * x + y * y + z * z);
}

float kvVec3::Normalize() {
    const float s = x * x + y * y + z * z;
    // s is the squared length, so this direct path serves lengths above 0.01.
    if (s > 0.0001f) {
        const float l = std::sqrt(s);
        const float inv = 1.0f / l;
        x *= inv;
        y *= inv;
        z *= inv;
        return l;
    }
    // Squaring a tiny vector loses its digits: rescale by the largest component first.
    const float m = std::max(std::fabs(x), std::max(std::fabs(y), std::fabs(z)));
    // For (3e-6, 4e-6, 0), m is 4e-6, the rescaled vector (0.75, 1, 0) has length 1.25, and the
    // result is 5e-6.
    if (m <= 1e-10f)
        return 0.0f;
    x /= m;
    y /= m;
    z /= m;
    const float l = Length();
    x /= l;
    y /= l;
    z /= l;
    return m * l;
}

float AngleFromCosine(float c, float s) {
    // Rounding can push a normalised component just past 1, where acos would give NaN.
    const float a = std::acos(std::min(1.0f, std::max(-1.0f, c)));
    return s < 0.0f ? KV_TWO_PI - a : a;
}

float WrapAngle(float a) {
    // The factor is 1 / 2pi, so whole turns are removed first; the next two tests absorb rounding.
    // An angle of 4 stays 4 here and ends as about -2.283.
    float r = a - std::floor(a * 0.15915494f) * KV_TWO_PI;
    if (r < 0.0f)
        r += KV_TWO_PI;
    if (r > KV_TWO_PI)
        r -= KV_TWO_PI;
    if (r > KV_PI)
        r -= KV_TWO_PI;
    return r;
}

void CubicBezier(kvVec3* out, const kvVec3& p0, const kvVec3& p1, const kvVec3& p2, const kvVec3& p3, float t) {
    const float u = 1.0f - t;
    const float w[4] = {u * u * u, 3.0f * u * u * t, 3.0f * u * t * t, t * t * t};
    const kvVec3* p[4] = {&p0, &p1, &p2, &p3};
    // Summed locally, so out may be one of the control points.
    kvVec3 r;
    for (int i = 0; i < 4; ++i) {
        r.x += w[i] * p[i]->x;
        r.y += w[i] * p[i]->y;
        r.z += w[i] * p[i]->z;
    }
    *out = r;
}

bool SegmentIntersection(const kvVec2& a0, const kvVec2& a1, const kvVec2& b0, const kvVec2& b1, kvVec2* out) {
    const kvVec2 dA(a1.x - a0.x, a1.y - a0.y);
    const kvVec2 dB(b1.x - b0.x, b1.y - b0.y);
    const float den = dA.x * dB.y - dA.y * dB.x;
    if (std::fabs(den) <= 0.0001f)
        return false;
    const float rx = b0.x - a0.x, ry = b0.y - a0.y;
    // Cross products solve a0 + u dA = b0 + t dB. For (0,0)-(2,2) and (0,2)-(2,0), den is -8, t
    // and u are 0.5, and the point is (1,1). On failure out is left untouched.
    const float t = (rx * dA.y - ry * dA.x) / den;   // along B
    const float u = (rx * dB.y - ry * dB.x) / den;   // along A
    if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f)
        return false;
    out->Set(b0.x + t * dB.x, b0.y + t * dB.y);
    return true;
}

float ClosestPointsOfSegments(const kvVec2& a0, const kvVec2& a1, const kvVec2& b0, const kvVec2& b1, kvVec2* onA,
                              kvVec2* onB) {
    const kvVec2 dA(a1.x - a0.x, a1.y - a0.y);
    const kvVec2 dB(b1.x - b0.x, b1.y - b0.y);
    const kvVec2 r(a0.x - b0.x, a0.y - b0.y);
    const float g = dA.Dot(dB), l = dA.Dot(dA), m = dB.Dot(dB);
    // Equals minus the squared cross product of the directions, so it is near 0 for parallel or
    // point-like segments.
    const float den = g * g - l * m;
    if (std::fabs(den) > 0.0001f) {
        const float rA = r.Dot(dA), rB = r.Dot(dB);
        const float s = std::min(1.0f, std::max(0.0f, (rA * m - rB * g) / den));
        const float t = std::min(1.0f, std::max(0.0f, (rA * g - rB * l) / den));
        onA->Set(a0.x + s * dA.x, a0.y + s * dA.y);
        onB->Set(b0.x + t * dB.x, b0.y + t * dB.y);
    } else if (std::fabs(g) > 1e-12f) {
        // Parallel: b0 and its projection onto the line of A.
        onB->Assign(b0);
        const float k = (dB.Dot(b0) - dB.Dot(a0)) / g;
        onA->Set(a0.x + dA.x * k, a0.y + dA.y * k);
    } else {
        // A segment that is a point gives no direction to project along (the parallel rule
        // would divide 0 by 0): take the point of the other segment nearest to it.
        const auto clamp01 = [](float v) { return std::min(1.0f, std::max(0.0f, v)); };
        // With A the point (1,3) and B (0,0)-(4,0), s is 0 and t is 4 / 16 = 0.25, giving (1,0) at
        // distance 3. Two points leave both at 0.
        const float s = l > 0.0f ? clamp01(-r.Dot(dA) / l) : 0.0f;
        const float t = l > 0.0f || m <= 0.0f ? 0.0f : clamp01(r.Dot(dB) / m);
        onA->Set(a0.x + s * dA.x, a0.y + s * dA.y);
        onB->Set(b0.x + t * dB.x, b0.y + t * dB.y);
    }
    const kvVec2 d(onA->x - onB->x, onA->y - onB->y);
    return d.Length();
}

bool SolveQuadratic(float a, float b, float c, float* x1, float* x2) {
    const float d = b * b - 4.0f * a * c;
    // Also keeps the division below away from a zero divisor. The outputs are written only on
    // success; x1 is the larger root when a is positive.
    if (d < 0.0f || std::fabs(2.0f * a) <= 1e-6f)
        return false;
    const float root = std::sqrt(d);
    *x1 = (root - b) / (2.0f * a);
    *x2 = (-b - root) / (2.0f * a);
    return true;
}

float EaseSmootherStep(float t, float start, float change, float duration) {
    const float x = t / duration;
    // Slope and curvature are both zero at the two ends, so motion starts and stops softly.
    return start + change * (x * x * x * (x * (x * 6.0f - 15.0f) + 10.0f));
}

float EaseSineInOut(float t, float start, float change, float duration) {
    const float x = t / duration;
    // The quarter-turn shift makes the sine run from -1 to 1, which is then mapped to 0 to 1.
    return start + change * (std::sin(x * KV_PI - 1.5707964f) * 0.5f + 0.5f);
}

float EaseQuinticInOut(float t, float start, float change, float duration) {
    const float x = t / duration;
    const float x2 = x * x;
    // Leaves the start faster than EaseSmootherStep: at a quarter of the time it has covered about
    // 0.18 of the change, against 0.10.
    return start + change * (-3.0f * x2 * x2 * x + 7.5f * x2 * x2 - 8.0f * x2 * x + 4.5f * x2);
}

void DampedSpring::SetStiffness(float k) {
    m_fStiffness = k;
    // Critical damping for unit mass; writing m_fStiffness directly would leave the damping
    // behind.
    m_fDamping = 2.0f * std::sqrt(k);
}

void DampedSpring::Step(float dt) {
    float d = m_fValue - m_fTarget;
    // With the default rest velocity of 1e10 the distance alone practically decides.
    if (std::fabs(d) < m_fRestDistance && std::fabs(m_fVelocity) < m_fRestVelocity) {
        m_fValue = m_fTarget;
        m_fVelocity = 0.0f;
        return;
    }
    // Bounds the work after a long frame to roughly ten sub-steps.
    dt = std::min(dt, 0.1f);
    if (dt <= 0.0f)
        return;
    float elapsed = 0.0f;
    for (;;) {
        const float h = std::min(0.01f, dt - elapsed);
        // Velocity is updated first and the new value moves the position. With stiffness 100,
        // damping 20 and d = -1 at rest, one 0.01 step gives velocity 1 and moves the value by
        // 0.01.
        m_fVelocity += (-m_fStiffness * d - m_fDamping * m_fVelocity) * h;
        m_fValue += m_fVelocity * h;
        const float d2 = m_fValue - m_fTarget;
        // A sign change or a zero on either side counts as reaching the target, which rules out
        // overshoot while the flag is set.
        if (m_bSnapOnCrossing && ((d >= 0.0f && d2 <= 0.0f) || (d <= 0.0f && d2 >= 0.0f))) {
            m_fValue = m_fTarget;
            m_fVelocity = 0.0f;
            return;
        }
        elapsed += h;
        if (elapsed >= dt)
            return;
        d = d2;
    }
}
