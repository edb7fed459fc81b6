#pragma once
// The full-screen scaler: the draw buffer goes to the display as one filtered, stretched
// copy through an SDL texture. In a window the same path copies it: 1:1 with point sampling
// when the window has the canvas size, filtered like full screen when it does not. Presenting
// into the window's own surface, a scaled frame goes through platform/PresentScaler.h instead
// (only where it changed), and this scaler is what remains for a surface that one cannot write.

#include "platform/Graphics.h"
#include "platform/Image.h"

#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace Sexy {

class kvBliter {
public:
    kvBliter() = default;
    ~kvBliter() { Release(); }
    kvBliter(const kvBliter&) = delete;
    kvBliter& operator=(const kvBliter&) = delete;

    // Sets the scaler up on the renderer for a source of the draw buffer's size; linear
    // filtering for a scaled display. Logs each failure and leaves the scaler not ready.
    bool Init(SDL_Renderer* renderer, int sourceWidth, int sourceHeight, bool linear);
    void SetViewport(int width, int height);
    // Uploads the draw buffer and draws it into dest of the render target (the rest black).
    bool Blit(const MemoryImage& drawBuffer, const Rect& dest);
    // The same when only the rectangles changed since the last upload (the whole buffer when
    // the texture holds no complete frame yet).
    bool BlitChanged(const MemoryImage& drawBuffer, const Rect& dest, const std::vector<Rect>& changed);
    // Safe to call repeatedly.
    void Release();

    // Draws the texture into dest of the render target (the rest black).
    bool Show(const Rect& dest);
    // Uploads only the changed rectangles and draws them 1:1 at their places, leaving the rest
    // of the render target as it is (for a target that keeps its pixels, the window's surface).
    bool CopyChanged(const MemoryImage& drawBuffer, const std::vector<Rect>& changed);
    // Uploads the changed rectangles into the texture, and with copyEach draws each 1:1 at
    // its place; false (the texture then counts as incomplete) when SDL refused one.
    bool UploadChanged(const MemoryImage& drawBuffer, const std::vector<Rect>& changed, bool copyEach);

    bool mReady = false;
    int mOutputWidth = 0, mOutputHeight = 0;     // the render target
    int mSourceWidth = 0, mSourceHeight = 0;     // the draw buffer
    int mTextureWidth = 0, mTextureHeight = 0;
    SDL_Renderer* mRenderer = nullptr;           // borrowed
    SDL_Texture* mTexture = nullptr;
    bool mTextureComplete = false;               // the texture holds the last frame uploaded
};

} // namespace Sexy
