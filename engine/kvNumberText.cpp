#include "engine/kvNumberText.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {
template <class T>
std::string StreamText(T value) {
    std::ostringstream s;
    s << value;
    return s.str();
}
} // namespace

std::string IntToString(int value) { return StreamText(value); }
std::string UIntToString(unsigned int value) { return StreamText(value); }
std::string FloatToString(float value) { return StreamText(value); }

std::string CStrToString(const char* text) {
    return text ? std::string(text) : std::string();
}

void SwapFloats(float* a, float* b) {
    const float t = *a;
    *a = *b;
    *b = t;
}

char* DuplicateCString(const char* s) {
    if (!s)
        return nullptr;
    const size_t n = std::strlen(s) + 1;
    char* copy = new char[n];
    std::memcpy(copy, s, n);
    return copy;
}

bool CompareSubstring(const std::string& text, size_t offset, const std::string& other) {
    return offset <= text.size() && text.compare(offset, other.size(), other) == 0;
}

bool EndsWith(const std::string& suffix, const std::string& text) {
    return text.size() > suffix.size() && CompareSubstring(text, text.size() - suffix.size(), suffix);
}

namespace {
std::string& UserLocaleName() {
    static std::string name;
    return name;
}
} // namespace

void SetUserLocale() {
    // The language part of the first locale variable set ("de_DE.UTF-8" gives "de").
    const char* vars[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    std::string lang;
    for (const char* var : vars) {
        const char* v = std::getenv(var);
        if (v && *v) {
            lang = v;
            break;
        }
    }
    const size_t cut = lang.find_first_of("_.@");
    if (cut != std::string::npos)
        lang.resize(cut);
    if (lang.size() > 256)
        lang.resize(256);
    for (char& ch : lang)
        if (ch >= 'A' && ch <= 'Z')
            ch = char(ch - 'A' + 'a');
    UserLocaleName() = lang;
}

const std::string& GetUserLocaleName() {
    return UserLocaleName();
}
