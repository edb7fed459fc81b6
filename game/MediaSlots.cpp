/*
 * Plays a video by elapsed time rather than by counting updates, and releases what a voice, a
 * video slot or a widget record holds. Every stop in UpdateVideoPlayer goes through
 * StopVideoPlayer, which clears the widget pointer, so the next update returns at once.
 */
#include "game/MediaSlots.h"

#include "engine/AnimationContainer.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvImageCache.h"
#include "engine/kvManager.h"
#include "engine/kvVideo.h"
#include "engine/kvWidget.h"
#include "platform/Clock.h"
#include "platform/SexyAppBase.h"
#include "services/SoundEngine.h"

TVoice::~TVoice() {
    if (m_iVoiceId != 0)
        SndDelete(m_iVoiceId);
}

VideoPlayerSlot::VideoPlayerSlot() : m_iFrequency(Sexy::GetPerformanceFrequency()) {}

void UpdateVideoPlayer(VideoPlayerSlot* slot) {
    if (!slot->m_pWidget)
        return;
    if (Sexy::gSexyAppBase && Sexy::gSexyAppBase->IsKeyDown(Sexy::VK_ESCAPE_KEY)) {
        StopVideoPlayer(slot);
        return;
    }
    const int64_t now = Sexy::GetPerformanceCounter();
    kvVideoController* video = gImageCache ? gImageCache->GetVideoController(slot->m_strName) : nullptr;
    // A frequency of zero or less stops playback here, before it becomes the divisor below.
    if (!video || !video->GetDecoder() || slot->m_iFrequency <= 0) {
        StopVideoPlayer(slot);
        return;
    }
    const double seconds = double(now - slot->m_iStart) / double(slot->m_iFrequency);
    // Late updates skip frames instead of slowing the video: 25 frames a second after 0.5 s gives
    // 12.5, cut to 12.
    const int frame = int(double(video->GetDecoder()->GetFps()) * seconds);
    const int count = video->GetFrameCount();
    // A count of -1 sets no end; with a count of 12, frame 11 is shown and frame 12 stops.
    if (count == -1 || count > frame)
        slot->m_pWidget->SetPropertyFloatByName("TileAnimFrameIndex", float(frame), 0);
    else
        StopVideoPlayer(slot);
}

void StopVideoPlayer(VideoPlayerSlot* slot) {
    if (slot->m_pWidget) {
        DeleteWidget("VideoPlayerWidget");
        slot->m_pWidget = nullptr;
    }
    // Stopped but not deleted, as the slot does not own it.
    if (slot->m_pAnimation) {
        slot->m_pAnimation->Stop();
        slot->m_pAnimation = nullptr;
    }
    slot->m_pDecoder.reset();
}

void DestroyWidgetRecord(WidgetRecord* record) {
    for (const std::string& name : record->m_strCallbacks)
        if (!name.empty())
            kvRegisterCallback::Unregister(name);
    record->m_Buffer.clear();
}
