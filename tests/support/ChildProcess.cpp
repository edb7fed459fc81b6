#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace vftest {

namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : left > 1000000 ? 1000000 : int(left);
}

Clock::time_point DeadlineIn(double seconds) {
    return Clock::now() + std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0));
}

} // namespace

std::string ChildExit::Describe() const {
    if (timedOut)
        return "timed out";
    if (exited)
        return "exit " + std::to_string(exitCode);
    return "signal " + std::to_string(signal);
}

ChildProcess::~ChildProcess() {
    if (m_iPid > 0) {
        kill(m_iPid, SIGKILL);
        int status = 0;
        waitpid(m_iPid, &status, 0);
    }
    if (m_iOutput >= 0)
        close(m_iOutput);
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& args, const Env& env,
                         bool onTerminal) {
    int childSide = -1;
    std::string terminalName;
    if (onTerminal) {
        m_iOutput = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_iOutput < 0 || grantpt(m_iOutput) != 0 || unlockpt(m_iOutput) != 0 || ptsname(m_iOutput) == nullptr)
            return false;
        terminalName = ptsname(m_iOutput);
    } else {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return false;
        m_iOutput = fds[0];
        childSide = fds[1];
    }
    // Everything the child needs is prepared before fork: after it only async-signal-safe
    // calls are allowed.
    std::vector<std::string> argStore{program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool changed = false;
        for (const auto& change : env)
            if (entry.compare(0, change.first.size() + 1, change.first + "=") == 0)
                changed = true;
        if (!changed)
            envStore.push_back(entry);
    }
    for (const auto& change : env)
        if (change.second != nullptr)
            envStore.push_back(change.first + "=" + change.second);
    std::vector<char*> envp;
    for (std::string& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    m_iPid = fork();
    if (m_iPid < 0)
        return false;
    if (m_iPid == 0) {
        if (onTerminal) {
            setsid();
            childSide = open(terminalName.c_str(), O_RDWR);
            if (childSide < 0)
                _exit(126);
        }
        dup2(childSide, STDOUT_FILENO);
        dup2(childSide, STDERR_FILENO);
        const int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0)
            dup2(devNull, STDIN_FILENO);
        // The test runner's own handling of these signals must not be inherited.
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    if (childSide >= 0)
        close(childSide);
    m_bOutputOpen = true;
    return true;
}

bool ChildProcess::ReadSome(int waitMs) {
    if (!m_bOutputOpen)
        return false;
    pollfd p{m_iOutput, POLLIN, 0};
    const int ready = poll(&p, 1, waitMs);
    if (ready <= 0)
        return ready == 0 || errno == EINTR;
    char buffer[4096];
    const ssize_t got = read(m_iOutput, buffer, sizeof buffer);
    if (got > 0) {
        m_strOutput.append(buffer, size_t(got));
        return true;
    }
    if (got < 0 && errno == EINTR)
        return true;
    // End of the pipe, or EIO once the terminal's last user has gone.
    m_bOutputOpen = false;
    return false;
}

bool ChildProcess::WaitForOutput(const std::string& text, double seconds) {
    return WaitForOutputWhere([&](const std::string& out) { return out.find(text) != std::string::npos; }, seconds);
}

bool ChildProcess::WaitForOutputWhere(const std::function<bool(const std::string&)>& condition, double seconds) {
    const Clock::time_point deadline = DeadlineIn(seconds);
    while (!condition(m_strOutput)) {
        const int left = MillisecondsLeft(deadline);
        if (left == 0 || !ReadSome(left))
            return condition(m_strOutput);
    }
    return true;
}

void ChildProcess::Signal(int signalNumber) {
    if (m_iPid > 0)
        kill(m_iPid, signalNumber);
}

bool ChildProcess::Reap(ChildExit* out, bool block) {
    int status = 0;
    const pid_t done = waitpid(m_iPid, &status, block ? 0 : WNOHANG);
    if (done != m_iPid)
        return false;
    m_iPid = -1;
    out->exited = WIFEXITED(status);
    out->exitCode = out->exited ? WEXITSTATUS(status) : -1;
    out->signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return true;
}

ChildExit ChildProcess::Wait(double seconds) {
    ChildExit result;
    if (m_iPid <= 0)
        return result;
    const Clock::time_point deadline = DeadlineIn(seconds);
    // The output ends when the child (and whatever inherited its output) has gone; until
    // then each read waits for output or the deadline.
    while (m_bOutputOpen && MillisecondsLeft(deadline) > 0)
        ReadSome(MillisecondsLeft(deadline));
    // Output still open at the deadline: the child runs on, or left a process behind that
    // holds its output; either way it did not end.
    if (m_bOutputOpen) {
        result.timedOut = true;
        kill(m_iPid, SIGKILL);
        Reap(&result, true);
        return result;
    }
    // Its output closed early (or it handed it on): wait for the exit itself, in short
    // rounds so that the deadline holds.
    while (!Reap(&result, false)) {
        if (MillisecondsLeft(deadline) == 0) {
            kill(m_iPid, SIGKILL);
            Reap(&result, true);
            result.timedOut = true;
            return result;
        }
        poll(nullptr, 0, 10);
    }
    return result;
}

} // namespace vftest
