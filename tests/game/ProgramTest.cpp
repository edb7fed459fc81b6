// The built program "vesperfell" as a user starts it, seen from outside: how it ends when
// there is no display, when Ctrl+C or SIGTERM come, and where a fatal error is reported.
// The display is an Xvfb server of the test's own (the tests that need one are skipped on a
// machine without Xvfb); every wait is bounded by a generous deadline.

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using vftest::ChildExit;
using vftest::ChildProcess;

const char* const kProgram = VF_GAME_DIR "/vesperfell";
const char* const kXvfb = "/usr/bin/Xvfb";
constexpr double kDeadline = 60;

// An X server for one test; it picks a free display number and tells it on its output.
class XvfbDisplay {
public:
    bool Start() {
        if (access(kXvfb, X_OK) != 0)
            return false;
        if (!m_Server.Start(kXvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"}))
            return false;
        // The number arrives as a line of digits (among the server's other lines) once it
        // accepts clients.
        const bool ready = m_Server.WaitForOutputWhere([this](const std::string& out) { return FindNumber(out); },
                                                       kDeadline);
        if (!ready)
            m_strProblem = m_Server.Output();
        return ready;
    }
    const std::string& Problem() const { return m_strProblem; }
    ~XvfbDisplay() {
        m_Server.Signal(SIGTERM);
        m_Server.Wait(kDeadline);
    }
    const std::string& Name() const { return m_strName; }

private:
    bool FindNumber(const std::string& out) {
        size_t start = 0;
        for (size_t end = out.find('\n'); end != std::string::npos; end = out.find('\n', start)) {
            const std::string line = out.substr(start, end - start);
            if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) {
                m_strName = ":" + line;
                return true;
            }
            start = end + 1;
        }
        return false;
    }

    ChildProcess m_Server;
    std::string m_strName;
    std::string m_strProblem;
};

// The environment of a player's desktop session on that display (none: no display at all),
// with a profile folder of the test's own.
ChildProcess::Env DesktopEnv(const char* display, const vftest::TempFolder& profile) {
    // On a real display SDL loads and unloads the window system's drivers, and what those
    // keep is reported from a library already gone, beyond any suppression by name; the
    // sanitized build's leak check of the game's own memory is the in-process tests' part.
    static const std::string sanitizer = [] {
        const char* given = std::getenv("ASAN_OPTIONS");
        return std::string(given != nullptr ? given : "") + ":detect_leaks=0";
    }();
    return {{"DISPLAY", display},
            {"WAYLAND_DISPLAY", nullptr},
            {"SDL_VIDEODRIVER", nullptr},
            {"VF_HEADLESS", nullptr},
            {"SDL_AUDIODRIVER", "dummy"},
            {"XDG_DATA_HOME", profile.Path().c_str()},
            {"ASAN_OPTIONS", display != nullptr ? sanitizer.c_str() : std::getenv("ASAN_OPTIONS")}};
}

#define START_XVFB(display)                                                                    \
    XvfbDisplay display;                                                                       \
    if (!display.Start())                                                                      \
        GTEST_SKIP() << "no Xvfb server could be started (" << kXvfb << "): " << display.Problem();

TEST(Program, WithoutADisplayItSaysSoAndFails) {
    vftest::TempFolder profile;
    ChildProcess game;
    ASSERT_TRUE(game.Start(kProgram, {}, DesktopEnv(nullptr, profile)));
    const ChildExit end = game.Wait(kDeadline);
    ASSERT_FALSE(end.timedOut) << "it ran on without a window\n" << game.Output();
    EXPECT_TRUE(end.exited && end.exitCode != 0) << end.Describe();
    EXPECT_NE(game.Output().find("Unable to create the main window"), std::string::npos) << game.Output();
    EXPECT_NE(game.Output().find("xvfb-run"), std::string::npos) << game.Output();
}

TEST(Program, CtrlCAndSigtermEndTheRunningGameWithTheirExitCodes) {
    START_XVFB(display);
    for (int signalNumber : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signalNumber);
        vftest::TempFolder profile;
        ChildProcess game;
        ASSERT_TRUE(game.Start(kProgram, {}, DesktopEnv(display.Name().c_str(), profile)));
        ASSERT_TRUE(game.WaitForOutput("GameApp: state STATE_NONE -> STATE_INIT", kDeadline)) << game.Output();
        game.Signal(signalNumber);
        const ChildExit end = game.Wait(kDeadline);
        ASSERT_FALSE(end.timedOut) << game.Output();
        EXPECT_TRUE(end.exited) << end.Describe() << ": the game should have closed in order";
        EXPECT_EQ(end.exitCode, 128 + signalNumber) << end.Describe();
    }
}

TEST(Program, AFatalErrorBoxGivesWayToCtrlCAndSigterm) {
    START_XVFB(display);
    for (int signalNumber : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signalNumber);
        vftest::TempFolder profile;
        ChildProcess game;
        // Stderr is a pipe, as from a desktop launcher: the report also waits in a box.
        ASSERT_TRUE(game.Start(kProgram, {"-bogus"}, DesktopEnv(display.Name().c_str(), profile)));
        ASSERT_TRUE(game.WaitForOutput("Invalid command line parameter: -bogus", kDeadline)) << game.Output();
        ASSERT_TRUE(game.WaitForOutput("waits in a message box", kDeadline)) << game.Output();
        game.Signal(signalNumber);
        const ChildExit end = game.Wait(kDeadline);
        ASSERT_FALSE(end.timedOut) << "the box held the program";
        EXPECT_TRUE(end.signal != 0 || end.exitCode != 0) << end.Describe();
    }
}

TEST(Program, FromATerminalAFatalErrorGoesToStderrAloneAndTheProgramEnds) {
    START_XVFB(display);
    vftest::TempFolder profile;
    ChildProcess game;
    ASSERT_TRUE(game.Start(kProgram, {"-bogus"}, DesktopEnv(display.Name().c_str(), profile), true));
    const ChildExit end = game.Wait(kDeadline);
    ASSERT_FALSE(end.timedOut) << "it waited in a message box\n" << game.Output();
    EXPECT_TRUE(end.exited) << end.Describe();
    EXPECT_EQ(end.exitCode, 1);
    EXPECT_NE(game.Output().find("Invalid command line parameter: -bogus"), std::string::npos) << game.Output();
    EXPECT_EQ(game.Output().find("message box"), std::string::npos) << game.Output();
}

} // namespace
