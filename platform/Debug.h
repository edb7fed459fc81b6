#pragma once
// The debug output: formatted diagnostics that read like the story of a session. They go
// to stderr unless a sink is installed (tests capture them).

#include <functional>
#include <string>

namespace Sexy {

// printf-style debug print.
void OutputDebugFormat(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// Writes a text unchanged.
void OutputDebugText(const std::string& text);

using DebugSink = std::function<void(const std::string&)>;
// Installs a sink for every debug text (empty restores stderr). Returns the previous sink.
// Sinks run under the output's lock, so a sink must not write debug output itself.
DebugSink SetDebugSink(DebugSink sink);
// True while no sink is installed, so that the debug output is stderr itself.
bool DebugOutputIsStderr();

// Collects the debug output for as long as it lives (tests).
class DebugCapture {
public:
    DebugCapture();
    ~DebugCapture();
    const std::string& Text() const { return mText; }
    bool Contains(const std::string& s) const { return mText.find(s) != std::string::npos; }
    void Clear() { mText.clear(); }

private:
    std::string mText;
    DebugSink mPrevious;
};

} // namespace Sexy
