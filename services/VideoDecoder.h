#pragma once
// The video service: Ogg Theora files decoded with libogg and libtheora's older interface,
// frame by frame into a widget's image. A file may hold other logical streams (Vorbis
// audio, say); only the first Theora stream is played. There is no clock and no sound in
// here: whoever asks for frame numbers decides the timing.
//
// Rules a caller can rely on:
// - Frames are numbered from 0; -1 means no frame (a request below -1 counts as -1).
// - Outside the editor one request decodes at most 10 frames; a request further ahead is
//   answered with the frame reached (result 0), so the caller asks again.
// - An earlier frame rewinds: the decoder is rebuilt and decodes from the start.
// - Only the last frame decoded by a request is converted into the image; the picture
//   offsets of the stream are applied, so the image holds the picture without padding.
// - Only 4:2:0 streams with an even picture width and even offsets are played; anything
//   else is refused when the video is opened (a thrown text, see the constructor).

#include "services/VideoInterface.h"

#include <ogg/ogg.h>
#include <theora/theora.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Opens a video over a whole file's bytes (the image cache's opener); throws a text when
// they hold no playable video.
std::unique_ptr<kvVideoController> OpenTheoraVideo(std::vector<uint8_t> bytes);
// Installs how the controller learns whether the editor runs (the editor decodes any skip
// at once); without a query the game's limit applies.
void SetVideoEditorModeQuery(bool (*isEditorMode)());

// The largest encoded frame a video may declare, in each direction; larger headers are
// refused before anything is allocated for them.
constexpr int kMaxVideoFrameSide = 4096;

// A read position over a video file's bytes.
class kvVideoInput {
public:
    explicit kvVideoInput(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)) {}
    // Copies up to size bytes into the buffer; the number copied, 0 at the end.
    size_t Read(uint8_t* buffer, size_t size);
    // Back to the first byte.
    void Rewind() { m_iPosition = 0; }
    size_t GetSize() const { return m_Bytes.size(); }

private:
    std::vector<uint8_t> m_Bytes;
    size_t m_iPosition = 0;
};

// Decodes one pass through the Theora stream of an input; rebuilt for every rewind.
class kvTheoraVideoDecoder : public kvVideoDecoder {
public:
    // Reads the headers from the input's current position. Throws one of the texts
    // "No Theora stream found in Ogg file", "Error parsing Theora stream headers; corrupt
    // stream?", "End of file reached while searching for Theora headers.", "The decoder
    // doesn't support odd picture size or offset.", "The decoder supports only 4:2:0
    // pixel format." or "The video frame is too large.".
    explicit kvTheoraVideoDecoder(kvVideoInput* input);
    ~kvTheoraVideoDecoder() override;
    kvTheoraVideoDecoder(const kvTheoraVideoDecoder&) = delete;
    kvTheoraVideoDecoder& operator=(const kvTheoraVideoDecoder&) = delete;

    // Frame rate numerator over denominator (0 for a zero denominator).
    float GetFps() override;
    // The picture size (without the encoder's padding to whole macroblocks).
    int GetWidth() override;
    int GetHeight() override;
    // Feeds count packets to the decoder and converts the last resulting frame into the
    // image; the number fed (fewer at the end of the input). A count of 0 converts the
    // current frame again (how a changed keying request takes effect). Nothing is converted
    // before the decoder has produced a frame.
    int DecodeFrames(int count, Sexy::MemoryImage* image, const ChromaKeyParams* chroma) override;
    int GetCurrentFrame() override { return m_iCurrentFrame; }
    // Where the picture lies in the decoded frame, from its top left corner.
    int GetPictureOffsetX() override;
    int GetPictureOffsetY() override;

private:
    void ReadHeaders();
    void Release();
    // Reads the next chunk of the input into the sync state; false at the end of the input.
    bool ReadChunk();
    // The next complete page of the sync state, skipping bytes out of sync; false for none.
    bool NextPage(ogg_page* page);
    // Queues every complete page of the sync state (pages of other streams are refused by
    // the stream state and dropped).
    void QueuePages();
    // The next packet of the Theora stream, reading on as needed; false at the end.
    bool NextPacket(ogg_packet* packet);
    void WriteFrame(Sexy::MemoryImage* image, const ChromaKeyParams* chroma);

    ogg_sync_state m_Sync;
    ogg_stream_state m_Stream;                 // the Theora stream, once found
    theora_info m_Info;
    theora_comment m_Comment;
    theora_state m_State;
    kvVideoInput* m_pInput;                    // the controller's
    int m_iHeaders = 0;                        // header packets read, 0..3
    int m_iCurrentFrame = -1;                  // packets fed to the decoder, less one
    bool m_bStreamOpen = false;                // m_Stream holds the Theora stream
    bool m_bDecoderOpen = false;               // m_State was set up by theora_decode_init
    bool m_bHaveFrame = false;                 // the decoder has produced a frame to convert
};

// The video of one image-cache entry: a decoder over the file's bytes, rewound on request.
class kvTheoraVideoController : public kvVideoController {
public:
    // Builds the first decoder over the bytes; throws the decoder's texts.
    explicit kvTheoraVideoController(std::vector<uint8_t> bytes);

    kvVideoDecoder* GetDecoder() override { return m_pDecoder.get(); }
    // Brings the image to frame n (see the rules at the top of this file).
    int GetFrame(int n, Sexy::MemoryImage* image, const ChromaKeyParams* chroma, int* outFrame) override;
    // -1 until the end of the stream has been met, then the number of frames.
    int GetFrameCount() override { return m_iFrameCount; }
    // Rewinds the input and builds a new decoder.
    void ResetDecoder();

    static constexpr int MAX_SKIP = 10;

private:
    kvVideoInput m_Input;
    std::unique_ptr<kvTheoraVideoDecoder> m_pDecoder;
    int m_iFrameCount = -1;
};
