#include "engine/kvWidget.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Whether the text is a plain decimal ([-]digits[.digits]), which from_chars reads exactly
// as atof does; anything else (spaces, signs, exponents, hex) goes to atof itself.
bool IsPlainDecimal(const std::string& text) {
    size_t i = text[0] == '-' ? 1 : 0;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

} // namespace

bool ParseShortDecimal(const char* text, int* value) {
    const bool negative = *text == '-';
    const char* p = negative ? text + 1 : text;
    int v = 0, digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (++digits > 9)
            return false;
        v = v * 10 + (*p - '0');
    }
    if (!digits)
        return false;
    *value = negative ? -v : v;
    return true;
}

// Values are parsed on every setting, so the usual forms skip strtol; others go to it.
int ParsePropertyInt(const std::string& text) {
    const char* digits = text.c_str() + (text[0] == '-' ? 1 : 0);
    int v = 0;
    // A leading 0 selects octal or hex.
    if (*digits != '0' && ParseShortDecimal(text.c_str(), &v))
        return v;
    // Saturated as a 32-bit strtol would: a number out of range from data must not wrap
    // into a small or negative one.
    const long long wide = std::strtoll(text.c_str(), nullptr, 0);
    if (wide > INT_MAX)
        return INT_MAX;
    if (wide < INT_MIN)
        return INT_MIN;
    return int(wide);
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

unsigned int ParsePropertyColorValue(const std::string& text) {
    // "0x" and at most 8 hex digits, the form colours are written in.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        unsigned int v = 0;
        size_t i = 2;
        for (int d; i < text.size() && i < 11 && (d = HexDigit(text[i])) >= 0; ++i)
            v = v << 4 | unsigned(d);
        if (i > 2 && (i == text.size() || HexDigit(text[i]) < 0))
            return v;
    }
    // As a 32-bit strtoul reads it: a negative number in range is negated in 32 bits
    // ("-1" is opaque white), anything beyond saturates to 0xffffffff.
    const unsigned long long wide = std::strtoull(text.c_str(), nullptr, 0);
    if (wide <= UINT_MAX)
        return static_cast<unsigned int>(wide);
    if (wide > ULLONG_MAX - UINT_MAX)
        return static_cast<unsigned int>(wide);
    return UINT_MAX;
}

namespace {

// A plain decimal of at most 15 digits as a double: the digits and the power of ten are both
// exact, so the one division rounds correctly and gives atof's value. False for other texts.
bool ParseShortPlainDecimal(const std::string& text, double* value) {
    static const double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = text[0] == '-';
    uint64_t digits = 0;
    int count = 0, decimals = -1;
    for (size_t i = negative ? 1 : 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (c < '0' || c > '9' || ++count > 15)
            return false;
        digits = digits * 10 + uint64_t(c - '0');
        if (decimals >= 0)
            ++decimals;
    }
    if (!count)
        return false;
    const double v = double(digits) / kPowers[decimals < 0 ? 0 : decimals];
    *value = negative ? -v : v;
    return true;
}

} // namespace

// Animations and layouts parse values on every setting, so the common forms take the fast
// conversions; the result is atof's.
float ParsePropertyFloat(const std::string& text) {
    double quick = 0.0;
    if (!text.empty() && ParseShortPlainDecimal(text, &quick))
        return float(quick);
    if (!text.empty() && IsPlainDecimal(text)) {
        double v = 0.0;
        if (std::from_chars(text.data(), text.data() + text.size(), v).ec == std::errc())
            return float(v);
    }
    return float(std::atof(text.c_str()));
}

std::string FormatPropertyInt(int value) {
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::string FormatPropertyColorValue(unsigned int argb) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%08x", argb);
    return buf;
}

std::string FormatPropertyFloat(float value) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%f", double(value));
    return buf;
}
