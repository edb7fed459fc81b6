#pragma once
// Ctrl+C (SIGINT) and SIGTERM end the program at any moment, and never with exit code 0, so
// that a script, a CI job or "xvfb-run" always gets it back. While the main loop runs and
// the game can still close as it does when the player closes the window (saving first), the
// first signal asks for that: the loop ends at its next pass and the program exits with
// 128 + the signal's number, as a shell reports a program the signal ended. At any other
// moment (start-up, a fatal-error message box, shutting down), or when a second signal
// comes, the process ends at once by the signal itself.

namespace Sexy {

// Installs the handlers; the program's entry calls it first (before the display starts, so
// that the display library keeps its hands off these signals).
void InstallTerminationSignals();
// Opens or closes the orderly path; the main loop holds it open while it runs.
void SetOrderlyTermination(bool open);
// The signal whose orderly end is pending, or 0.
int PendingTerminationSignal();
// While on, an end at once also ends the child processes of the main thread: the display
// library shows a message box in a process of its own, which would stay on the screen.
void SetEndChildProcessesWithProgram(bool on);
// The exit code for an end by that signal: 128 + its number.
inline int ExitCodeForSignal(int signalNumber) { return 128 + signalNumber; }

} // namespace Sexy
