#pragma once
// Three small members of GameApp that the game builds, updates and destroys but never puts
// to work: a holder for one voice sound, a slot that can play a video into a widget frame by
// frame, and records whose callback names go with them. Nothing in the game starts the video
// slot, fills the record list or gives the voice holder a sound.

#include "services/VideoInterface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AnimationContainer;
class kvWidget;

// One voice sound and the bytes it may play from.
class TVoice {
public:
    TVoice() = default;
    // Deletes the sound (when there is one) and frees the bytes.
    virtual ~TVoice();
    TVoice(const TVoice&) = delete;
    TVoice& operator=(const TVoice&) = delete;

    int m_iVoiceId = 0;                    // a sound id of the sound engine, 0 none
    int m_iUnused = 0;                     // nothing sets it
    std::vector<uint8_t> m_VoiceData;      // empty: none
};

// Plays the video known to the image cache as m_strName into m_pWidget, its frame taken
// from the time since m_iStart and the video's frame rate. Idle while no widget is set.
struct VideoPlayerSlot {
    // Reads the counter's frequency once.
    VideoPlayerSlot();

    std::string m_strName;                         // the video's name in the image cache
    kvWidget* m_pWidget = nullptr;                 // the widget showing it; null: idle
    std::unique_ptr<kvVideoDecoder> m_pDecoder;    // owned, null none
    int64_t m_iStart = 0;                          // the counter at the start of playback
    int64_t m_iFrequency = 0;
    AnimationContainer* m_pAnimation = nullptr;    // played beside the video, null none
};

// Once a frame: moves the widget to the video's current frame; Escape held, a video the cache
// no longer has or the end of the video stop it.
void UpdateVideoPlayer(VideoPlayerSlot* slot);
// Ends playback: deletes "VideoPlayerWidget", stops the animation, frees the decoder.
void StopVideoPlayer(VideoPlayerSlot* slot);

// A widget record: a buffer and three callback names, released with it.
struct WidgetRecord {
    std::vector<uint8_t> m_Buffer;
    std::string m_strCallbacks[3];         // at most 259 characters each
};

// Unregisters the record's three names and frees its buffer.
void DestroyWidgetRecord(WidgetRecord* record);
