#pragma once
// Letter case as the game's names use it: only ASCII letters have case (names are compared
// upper-cased; bytes of other scripts compare as they are).

#include <string>

namespace Sexy {

inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

inline bool EqualsNoCaseAscii(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i]))
            return false;
    return true;
}

} // namespace Sexy
