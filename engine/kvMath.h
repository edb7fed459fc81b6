#pragma once
// The game clock and the engine's small maths kit.
//
// All game timing reads one clock that can be paused: while the in-game menu is open or
// the window has lost focus, game time stands still and resumes where it stopped. The
// precise time runs on during a pause (the sound thread and the frame loop read it).
// Both come from the platform counter (Sexy::GetPerformanceCounter), so tests drive them
// with a FakeClock.

#include <cstdint>

// The one game clock. Game code reads m_bPaused directly to know whether the game is paused.
struct kvGameClock {
    int64_t m_iBaseCount = 0;       // counter value at start-up
    double m_dOffset = 0.0;         // seconds taken off the raw time
    float m_fScale = 1.0f;          // speed of the precise time
    double m_dBaseTime = 0.0;       // seconds added after scaling
    float m_fFrozenTime = 0.0f;     // game time at which the clock was paused; 0 while running
    double m_dPauseTotal = 0.0;     // seconds spent paused so far
    float m_fPauseStart = 0.0f;     // precise time at which the current pause began
    bool m_bPaused = false;         // the last value given to SetGamePaused
};

extern kvGameClock gGameClock;

// Takes the start-up base from the counter and clears offset, scale, base time and pauses.
// The program entry calls it once; tests call it after installing a fake clock.
void StartGameClock();
// Seconds since start-up: ((counter - base) / frequency - offset) * scale + base time.
double GetPreciseTime();
// The frozen time while paused, else the precise time less the time spent paused.
float GetGameTime();
// Pauses or resumes game time; a repeated call with the same state changes only m_bPaused.
void SetGamePaused(bool paused);
// Whether the last SetGamePaused asked for a pause.
inline bool IsGamePaused() { return gGameClock.m_bPaused; }
// A value in [0, 1] from the shared generator (Sexy::Rand() / 32767).
float RandomFloat();

constexpr float KV_PI = 3.1415927f;
constexpr float KV_TWO_PI = 6.2831855f;

// A 2-D vector. Operations that produce a vector write it into the vector they are called on.
struct kvVec2 {
    float x = 0.0f, y = 0.0f;

    kvVec2() = default;
    kvVec2(float ax, float ay) : x(ax), y(ay) {}

    void Assign(const kvVec2& v) { x = v.x; y = v.y; }
    void Set(float ax, float ay) { x = ax; y = ay; }
    // this = a - b
    void Subtract(const kvVec2& a, const kvVec2& b) { x = a.x - b.x; y = a.y - b.y; }
    // this = v * s + w
    void MulAdd(const kvVec2& v, float s, const kvVec2& w) { x = v.x * s + w.x; y = v.y * s + w.y; }
    // this = v * s
    void MulScalar(const kvVec2& v, float s) { x = v.x * s; y = v.y * s; }
    float Dot(const kvVec2& v) const { return x * v.x + y * v.y; }
    float Length() const;
    // Divides by the length when it exceeds 0.0001 (else leaves the vector); returns the length.
    float Normalize();
    // Direction angle in [0, 2pi) of the normalised vector; (0, 0) gives pi/2.
    float Angle();
};

// A 3-D vector, with the same conventions as kvVec2.
struct kvVec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    kvVec3() = default;
    kvVec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    void Set(float ax, float ay, float az) { x = ax; y = ay; z = az; }
    // this = a - b
    void Subtract(const kvVec3& a, const kvVec3& b) { x = a.x - b.x; y = a.y - b.y; z = a.z - b.z; }
    // this = v * s + w
    void MulAdd(const kvVec3& v, float s, const kvVec3& w) {
        x = v.x * s + w.x; y = v.y * s + w.y; z = v.z * s + w.z;
    }
    float Length() const;
    // Scales to length 1 and returns the former length. Tiny vectors are rescaled by their
    // largest component first so that they stay accurate; a vector with no component above
    // 1e-10 is left as it is and gives 0.
    float Normalize();
};

// Truncates toward zero like a cast, but holds values beyond +-2^30 there and gives 0 for
// NaN: coordinates computed from layout values must not overflow an int.
inline int TruncateToInt(double v) {
    if (!(v > -1073741824.0))
        return v != v ? 0 : -1073741824;
    return v > 1073741824.0 ? 1073741824 : int(v);
}

// acos of c clamped to [-1, 1]; 2pi less that when s < 0.
float AngleFromCosine(float c, float s);
// The angle wrapped into (-pi, pi].
float WrapAngle(float a);
// out = (1-t)^3 p0 + 3(1-t)^2 t p1 + 3(1-t) t^2 p2 + t^3 p3.
void CubicBezier(kvVec3* out, const kvVec3& p0, const kvVec3& p1, const kvVec3& p2, const kvVec3& p3, float t);
inline kvVec3 CubicBezier(const kvVec3& p0, const kvVec3& p1, const kvVec3& p2, const kvVec3& p3, float t) {
    kvVec3 out;
    CubicBezier(&out, p0, p1, p2, p3, t);
    return out;
}
// The crossing point of segments a0-a1 and b0-b1 (end points count); false when they are
// parallel (|determinant| <= 0.0001) or do not meet.
bool SegmentIntersection(const kvVec2& a0, const kvVec2& a1, const kvVec2& b0, const kvVec2& b1, kvVec2* out);
// The closest points of two segments (parameters clamped to [0, 1]) and their distance.
// Parallel segments take b0 and its projection onto the line of A.
float ClosestPointsOfSegments(const kvVec2& a0, const kvVec2& a1, const kvVec2& b0, const kvVec2& b1, kvVec2* onA,
                              kvVec2* onB);
// Roots of a x^2 + b x + c: x1 = (sqrt(d) - b) / 2a, x2 = (-b - sqrt(d)) / 2a; false when
// d < 0 or |2a| <= 1e-6.
bool SolveQuadratic(float a, float b, float c, float* x1, float* x2);

// Easing curves: start + change * f(t / duration), not clamped; each gives 0, 0.5 and 1 of
// the change at the start, middle and end.
float EaseSmootherStep(float t, float start, float change, float duration);
float EaseSineInOut(float t, float start, float change, float duration);
float EaseQuinticInOut(float t, float start, float change, float duration);

// A one-dimensional spring, critically damped after SetStiffness, used for hover effects.
struct DampedSpring {
    float m_fStiffness = 1.0f;
    float m_fDamping = 2.0f;
    float m_fValue = 0.0f;
    float m_fTarget = 0.0f;
    float m_fVelocity = 0.0f;
    float m_fRestDistance = 0.001f;
    float m_fRestVelocity = 1e10f;
    bool m_bSnapOnCrossing = true;

    DampedSpring() = default;
    // Stiffness k and damping 2 sqrt(k).
    void SetStiffness(float k);
    void SetValue(float v) { m_fValue = v; }
    void SetTarget(float v) { m_fTarget = v; }
    float GetValue() const { return m_fValue; }
    // Advances by dt seconds (capped at 0.1) in sub-steps of at most 0.01 s. At rest it snaps
    // onto the target; with snap on crossing, reaching or passing the target ends the step there.
    void Step(float dt);
};
