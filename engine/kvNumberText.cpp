/*
 * Turns numbers into text without building streams and offers small string helpers for null,
 * bounds and suffix checks. Nothing is shared between calls except one language name, which
 * SetUserLocale writes and GetUserLocaleName hands out by reference, so a later SetUserLocale
 * changes what an earlier caller holds.
 */
#include "engine/kvNumberText.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {
// The text a default-formatted stream writes: plain decimal for the integers, six significant
// digits ("%g") for the floats, written without building a stream.
template <class T>
std::string NumberText(T value) {
    char buf[32];
    // No terminating zero is written, so the length comes from the returned end pointer.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}
} // namespace

std::string IntToString(int value) { return NumberText(value); }
std::string UIntToString(unsigned int value) { return NumberText(value); }
std::string FloatToString(float value) {
    char buf[32];
    // Six significant digits, trailing zeros dropped: 0.1234567 gives "0.123457" and 2 gives "2".
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
    return std::string(buf, r.ptr);
}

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
    // The offset is tested first because compare throws when it lies past the end.
    return offset <= text.size() && text.compare(offset, other.size(), other) == 0;
}

bool EndsWith(const std::string& suffix, const std::string& text) {
    // The strict length test also keeps the unsigned subtraction from wrapping.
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
    // With nothing set, lang stays empty and so does the stored name.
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
