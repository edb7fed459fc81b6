#include "engine/kvWidget.h"

#include <cstdio>
#include <cstdlib>

int ParsePropertyInt(const std::string& text) {
    return int(std::strtol(text.c_str(), nullptr, 0));
}

unsigned int ParsePropertyColorValue(const std::string& text) {
    return static_cast<unsigned int>(std::strtoul(text.c_str(), nullptr, 0));
}

float ParsePropertyFloat(const std::string& text) {
    return float(std::atof(text.c_str()));
}

std::string FormatPropertyInt(int value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d", value);
    return buf;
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
