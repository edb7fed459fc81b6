/*
 * Checks the small system services: clock, debug output, random numbers and folders. All of them
 * keep process-wide state, such as the installed clock, the debug sink, the shared random
 * sequence, the folder overrides and the environment. Each test that replaces a clock, a sink, a
 * folder or a variable therefore puts it back, by a scope object or by hand, so that the next one
 * starts from the defaults.
 */
#include "platform/Clock.h"
#include "platform/Debug.h"
#include "platform/Folders.h"
#include "platform/Random.h"
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace Sexy;

namespace {

// Installs a fake clock for the test's lifetime.
struct FakeClockScope {
    FakeClock clock;
    FakeClockScope() { SetClock(&clock); }
    // Null brings the system clock back. This runs before the clock member is destroyed, so the
    // installed pointer never outlives it.
    ~FakeClockScope() { SetClock(nullptr); }
};

// Sets (or, with nullopt, clears) an environment variable, restoring it afterwards.
class EnvScope {
public:
    // An empty value is not the same as nullopt: the first sets the variable to nothing, the
    // second removes it.
    EnvScope(const char* name, std::optional<std::string> value) : mName(name) {
        // The old text is copied, because the pointer from getenv may no longer hold once the
        // variable is changed.
        if (const char* old = std::getenv(name))
            mOld = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvScope() {
        if (mOld)
            ::setenv(mName, mOld->c_str(), 1);
        else
            ::unsetenv(mName);
    }

private:
    // Only the pointer is kept, so the name has to outlive the scope; the tests pass literals.
    const char* mName;
    std::optional<std::string> mOld;
};

} // namespace

TEST(Clock, InstalledFakeClockDrivesEveryTimeRead) {
    FakeClockScope fake;
    fake.clock.SetMicros(1500);
    EXPECT_EQ(GetPerformanceCounter(), 1500);
    EXPECT_EQ(GetPerformanceFrequency(), 1000000);
    // Ticks are whole milliseconds, rounded down: 1500 microseconds give 1.
    EXPECT_EQ(GetTickCount(), 1u);
    fake.clock.AdvanceMs(10);
    fake.clock.AdvanceSeconds(0.25);
    fake.clock.AdvanceMicros(3);
    EXPECT_EQ(GetPerformanceCounter(), 1500 + 10000 + 250000 + 3);
    // The counter stands at 261503 microseconds, which is 261 whole milliseconds.
    EXPECT_EQ(GetTickCount(), 261u);
}

TEST(Clock, TickCountWrapsAtThirtyTwoBits) {
    FakeClockScope fake;
    // This is 2^32 + 5 milliseconds, written in microseconds; the low 32 bits hold 5.
    fake.clock.SetMicros((int64_t(1) << 32) * 1000 + 5000);
    EXPECT_EQ(GetTickCount(), 5u);
}

TEST(Clock, RemovingTheFakeRestoresTheSystemClock) {
    {
        FakeClockScope fake;
        EXPECT_EQ(&GetClock(), &fake.clock);
    }
    EXPECT_NE(dynamic_cast<SystemClock*>(&GetClock()), nullptr);
    const int64_t first = GetPerformanceCounter();
    // Equal is accepted, since two reads can fall within the same microsecond.
    EXPECT_GE(GetPerformanceCounter(), first);
}

TEST(DebugOutput, CaptureCollectsFormattedTextAndRestoresThePreviousSink) {
    std::string outer;
    const DebugSink previous = SetDebugSink([&outer](const std::string& s) { outer += s; });
    {
        DebugCapture capture;
        OutputDebugFormat("Actor %s has now Action %d\n", "Crow", 7);
        OutputDebugText("plain");
        EXPECT_EQ(capture.Text(), "Actor Crow has now Action 7\nplain");
        EXPECT_TRUE(capture.Contains("Crow"));
    }
    // The capture has ended, so this goes to the outer sink. That outer holds nothing else shows
    // that the capture did not pass its text on.
    OutputDebugText("after");
    // The outer sink refers to a local string and must be removed before the test returns.
    SetDebugSink(previous);
    EXPECT_EQ(outer, "after");
}

TEST(DebugOutput, LongTextIsNotCut) {
    DebugCapture capture;
    const std::string longText(5000, 'x');
    // The bar comes after the 5000 characters, so it would be missing if the text were cut
    // anywhere.
    OutputDebugFormat("%s|", longText.c_str());
    EXPECT_EQ(capture.Text(), longText + "|");
}

TEST(Random, SharedValuesStayWithinRandMax) {
    // A fixed seed makes the range check below give the same answer on every run.
    SRand(12345);
    bool sawHigh = false;
    bool sawLow = false;
    for (int i = 0; i < 20000; ++i) {
        const int v = Rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, VF_RAND_MAX);
        sawHigh = sawHigh || v > 30000;
        sawLow = sawLow || v < 2000;
    }
    EXPECT_TRUE(sawHigh && sawLow) << "values do not cover the range";
}

TEST(Random, SeedReproducesItsSequenceAndOtherSeedsDiffer) {
    auto sequence = [](unsigned seed) {
        SRand(seed);
        std::vector<int> values;
        for (int i = 0; i < 64; ++i)
            values.push_back(Rand());
        return values;
    };
    EXPECT_EQ(sequence(7), sequence(7));
    EXPECT_NE(sequence(7), sequence(8));

    // A generator of its own, given the same seed, must yield the same numbers as the shared one,
    // so both have to use the same method.
    RandomGenerator own(7);
    std::vector<int> fromOwn;
    for (int i = 0; i < 64; ++i)
        fromOwn.push_back(own.Next());
    EXPECT_EQ(fromOwn, sequence(7));
}

TEST(Random, OwnGeneratorLeavesTheSharedSequenceAlone) {
    SRand(99);
    const int first = Rand();
    // Seeding again puts the shared sequence back to its start. If the other generator drew from
    // it, the next Rand would be a later number than first.
    SRand(99);
    RandomGenerator other(5);
    other.Next();
    other.Next();
    EXPECT_EQ(Rand(), first);
}

TEST(Folders, OverridesReplaceBothRootsAndEmptyRestoresTheDefault) {
    vftest::TempFolder temp;
    const std::string defaultProgram = GetProgramFolder();
    SetProgramFolder(temp.Path() + "/game/");
    // The trailing slash is dropped, so callers can add "/name" without doubling it.
    EXPECT_EQ(GetProgramFolder(), temp.Path() + "/game");
    SetProgramFolder("");
    EXPECT_EQ(GetProgramFolder(), defaultProgram);

    SetUserDataFolder(temp.Path() + "/user");
    EXPECT_EQ(GetUserDataFolder(), temp.Path() + "/user");
    // The user folder did not exist before, so the folder code has created it by now.
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() + "/user"));
    SetUserDataFolder("");
}

TEST(Folders, ProgramFolderIsTheRunningProgramsFolder) {
    // Relies on the test program being called test_platform; renaming it breaks this test.
    EXPECT_TRUE(std::filesystem::exists(GetProgramFolder() + "/test_platform"));
}

TEST(Folders, UserDataFolderFollowsTheXdgRule) {
    vftest::TempFolder temp;
    // HOME points into the temporary folder for all rows, so the fallback creates nothing in the
    // real home folder.
    EnvScope home("HOME", temp.Path() + "/home");
    struct Case {
        const char* name;
        std::optional<std::string> xdg;
        std::string expected;
    };
    const Case cases[] = {
        {"absolute XDG_DATA_HOME is used", temp.Path() + "/xdg", temp.Path() + "/xdg/Larkspire/Vesperfell"},
        {"trailing slash is dropped", temp.Path() + "/xdg/", temp.Path() + "/xdg/Larkspire/Vesperfell"},
        {"unset falls back to HOME", std::nullopt, temp.Path() + "/home/.local/share/Larkspire/Vesperfell"},
        {"empty falls back to HOME", std::string(), temp.Path() + "/home/.local/share/Larkspire/Vesperfell"},
        {"relative is ignored", std::string("rel/xdg"), temp.Path() + "/home/.local/share/Larkspire/Vesperfell"},
    };
    for (const Case& c : cases) {
        // Lives for one row and restores the variable before the next row sets its own.
        EnvScope xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(GetUserDataFolder(), c.expected) << c.name;
        EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << c.name;
    }
}
