#include "services/VideoDecoder.h"

#include "platform/Debug.h"
#include "platform/Image.h"

#include <algorithm>
#include <cstring>

namespace {

bool (*gEditorModeQuery)() = nullptr;

// The input is read in chunks of this size into the sync state.
constexpr size_t kChunkSize = 65536;

const char* PixelFormatName(theora_pixelformat format) {
    switch (format) {
    case OC_PF_420: return "4:2:0";
    case OC_PF_422: return "4:2:2";
    case OC_PF_444: return "4:4:4";
    default: return "reserved";
    }
}

} // namespace

std::unique_ptr<kvVideoController> OpenTheoraVideo(std::vector<uint8_t> bytes) {
    return std::make_unique<kvTheoraVideoController>(std::move(bytes));
}

void SetVideoEditorModeQuery(bool (*isEditorMode)()) { gEditorModeQuery = isEditorMode; }

size_t kvVideoInput::Read(uint8_t* buffer, size_t size) {
    const size_t n = std::min(size, m_Bytes.size() - m_iPosition);
    if (n)
        std::memcpy(buffer, m_Bytes.data() + m_iPosition, n);
    m_iPosition += n;
    return n;
}

// ---------------------------------------------------------------------------------------
// Decoder

kvTheoraVideoDecoder::kvTheoraVideoDecoder(kvVideoInput* input) : m_pInput(input) {
    ogg_sync_init(&m_Sync);
    std::memset(&m_Stream, 0, sizeof m_Stream);
    std::memset(&m_State, 0, sizeof m_State);
    theora_info_init(&m_Info);
    theora_comment_init(&m_Comment);
    try {
        ReadHeaders();
    } catch (...) {
        Release();
        throw;
    }
}

kvTheoraVideoDecoder::~kvTheoraVideoDecoder() { Release(); }

void kvTheoraVideoDecoder::Release() {
    if (m_bDecoderOpen)
        theora_clear(&m_State);
    m_bDecoderOpen = false;
    if (m_bStreamOpen)
        ogg_stream_clear(&m_Stream);
    m_bStreamOpen = false;
    theora_comment_clear(&m_Comment);
    theora_info_clear(&m_Info);
    ogg_sync_clear(&m_Sync);
}

bool kvTheoraVideoDecoder::ReadChunk() {
    char* buffer = ogg_sync_buffer(&m_Sync, long(kChunkSize));
    if (!buffer)
        return false;
    const size_t n = m_pInput->Read(reinterpret_cast<uint8_t*>(buffer), kChunkSize);
    ogg_sync_wrote(&m_Sync, long(n));
    return n > 0;
}

bool kvTheoraVideoDecoder::NextPage(ogg_page* page) {
    for (;;) {
        const int r = ogg_sync_pageout(&m_Sync, page);
        if (r > 0)
            return true;
        if (r == 0)
            return false;
        // Negative: bytes out of sync were skipped; a page may follow them.
    }
}

void kvTheoraVideoDecoder::QueuePages() {
    ogg_page page;
    while (NextPage(&page))
        ogg_stream_pagein(&m_Stream, &page);
}

void kvTheoraVideoDecoder::ReadHeaders() {
    // Find the Theora stream among the streams that begin the file.
    ogg_page page;
    bool searching = true;
    while (searching && ReadChunk()) {
        while (NextPage(&page)) {
            if (!ogg_page_bos(&page)) {
                // The first page that begins no stream ends the search; it may carry headers.
                if (m_bStreamOpen)
                    ogg_stream_pagein(&m_Stream, &page);
                searching = false;
                break;
            }
            ogg_stream_state test;
            ogg_stream_init(&test, ogg_page_serialno(&page));
            ogg_stream_pagein(&test, &page);
            ogg_packet packet;
            if (!m_bStreamOpen && ogg_stream_packetout(&test, &packet) == 1 &&
                theora_decode_header(&m_Info, &m_Comment, &packet) >= 0) {
                m_Stream = test;
                m_bStreamOpen = true;
                m_iHeaders = 1;
            } else {
                ogg_stream_clear(&test);
            }
        }
    }
    if (!m_bStreamOpen)
        throw "No Theora stream found in Ogg file";

    // The comment and setup headers, reading on as they need.
    while (m_iHeaders < 3) {
        ogg_packet packet;
        int r = 0;
        while (m_iHeaders < 3 && (r = ogg_stream_packetout(&m_Stream, &packet)) != 0) {
            if (r < 0 || theora_decode_header(&m_Info, &m_Comment, &packet) < 0)
                throw "Error parsing Theora stream headers; corrupt stream?";
            ++m_iHeaders;
        }
        if (m_iHeaders == 3)
            break;
        if (NextPage(&page))
            ogg_stream_pagein(&m_Stream, &page);
        else if (!ReadChunk())
            throw "End of file reached while searching for Theora headers.";
    }

    if (m_Info.pixelformat != OC_PF_420) {
        Sexy::OutputDebugFormat("kvVideoDecoder: the stream's pixel format is %s; only 4:2:0 is played\n",
                                PixelFormatName(m_Info.pixelformat));
        throw "The decoder supports only 4:2:0 pixel format.";
    }
    if ((m_Info.frame_width & 1) || (m_Info.offset_x & 1) || (m_Info.offset_y & 1))
        throw "The decoder doesn't support odd picture size or offset.";
    // The decoder allocates its frames from the header's size: refuse sizes no video of
    // ours has before anything is allocated, and pictures that do not lie inside the frame.
    if (m_Info.width > uint32_t(kMaxVideoFrameSide) || m_Info.height > uint32_t(kMaxVideoFrameSide) ||
        m_Info.frame_width == 0 || m_Info.frame_height == 0)
        throw "The video frame is too large.";
    if (uint64_t(m_Info.offset_x) + m_Info.frame_width > m_Info.width ||
        uint64_t(m_Info.offset_y) + m_Info.frame_height > m_Info.height)
        throw "Error parsing Theora stream headers; corrupt stream?";

    if (theora_decode_init(&m_State, &m_Info) != 0)
        throw "Error parsing Theora stream headers; corrupt stream?";
    m_bDecoderOpen = true;
    QueuePages();
    // Post-processing off: the pictures are our own and clean, and it costs time.
    int level = 0;
    theora_control(&m_State, TH_DECCTL_GET_PPLEVEL_MAX, &level, sizeof level);
    level = 0;
    theora_control(&m_State, TH_DECCTL_SET_PPLEVEL, &level, sizeof level);
}

float kvTheoraVideoDecoder::GetFps() {
    if (m_Info.fps_denominator == 0)
        return 0.0f;
    return float(m_Info.fps_numerator) / float(m_Info.fps_denominator);
}

int kvTheoraVideoDecoder::GetWidth() { return int(m_Info.frame_width); }
int kvTheoraVideoDecoder::GetHeight() { return int(m_Info.frame_height); }
int kvTheoraVideoDecoder::GetPictureOffsetX() { return int(m_Info.offset_x); }
int kvTheoraVideoDecoder::GetPictureOffsetY() { return int(m_Info.offset_y); }

bool kvTheoraVideoDecoder::NextPacket(ogg_packet* packet) {
    for (;;) {
        const int r = ogg_stream_packetout(&m_Stream, packet);
        if (r == 1)
            return true;
        if (r < 0)
            continue;   // a gap in the stream: go on with the packet after it
        if (!ReadChunk())
            return false;
        QueuePages();
    }
}

int kvTheoraVideoDecoder::DecodeFrames(int count, Sexy::MemoryImage* image, const ChromaKeyParams* chroma) {
    if (count <= 0) {
        if (count == 0)
            WriteFrame(image, chroma);
        return 0;
    }
    int fed = 0;
    while (fed < count) {
        ogg_packet packet;
        if (!NextPacket(&packet))
            break;
        // A corrupt packet is the decoder's to judge; it keeps the last good picture.
        if (theora_decode_packetin(&m_State, &packet) >= 0)
            m_bHaveFrame = true;
        ++fed;
    }
    if (fed > 0)
        WriteFrame(image, chroma);
    m_iCurrentFrame += fed;
    return fed;
}

void kvTheoraVideoDecoder::WriteFrame(Sexy::MemoryImage* image, const ChromaKeyParams* chroma) {
    if (!image || !m_bHaveFrame)
        return;
    const bool keyed = chroma && (chroma->keyA != 0 || chroma->splitAlpha);
    image->ForceTransparencyFlags(keyed, false);
    yuv_buffer yuv;
    if (theora_decode_YUVout(&m_State, &yuv) < 0 || !yuv.y || !yuv.u || !yuv.v)
        return;
    const int w = GetWidth(), h = GetHeight(), ox = GetPictureOffsetX(), oy = GetPictureOffsetY();
    // The picture must lie inside the planes handed out (4:2:0: chroma at half size).
    if (ox + w > yuv.y_width || oy + h > yuv.y_height || (ox + w + 1) / 2 > yuv.uv_width ||
        (oy + h + 1) / 2 > yuv.uv_height)
        return;
    // Offsets count from the picture's top left corner; strides may be negative (the
    // decoder keeps its planes bottom-up), so rows are stepped with signed arithmetic.
    const uint8_t* y = yuv.y + ptrdiff_t(yuv.y_stride) * oy + ox;
    const uint8_t* u = yuv.u + ptrdiff_t(yuv.uv_stride) * (oy / 2) + ox / 2;
    const uint8_t* v = yuv.v + ptrdiff_t(yuv.uv_stride) * (oy / 2) + ox / 2;
    if (!keyed)
        image->LoadFromYuvFrame(w, h, y, yuv.y_stride, u, yuv.uv_stride, v, yuv.uv_stride);
    else if (chroma->splitAlpha)
        image->LoadFromYuvFrameSplitAlpha(w / 2, h, y, yuv.y_stride, u, yuv.uv_stride, v, yuv.uv_stride);
    else
        image->LoadFromYuvFrameChromaKey(w, h, y, yuv.y_stride, u, yuv.uv_stride, v, yuv.uv_stride, *chroma);
}

// ---------------------------------------------------------------------------------------
// Controller

kvTheoraVideoController::kvTheoraVideoController(std::vector<uint8_t> bytes) : m_Input(std::move(bytes)) {
    ResetDecoder();
}

void kvTheoraVideoController::ResetDecoder() {
    m_pDecoder.reset();
    m_Input.Rewind();
    m_pDecoder = std::make_unique<kvTheoraVideoDecoder>(&m_Input);
}

int kvTheoraVideoController::GetFrame(int n, Sexy::MemoryImage* image, const ChromaKeyParams* chroma,
                                      int* outFrame) {
    int unused = 0;
    int& out = outFrame ? *outFrame : unused;
    // Below -1 means no frame, as -1 does: nothing is decoded and the image stays.
    if (n < -1)
        n = -1;
    if (m_iFrameCount != -1 && n >= m_iFrameCount) {
        out = -1;
        return -1;
    }
    if (n == -1) {
        out = -1;
        return 1;
    }
    int c = m_pDecoder->GetCurrentFrame();
    if (c > n) {
        ResetDecoder();
        c = -1;
    }
    int skip = n - c;
    int result = 1;
    const bool editor = gEditorModeQuery && gEditorModeQuery();
    if (!editor && skip > MAX_SKIP) {
        Sexy::OutputDebugFormat("ogg skip = %d\n", skip);
        skip = MAX_SKIP;
        result = 0;
    }
    out = c + skip;
    const int d = m_pDecoder->DecodeFrames(skip, image, chroma);
    if (d >= skip)
        return result;
    // The input ended: the last frame decoded is the last of the video.
    m_iFrameCount = c + d + 1;
    out = c + d;
    return -1;
}
