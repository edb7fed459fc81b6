#pragma once
// Runs a program as a child process for a test that must see the process from outside: its
// exit code, the signal that ended it, what it wrote. Every wait is bounded by a deadline
// the test gives; a child still running at its deadline is killed and reported as such.
//
//   vftest::ChildProcess child;
//   ASSERT_TRUE(child.Start(VF_GAME_DIR "/vesperfell", {"-bogus"}, {{"DISPLAY", nullptr}}));
//   ASSERT_TRUE(child.WaitForOutput("Invalid command line", 60));
//   child.Signal(SIGTERM);
//   vftest::ChildExit end = child.Wait(60);

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vftest {

// How a child ended.
struct ChildExit {
    bool timedOut = false;   // still running at the deadline, or its output still held open by a
                             // process it left behind (the child is then killed)
    bool exited = false;     // ended by returning or exit(): exitCode holds the code
    int exitCode = -1;
    int signal = 0;          // ended by this signal
    // A short description for failure messages ("exit 1", "signal 15", "timed out").
    std::string Describe() const;
};

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();   // kills a child still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Environment changes: a name with a value sets it, with null removes it.
    using Env = std::vector<std::pair<std::string, const char*>>;
    // Starts the program with the arguments (no program name) and the environment changed;
    // stdout and stderr both go to one pipe, or with onTerminal to a pseudo-terminal (the
    // child then also gets a session of its own). False when it could not be started.
    bool Start(const std::string& program, const std::vector<std::string>& args, const Env& env = {},
               bool onTerminal = false);
    // Reads the output until it holds the text; false when the deadline (seconds from now)
    // passes or the output ends first.
    bool WaitForOutput(const std::string& text, double seconds);
    // The same for any condition on the output read so far.
    bool WaitForOutputWhere(const std::function<bool(const std::string&)>& condition, double seconds);
    // Everything read so far.
    const std::string& Output() const { return m_strOutput; }
    void Signal(int signalNumber);
    // Waits for the end, reading the output until it closes; kills the child at the deadline.
    ChildExit Wait(double seconds);

private:
    // Reads what is there within the wait (milliseconds); false at the end of the output.
    bool ReadSome(int waitMs);
    bool Reap(ChildExit* out, bool block);

    int m_iPid = -1;
    int m_iOutput = -1;      // our end of the pipe or the terminal's master side
    bool m_bOutputOpen = false;
    std::string m_strOutput;
};

} // namespace vftest
