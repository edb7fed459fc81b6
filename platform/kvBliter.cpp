/*
 * Uploads a 32-bit software frame into a streaming SDL texture and copies that texture to the
 * renderer's target; presenting is left to the caller. Init has to succeed first, then Blit sends
 * a whole frame while BlitChanged and CopyChanged send only dirty rectangles. The paths share
 * mTextureComplete: a partial upload makes sense only on top of a full frame, so an upload that
 * SDL refuses clears the flag and the next BlitChanged goes through Blit.
 */
#include "platform/kvBliter.h"

#include "platform/Debug.h"

#include <SDL.h>

namespace Sexy {

bool kvBliter::Init(SDL_Renderer* renderer, int sourceWidth, int sourceHeight, bool linear) {
    // Must come before the assignment below: it drops the texture of an earlier Init and also
    // nulls mRenderer.
    Release();
    mRenderer = renderer;
    if (mRenderer == nullptr || SDL_GetRendererOutputSize(mRenderer, &mOutputWidth, &mOutputHeight) != 0) {
        OutputDebugText("kvBliter: Unable to query size of secondary surface.\n");
        Release();
        return false;
    }
    OutputDebugFormat("kvBliter: Secondary draw surface is %4lu x %4lu\n", (unsigned long)mOutputWidth,
                      (unsigned long)mOutputHeight);
    if (sourceWidth <= 0 || sourceHeight <= 0) {
        OutputDebugText("kvBliter: Unable to query size of game drawsurface surface.\n");
        Release();
        return false;
    }
    mSourceWidth = sourceWidth;
    mSourceHeight = sourceHeight;
    OutputDebugFormat("kvBliter: Render surface is %4lu x %4lu\n", (unsigned long)mSourceWidth,
                      (unsigned long)mSourceHeight);
    // The renderer's output is the render target itself: no surface of its own to make.
    OutputDebugFormat("kvBliter: actual drawsurface is %4lu x %4lu\n", (unsigned long)mOutputWidth,
                      (unsigned long)mOutputHeight);
    // SDL renderers take textures of any size, so the texture is exactly the source.
    mTextureWidth = sourceWidth;
    mTextureHeight = sourceHeight;
    OutputDebugFormat("kvBliter: Texture is %4lu x %4lu\n", (unsigned long)mTextureWidth,
                      (unsigned long)mTextureHeight);
    // ARGB8888 takes 4 bytes a pixel, which the uploads rely on for their pitch of mSourceWidth *
    // 4.
    mTexture = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, mTextureWidth,
                                 mTextureHeight);
    if (mTexture == nullptr) {
        OutputDebugText("kvBliter: Unable to create texture surface.\n");
        OutputDebugFormat("kvBliter: %s\n", SDL_GetError());
        Release();
        return false;
    }
    // Without blending the copy ignores the frame's alpha byte; with it, pixels of alpha 0 would
    // not show.
    SDL_SetTextureBlendMode(mTexture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(mTexture, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SetViewport(mOutputWidth, mOutputHeight);
    SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
    SDL_RenderClear(mRenderer);
    mReady = true;
    // A new texture's pixels are undefined, so the first frame has to be a full upload.
    mTextureComplete = false;
    return true;
}

void kvBliter::SetViewport(int width, int height) {
    if (mRenderer == nullptr)
        return;
    SDL_Rect viewport{0, 0, width, height};
    SDL_RenderSetViewport(mRenderer, &viewport);
}

bool kvBliter::Blit(const MemoryImage& drawBuffer, const Rect& dest) {
    // The sizes must match exactly because the pitch and the texture's extent both come from the
    // source size given to Init.
    if (!mReady || drawBuffer.GetBits() == nullptr || drawBuffer.GetWidth() != mSourceWidth ||
        drawBuffer.GetHeight() != mSourceHeight)
        return false;
    // Cleared before the upload so that a failure leaves it false. A failure in Show leaves it
    // true, since the texture itself is whole by then.
    mTextureComplete = false;
    if (SDL_UpdateTexture(mTexture, nullptr, drawBuffer.GetBits(), mSourceWidth * 4) != 0)
        return false;
    mTextureComplete = true;
    return Show(dest);
}

bool kvBliter::UploadChanged(const MemoryImage& drawBuffer, const std::vector<Rect>& changed, bool copyEach) {
    if (!mReady || drawBuffer.GetBits() == nullptr || drawBuffer.GetWidth() != mSourceWidth ||
        drawBuffer.GetHeight() != mSourceHeight)
        return false;
    const Rect whole(0, 0, mSourceWidth, mSourceHeight);
    for (const Rect& r : changed) {
        // Clipping keeps both the texture area and the pointer below inside the frame; a rectangle
        // wholly outside is skipped and is no error.
        const Rect part = r.Intersection(whole);
        if (part.IsEmpty())
            continue;
        SDL_Rect area{part.mX, part.mY, part.mWidth, part.mHeight};
        // For a source 800 wide, a part at (10, 2) starts at pixel 2 * 800 + 10 = 1610. The pitch
        // stays that of a full row, however narrow the part.
        const uint32_t* first = drawBuffer.GetBits() + size_t(part.mY) * size_t(mSourceWidth) + size_t(part.mX);
        if (SDL_UpdateTexture(mTexture, &area, first, mSourceWidth * 4) != 0 ||
            (copyEach && SDL_RenderCopy(mRenderer, mTexture, &area, &area) != 0)) {
            mTextureComplete = false;
            return false;
        }
    }
    return true;
}

bool kvBliter::BlitChanged(const MemoryImage& drawBuffer, const Rect& dest, const std::vector<Rect>& changed) {
    // With a complete texture an empty list uploads nothing, yet Show still redraws the frame.
    if (!mTextureComplete)
        return Blit(drawBuffer, dest);
    return UploadChanged(drawBuffer, changed, false) && Show(dest);
}

bool kvBliter::CopyChanged(const MemoryImage& drawBuffer, const std::vector<Rect>& changed) {
    if (!mTextureComplete)
        return false;
    // SDL may queue its copies, so the flush makes it carry them out now, without a present.
    return UploadChanged(drawBuffer, changed, true) && SDL_RenderFlush(mRenderer) == 0;
}

bool kvBliter::Show(const Rect& dest) {
    SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
    SDL_RenderClear(mRenderer);
    SDL_Rect src{0, 0, mSourceWidth, mSourceHeight};
    SDL_Rect dst{dest.mX, dest.mY, dest.mWidth, dest.mHeight};
    return SDL_RenderCopy(mRenderer, mTexture, &src, &dst) == 0;
}

// Has to run while the renderer is still alive, because destroying an SDL renderer also frees its
// textures. The renderer is only forgotten here, not destroyed.
void kvBliter::Release() {
    mTextureComplete = false;
    if (mTexture != nullptr)
        SDL_DestroyTexture(mTexture);
    mTexture = nullptr;
    mRenderer = nullptr;
    mReady = false;
}

} // namespace Sexy
