#include "engine/kvWidget.h"

#include <charconv>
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

int ParsePropertyInt(const std::string& text) {
    return int(std::strtol(text.c_str(), nullptr, 0));
}

unsigned int ParsePropertyColorValue(const std::string& text) {
    return static_cast<unsigned int>(std::strtoul(text.c_str(), nullptr, 0));
}

// Animations and layouts parse values on every setting, so the common form takes the fast
// conversion; the result is atof's.
float ParsePropertyFloat(const std::string& text) {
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
