#pragma once
// How a window's frames reach the display. A real GPU presents through SDL's accelerated
// renderer; where the only OpenGL is a software rasteriser (Mesa's llvmpipe, softpipe or
// swrast, as on a machine without a GPU or a virtual X server), that rasteriser costs
// several times what it saves, and the frame goes straight into the window's own surface
// through SDL's software renderer instead. VF_PRESENT=framebuffer or VF_PRESENT=accelerated
// forces either path (for tests, and for a player whose driver misbehaves).

namespace Sexy {

enum class PresentPath {
    Accelerated,   // SDL's accelerated renderer, with vertical sync where the driver has it
    Framebuffer,   // SDL's software renderer into the window surface; the frame limiter paces it
};

// What forcing asks for: "framebuffer" (or "software") and "accelerated" (or "gpu"), in any
// letter case; anything else, or null, forces nothing.
enum class PresentForce { None, Accelerated, Framebuffer };
PresentForce ParsePresentForce(const char* value);

// Whether an OpenGL renderer string names a software rasteriser.
bool IsSoftwareGLRenderer(const char* glRenderer);

// The path for a window: the forced one when forced; otherwise the framebuffer when no
// accelerated renderer could be made or its OpenGL renderer string names a software
// rasteriser, else the accelerated one. glRenderer is null when the renderer is not OpenGL
// or the string could not be read (such a renderer counts as real).
PresentPath ChoosePresentPath(PresentForce force, bool acceleratedAvailable, const char* glRenderer);

const char* PresentPathName(PresentPath path);

} // namespace Sexy
