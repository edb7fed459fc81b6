/*
 * Sends debug text to one shared sink or, without one, to stderr, holding a mutex for the whole
 * write so that two texts cannot interleave.
 */
#include "platform/Debug.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace Sexy {

namespace {
// The sound thread logs too, so the sink is guarded.
std::mutex gSinkMutex;
DebugSink gSink;
} // namespace

void OutputDebugText(const std::string& text) {
    std::lock_guard<std::mutex> lock(gSinkMutex);
    if (gSink) {
        gSink(text);
    } else {
        std::fwrite(text.data(), 1, text.size(), stderr);
    }
}

void OutputDebugFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // This pass only measures. It works on a copy because vsnprintf uses up its va_list, and the
    // second pass still needs args.
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed > 0) {
        std::vector<char> buffer(size_t(needed) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        OutputDebugText(std::string(buffer.data(), size_t(needed)));
    }
    va_end(args);
}

DebugSink SetDebugSink(DebugSink sink) {
    std::lock_guard<std::mutex> lock(gSinkMutex);
    DebugSink previous = std::move(gSink);
    gSink = std::move(sink);
    return previous;
}

bool DebugOutputIsStderr() {
    std::lock_guard<std::mutex> lock(gSinkMutex);
    return !gSink;
}

DebugCapture::DebugCapture() {
    // The sink holds this object's address, so the object must stay in place until its destructor
    // restores the previous sink; nested captures must end in reverse order.
    mPrevious = SetDebugSink([this](const std::string& s) { mText += s; });
}

DebugCapture::~DebugCapture() {
    SetDebugSink(std::move(mPrevious));
}

} // namespace Sexy
