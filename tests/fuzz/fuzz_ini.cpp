// Players edit "game.ini" and their settings file by hand: reading any bytes as an ini file
// must not crash or trip a sanitizer, and a key written into any such file must read back as
// written while the file's other lines stay as they were.
//
// Input: a section, a key and a value to write (each a length-prefixed piece of the input),
// then the file's text.

#include "platform/AsciiCase.h"
#include "platform/DiskFiles.h"
#include "platform/IniFile.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

std::string gFolder;

void RemoveFolder() {
    ::unlink((gFolder + "/settings.ini").c_str());
    ::rmdir(gFolder.c_str());
}

// A folder in memory where there is one (writes there cost nothing), else under /tmp.
const std::string& IniPath() {
    static const std::string path = [] {
        char shm[] = "/dev/shm/vf_fuzz_ini.XXXXXX";
        char tmp[] = "/tmp/vf_fuzz_ini.XXXXXX";
        const char* made = ::mkdtemp(shm);
        if (made == nullptr)
            made = ::mkdtemp(tmp);
        if (made == nullptr)
            std::abort();
        gFolder = made;
        std::atexit(RemoveFolder);
        return gFolder + "/settings.ini";
    }();
    return path;
}

// Without outer blanks and tabs, as the reader takes keys, sections and values.
std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    return s.substr(i);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = IniPath();
    FuzzedDataProvider in(data, size);
    const std::string section = in.ConsumeRandomLengthString(24);
    const std::string key = in.ConsumeRandomLengthString(24);
    const std::string value = in.ConsumeRandomLengthString(48);
    const std::string text = in.ConsumeRemainingBytesAsString();
    if (!vf::WriteFileReplacing(path, text))
        return 0;

    // What the game reads at start-up, and the pieces of the input.
    Sexy::IniReadInt(path, "Game", "Language", 0);
    Sexy::IniReadInt(path, "Game", "Windowed", 0);
    const std::string otherBefore = Sexy::IniReadString(path, "Developer", "Profile1", "\x01missing");
    const std::string before = Sexy::IniReadString(path, section, key, "\x01missing");
    Sexy::IniReadInt(path, section, key, -7);

    if (Sexy::IniWriteString(path, section, key, value)) {
        // The reader trims the value and drops one pair of matching outer quotes.
        std::string expected = Trimmed(value);
        if (expected.size() >= 2 && (expected[0] == '"' || expected[0] == '\'') && expected.back() == expected[0])
            expected = expected.substr(1, expected.size() - 2);
        if (Sexy::IniReadString(path, section, key, "\x01missing") != expected)
            std::abort();
        // Another key of the file reads as before.
        const bool sameKey = Sexy::EqualsNoCaseAscii(Trimmed(section), "Developer") &&
                             Sexy::EqualsNoCaseAscii(Trimmed(key), "Profile1");
        if (!sameKey && Sexy::IniReadString(path, "Developer", "Profile1", "\x01missing") != otherBefore)
            std::abort();
    } else if (Sexy::IniReadString(path, section, key, "\x01missing") != before) {
        std::abort();   // a refused write changed the file
    }
    return 0;
}
