/*
 * Decides how frames are presented from a forcing text, whether an accelerated renderer is
 * available and the OpenGL renderer string. A forced choice is settled before the other two are
 * looked at.
 */
#include "platform/PresentPath.h"

#include <string>

namespace Sexy {

namespace {

// Only A to Z change, so the result does not depend on the locale.
std::string AsciiLower(const char* text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

} // namespace

PresentForce ParsePresentForce(const char* value) {
    if (value == nullptr)
        return PresentForce::None;
    const std::string v = AsciiLower(value);
    if (v == "framebuffer" || v == "software")
        return PresentForce::Framebuffer;
    if (v == "accelerated" || v == "gpu")
        return PresentForce::Accelerated;
    return PresentForce::None;
}

bool IsSoftwareGLRenderer(const char* glRenderer) {
    if (glRenderer == nullptr)
        return false;
    const std::string name = AsciiLower(glRenderer);
    // Searched for as substrings, since a renderer string usually carries more, such as version
    // details after "llvmpipe".
    for (const char* rasteriser : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (name.find(rasteriser) != std::string::npos)
            return true;
    return false;
}

PresentPath ChoosePresentPath(PresentForce force, bool acceleratedAvailable, const char* glRenderer) {
    if (force == PresentForce::Framebuffer)
        return PresentPath::Framebuffer;
    // Taken even when acceleratedAvailable is false, so the caller must cope with that pair.
    if (force == PresentForce::Accelerated)
        return PresentPath::Accelerated;
    if (!acceleratedAvailable || IsSoftwareGLRenderer(glRenderer))
        return PresentPath::Framebuffer;
    return PresentPath::Accelerated;
}

const char* PresentPathName(PresentPath path) {
    return path == PresentPath::Framebuffer ? "framebuffer" : "accelerated";
}

} // namespace Sexy
