/*
 * Pins down the numeric results of the engine's math helpers with hand-worked values. The clock
 * tests run on a fake clock that moves only when a test advances it, so pausing can be checked
 * exactly. The random test reseeds the shared generator to replay its sequence. The rest call
 * vector, curve, segment, quadratic, easing and spring code directly, with tables where one
 * function has several edge cases, and compare floats within small tolerances unless a value must
 * be exact.
 */
#include "engine/kvMath.h"

#include "platform/Clock.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class GameClockTest : public ::testing::Test {
protected:
    // The fake goes in before the game clock is started, so that game time is counted on the clock
    // the tests advance.
    void SetUp() override {
        Sexy::SetClock(&m_Clock);
        StartGameClock();
    }
    // m_Clock dies with the fixture, so the global pointer to it is dropped first and cannot
    // dangle.
    void TearDown() override { Sexy::SetClock(nullptr); }
    Sexy::FakeClock m_Clock;
};

TEST_F(GameClockTest, PauseFreezesGameTimeAndResumeContinuesFromIt) {
    m_Clock.AdvanceSeconds(12.5);
    SetGamePaused(true);
    m_Clock.AdvanceSeconds(3.0);
    EXPECT_FLOAT_EQ(GetGameTime(), 12.5f);
    EXPECT_NEAR(GetPreciseTime(), 15.5, 1e-9);
    EXPECT_TRUE(IsGamePaused());
    SetGamePaused(false);
    // The clock stands at 15.5 here, and the 3.0 seconds spent paused are taken off, which gives
    // 12.5 with no jump.
    EXPECT_NEAR(GetGameTime(), 12.5f, 1e-4);
    m_Clock.AdvanceSeconds(1.0);
    EXPECT_NEAR(GetGameTime(), 13.5f, 1e-4);
}

TEST_F(GameClockTest, RepeatedPauseOrResumeChangesNothing) {
    m_Clock.AdvanceSeconds(2.0);
    SetGamePaused(true);
    m_Clock.AdvanceSeconds(1.0);
    SetGamePaused(true);   // must not move the frozen time or the pause start
    m_Clock.AdvanceSeconds(1.0);
    SetGamePaused(false);
    SetGamePaused(false);  // must not count the pause twice
    // The clock stands at 4.0 and the pause ran from 2.0. Restarting it at the second call would
    // give 3.0, and subtracting it twice would give 0.0.
    EXPECT_NEAR(GetGameTime(), 2.0f, 1e-4);
    m_Clock.AdvanceSeconds(0.5);
    EXPECT_NEAR(GetGameTime(), 2.5f, 1e-4);
    EXPECT_FALSE(IsGamePaused());
}

TEST(RandomFloatTest, IsTheSharedGeneratorScaledToUnitRange) {
    Sexy::SRand(7);
    const int a = Sexy::Rand(), b = Sexy::Rand();
    // The same seed replays the same draws, so RandomFloat must use up exactly one Rand value per
    // call to match a and then b.
    Sexy::SRand(7);
    EXPECT_FLOAT_EQ(RandomFloat(), float(a) / 32767.0f);
    EXPECT_FLOAT_EQ(RandomFloat(), float(b) / 32767.0f);
    for (int i = 0; i < 1000; ++i) {
        const float f = RandomFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
}

TEST(AngleTest, WrapAngleAndVectorAngle) {
    struct Case { const char* what; float value; float expected; };
    // Results lie within half a turn of zero: 1.5 pi is past pi, so a whole turn comes off and
    // leaves -0.5 pi.
    const Case wraps[] = {
        {"four pi wraps to zero", 4.0f * KV_PI, 0.0f},
        {"minus half pi stays", -KV_PI / 2, -KV_PI / 2},
        {"pi stays pi", KV_PI, KV_PI},
        {"three halves pi becomes minus half pi", 1.5f * KV_PI, -KV_PI / 2},
    };
    for (const Case& c : wraps)
        EXPECT_NEAR(WrapAngle(c.value), c.expected, 1e-5) << c.what;

    struct VecCase { const char* what; kvVec2 v; float expected; };
    // Angle counts from 0 up to a full turn instead, so straight up, with y growing downwards, is
    // 1.5 pi and not -0.5 pi.
    const VecCase angles[] = {
        {"straight up the screen", {0, -1}, KV_TWO_PI - KV_PI / 2},
        {"zero vector gives half pi", {0, 0}, KV_PI / 2},
        {"x axis", {5, 0}, 0.0f},
        {"negative x", {-2, 0}, KV_PI},
    };
    for (VecCase c : angles)
        EXPECT_NEAR(c.v.Angle(), c.expected, 1e-5) << c.what;
}

TEST(VectorTest, NormalizeKeepsTinyVectorsAccurate) {
    // Normalize returns the length from before the division. The squared length here is only
    // 2.5e-7, yet the result must still be accurate.
    kvVec3 tiny(3e-4f, 4e-4f, 0.0f);
    EXPECT_NEAR(tiny.Normalize(), 5e-4f, 1e-9);
    EXPECT_NEAR(tiny.x, 0.6f, 1e-6);
    EXPECT_NEAR(tiny.y, 0.8f, 1e-6);

    kvVec3 zero;
    EXPECT_EQ(zero.Normalize(), 0.0f);
    EXPECT_EQ(zero.x, 0.0f);

    kvVec3 big(0, 3, 4);
    EXPECT_FLOAT_EQ(big.Normalize(), 5.0f);
    EXPECT_FLOAT_EQ(big.z, 0.8f);

    kvVec2 small(1e-5f, 0.0f);
    // The length is still reported, although the vector is not scaled to it.
    EXPECT_NEAR(small.Normalize(), 1e-5f, 1e-10);
    EXPECT_EQ(small.x, 1e-5f);   // too short to divide: left as it is

    kvVec3 out;
    // The scalar multiplies the first vector, not the last: z = 3 * 2 + 1 = 7.
    out.MulAdd(kvVec3(1, 2, 3), 2.0f, kvVec3(1, 1, 1));
    EXPECT_EQ(out.z, 7.0f);
    out.Subtract(kvVec3(1, 2, 3), kvVec3(3, 2, 1));
    EXPECT_EQ(out.x, -2.0f);
}

TEST(BezierTest, PassesThroughEndsAndItsMidpoint) {
    const kvVec3 p0(0, 0, 0), p1(0, 10, 0), p2(10, 10, 0), p3(10, 0, 0);
    const kvVec3 start = CubicBezier(p0, p1, p2, p3, 0.0f);
    const kvVec3 mid = CubicBezier(p0, p1, p2, p3, 0.5f);
    const kvVec3 end = CubicBezier(p0, p1, p2, p3, 1.0f);
    EXPECT_FLOAT_EQ(start.y, 0.0f);
    EXPECT_FLOAT_EQ(mid.x, 5.0f);
    // At t = 0.5 the inner points weigh 3/8 apiece and the ends 1/8, so y = 3.75 + 3.75 = 7.5.
    EXPECT_FLOAT_EQ(mid.y, 7.5f);
    EXPECT_FLOAT_EQ(end.x, 10.0f);
}

TEST(SegmentTest, IntersectionTable) {
    struct Case { const char* what; kvVec2 a0, a1, b0, b1; bool hit; kvVec2 at; };
    const Case cases[] = {
        {"crossing diagonals meet in the middle", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true, {1, 1}},
        {"touching at an end point counts", {0, 0}, {2, 0}, {2, 0}, {2, 5}, true, {2, 0}},
        {"parallel segments never meet", {0, 0}, {2, 0}, {0, 1}, {2, 1}, false, {}},
        {"lines cross outside the segments", {0, 0}, {1, 0}, {5, -1}, {5, 1}, false, {}},
    };
    for (const Case& c : cases) {
        // A start value far from the expected points exposes a hit that is reported without its
        // point being written.
        kvVec2 at(-99, -99);
        EXPECT_EQ(SegmentIntersection(c.a0, c.a1, c.b0, c.b1, &at), c.hit) << c.what;
        if (c.hit) {
            EXPECT_NEAR(at.x, c.at.x, 1e-5) << c.what;
            EXPECT_NEAR(at.y, c.at.y, 1e-5) << c.what;
        }
    }
}

TEST(SegmentTest, ClosestPointsTable) {
    struct Case { const char* what; kvVec2 a0, a1, b0, b1; float distance; kvVec2 onA, onB; };
    // In the clamping row A's line would reach x = 3 at parameter 3. Held to 1, it stops at (1,
    // 0), two units from B. Zero-length segments must not cause a division by zero.
    const Case cases[] = {
        {"crossing segments touch", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 0.0f, {1, 1}, {1, 1}},
        {"parameters are clamped to the ends", {0, 0}, {1, 0}, {3, -1}, {3, 1}, 2.0f, {1, 0}, {3, 0}},
        {"parallel segments project b0 onto A", {0, 0}, {4, 0}, {1, 2}, {3, 2}, 2.0f, {1, 0}, {1, 2}},
        {"two points have no direction and stay finite", {1, 1}, {1, 1}, {4, 5}, {4, 5}, 5.0f, {1, 1}, {4, 5}},
        {"a point B meets A at its nearest point", {0, 0}, {4, 0}, {1, 3}, {1, 3}, 3.0f, {1, 0}, {1, 3}},
        {"a point B beyond A meets A's end", {0, 0}, {4, 0}, {6, 0}, {6, 0}, 2.0f, {4, 0}, {6, 0}},
        {"a point A meets B at its nearest point", {2, 5}, {2, 5}, {0, 1}, {4, 1}, 4.0f, {2, 5}, {2, 1}},
    };
    for (const Case& c : cases) {
        kvVec2 onA, onB;
        EXPECT_NEAR(ClosestPointsOfSegments(c.a0, c.a1, c.b0, c.b1, &onA, &onB), c.distance, 1e-5) << c.what;
        EXPECT_NEAR(onA.x, c.onA.x, 1e-5) << c.what;
        EXPECT_NEAR(onA.y, c.onA.y, 1e-5) << c.what;
        EXPECT_NEAR(onB.x, c.onB.x, 1e-5) << c.what;
        EXPECT_NEAR(onB.y, c.onB.y, 1e-5) << c.what;
    }
}

TEST(QuadraticTest, RootsAndRefusals) {
    float x1 = 0, x2 = 0;
    ASSERT_TRUE(SolveQuadratic(1, -3, 2, &x1, &x2));
    // The larger root comes first; here the discriminant is 9 - 8 = 1.
    EXPECT_FLOAT_EQ(x1, 2.0f);
    EXPECT_FLOAT_EQ(x2, 1.0f);
    EXPECT_FALSE(SolveQuadratic(0, 1, 1, &x1, &x2));   // not a quadratic
    EXPECT_FALSE(SolveQuadratic(1, 0, 1, &x1, &x2));   // no real root
}

TEST(EasingTest, AllCurvesHitStartMiddleAndEnd) {
    using Ease = float (*)(float, float, float, float);
    const Ease curves[] = {EaseSmootherStep, EaseSineInOut, EaseQuinticInOut};
    for (Ease e : curves) {
        // The arguments are time, start value, change and duration. The third is a change and not
        // an end value, so the curve finishes at 10 + 4 = 14.
        EXPECT_NEAR(e(0, 10, 4, 2), 10.0f, 1e-5);
        EXPECT_NEAR(e(1, 10, 4, 2), 12.0f, 1e-5);
        EXPECT_NEAR(e(2, 10, 4, 2), 14.0f, 1e-5);
    }
}

TEST(DampedSpringTest, SnapsWhenCloseAndStepsInCappedSubsteps) {
    DampedSpring close;
    close.SetValue(0.0005f);
    close.Step(0.016f);
    EXPECT_EQ(close.GetValue(), 0.0f);

    // A long step is cut to 0.1 s of 0.01 s sub-steps.
    DampedSpring s;
    s.SetValue(1.0f);
    // Repeats the spring by hand with stiffness 1 and damping 2. Velocity is updated before
    // position, and swapping the two would change the result: the first pass gives -0.01 and then
    // 0.9999.
    float v = 1.0f, vel = 0.0f;
    for (int i = 0; i < 10; ++i) {
        vel += (-1.0f * v - 2.0f * vel) * 0.01f;
        v += vel * 0.01f;
    }
    s.Step(1.0f);
    EXPECT_NEAR(s.GetValue(), v, 1e-5);
    EXPECT_GT(s.GetValue(), 0.0f);

    DampedSpring none;
    none.SetValue(1.0f);
    // A negative step must leave the value alone instead of running the spring backwards.
    none.Step(-1.0f);
    EXPECT_EQ(none.GetValue(), 1.0f);

    DampedSpring stiff;
    stiff.SetStiffness(100000.0f);
    // Setting the stiffness also derives the damping, as twice its square root.
    EXPECT_FLOAT_EQ(stiff.m_fDamping, 2.0f * std::sqrt(100000.0f));
    stiff.SetValue(1.0f);
    // The first 0.01 s takes velocity to -1000 and the value from 1 to -9. Crossing the target
    // ends the motion, where plain integration would swing ever wider.
    stiff.Step(0.1f);   // crosses the target within the first sub-step
    EXPECT_EQ(stiff.GetValue(), 0.0f);
    EXPECT_EQ(stiff.m_fVelocity, 0.0f);
}

} // namespace
