// Placeholder videos from short manifests, so that no video files live in the repository.
// Run at build time over every content/**/videos.txt:
//
//   vf_vidgen MANIFEST OUTPUT_FOLDER [STAMP_FILE]
//
// Each manifest line makes one Ogg Theora file, relative to OUTPUT_FOLDER:
//
//   NAME WIDTH HEIGHT FRAMES [OPTION ...]        # comments and blank lines are skipped
//
// WIDTH x HEIGHT is the picture; the encoded frame around it is padded to whole 16-pixel
// macroblocks. NAME ends in ".ogg". Options:
//   pattern=P      what each frame shows (default flat):
//                  flat     the whole picture in the colour of the frame's number: luma
//                           40 + 3 k (k = frame mod 60), U 160, V 96, so that a test can
//                           tell which frame it sees
//                  marker   flat, with the picture's top 8 rows white, so that the
//                           picture's vertical origin shows
//                  keyed    pure green with a square of half the size in the frame
//                           colour, moving left and right (for the chroma key)
//                  texture  a moving interference pattern in luma and chroma (for the
//                           benchmark and the demo)
//   offset=X,Y     the picture's offset from the frame's top left corner (default 0,0);
//                  the padding around the picture is dark magenta
//   fps=N          frames per second (default 25)
//   quality=Q      Theora quality 0..63 (default 48)
//   pixfmt=F       420 (default), 422 or 444
//   vorbis         a Vorbis stream (a 44.1 kHz stereo tone as long as the video) that begins
//                  before the Theora stream
// Errors name the manifest line and fail the run.
//
// The encoder is libtheora's older interface (theora_encode_*); frames are handed over as
// whole encoded frames whose picture lies at the offset from the top.

#include "tools/ManifestLines.h"

#include <ogg/ogg.h>
#include <theora/theora.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const double kTwoPi = 6.283185307179586;

using vftool::LineError;
using vftool::MakeFolders;

struct Clip {
    std::string name;
    int width = 0, height = 0, frames = 0;
    std::string pattern = "flat";
    int offsetX = 0, offsetY = 0;
    int fps = 25;
    int quality = 48;
    theora_pixelformat format = OC_PF_420;
    bool vorbis = false;
};

// The planes of one encoded frame, chroma subsampled as the clip's format says.
struct Planes {
    int width = 0, height = 0, chromaWidth = 0, chromaHeight = 0;
    int shiftX = 1, shiftY = 1;
    std::vector<uint8_t> y, u, v;

    void Put(int x, int yy, int luma, int cu, int cv) {
        y[size_t(yy) * size_t(width) + size_t(x)] = uint8_t(std::clamp(luma, 0, 255));
        const size_t c = size_t(yy >> shiftY) * size_t(chromaWidth) + size_t(x >> shiftX);
        u[c] = uint8_t(std::clamp(cu, 0, 255));
        v[c] = uint8_t(std::clamp(cv, 0, 255));
    }
};

int ParseInt(const std::string& text, int lo, int hi) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < lo || v > hi)
        throw LineError{"bad number '" + text + "' (" + std::to_string(lo) + ".." + std::to_string(hi) + ")"};
    return int(v);
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

Clip ParseLine(const std::string& line) {
    std::stringstream ss(line);
    Clip clip;
    std::string w, h, n;
    if (!(ss >> clip.name >> w >> h >> n))
        throw LineError{"expected NAME WIDTH HEIGHT FRAMES"};
    clip.width = ParseInt(w, 1, 4096);
    clip.height = ParseInt(h, 1, 4096);
    clip.frames = ParseInt(n, 1, 10000);
    if (clip.name.find("..") != std::string::npos || clip.name[0] == '/')
        throw LineError{"the name must stay inside the output folder"};
    if (!EndsWith(clip.name, ".ogg"))
        throw LineError{"the name must end in .ogg"};
    std::string option;
    while (ss >> option) {
        const size_t eq = option.find('=');
        const std::string key = option.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : option.substr(eq + 1);
        if (key == "pattern") {
            if (value != "flat" && value != "marker" && value != "keyed" && value != "texture")
                throw LineError{"unknown pattern '" + value + "'"};
            clip.pattern = value;
        } else if (key == "offset") {
            const size_t comma = value.find(',');
            if (comma == std::string::npos)
                throw LineError{"offset needs X,Y"};
            clip.offsetX = ParseInt(value.substr(0, comma), 0, 64);
            clip.offsetY = ParseInt(value.substr(comma + 1), 0, 64);
        } else if (key == "fps") {
            clip.fps = ParseInt(value, 1, 120);
        } else if (key == "quality") {
            clip.quality = ParseInt(value, 0, 63);
        } else if (key == "pixfmt") {
            const int f = ParseInt(value, 420, 444);
            if (f != 420 && f != 422 && f != 444)
                throw LineError{"pixfmt is 420, 422 or 444"};
            clip.format = f == 420 ? OC_PF_420 : (f == 422 ? OC_PF_422 : OC_PF_444);
        } else if (key == "vorbis") {
            clip.vorbis = true;
        } else {
            throw LineError{"unknown option '" + key + "'"};
        }
    }
    return clip;
}

// The colour of frame k in flat clips (what the tests look for).
void FlatColour(int k, int* luma, int* cu, int* cv) {
    *luma = 40 + 3 * (k % 60);
    *cu = 160;
    *cv = 96;
}

void DrawFrame(const Clip& clip, int k, Planes* p) {
    // Padding first: dark magenta, unlike any picture colour.
    for (int y = 0; y < p->height; ++y)
        for (int x = 0; x < p->width; ++x)
            p->Put(x, y, 60, 200, 220);
    int luma = 0, cu = 0, cv = 0;
    FlatColour(k, &luma, &cu, &cv);
    const int w = clip.width, h = clip.height;
    const int shift = int(std::lround(double(w) / 8.0 * std::sin(double(k) * 0.2)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int py = luma, pu = cu, pv = cv;
            if (clip.pattern == "marker" && y < 8) {
                py = 235;
                pu = pv = 128;
            } else if (clip.pattern == "keyed") {
                const int sx = x - shift;
                const bool inSquare = sx >= w / 4 && sx < w - w / 4 && y >= h / 4 && y < h - h / 4;
                if (!inSquare) {
                    // Pure green: RGB 0, 255, 0.
                    py = 150;
                    pu = 43;
                    pv = 21;
                }
            } else if (clip.pattern == "texture") {
                const double t = double(k);
                const double a = std::sin(double(x) * 0.045 + t * 0.21) * std::cos(double(y) * 0.038 - t * 0.13);
                const double b = std::sin(double(x + y) * 0.02 + t * 0.09);
                py = 128 + int(70.0 * a + 30.0 * std::sin(double(x * y) * 0.0007 + t * 0.3));
                pu = 128 + int(60.0 * b);
                pv = 128 + int(60.0 * a * b);
            }
            p->Put(clip.offsetX + x, clip.offsetY + y, py, pu, pv);
        }
}

class OggWriter {
public:
    explicit OggWriter(const std::string& path) : m_Out(path, std::ios::binary) {}
    bool Ok() const { return bool(m_Out); }
    void Pages(ogg_stream_state* os, bool flush) {
        ogg_page page;
        while (flush ? ogg_stream_flush(os, &page) : ogg_stream_pageout(os, &page)) {
            m_Out.write(reinterpret_cast<const char*>(page.header), page.header_len);
            m_Out.write(reinterpret_cast<const char*>(page.body), page.body_len);
        }
    }

private:
    std::ofstream m_Out;
};

// A Vorbis stream for the clip's duration: its header pages, then (after the Theora
// headers) its audio.
class VorbisTrack {
public:
    explicit VorbisTrack(double seconds) : m_iSamples(long(seconds * 44100.0)) {
        vorbis_info_init(&m_Info);
        if (vorbis_encode_init_vbr(&m_Info, 2, 44100, 0.1f) != 0) {
            vorbis_info_clear(&m_Info);
            throw LineError{"the Vorbis encoder refused its set-up"};
        }
        vorbis_comment_init(&m_Comment);
        vorbis_analysis_init(&m_Dsp, &m_Info);
        vorbis_block_init(&m_Dsp, &m_Block);
        ogg_stream_init(&m_Stream, 0x766f72);
    }
    ~VorbisTrack() {
        ogg_stream_clear(&m_Stream);
        vorbis_block_clear(&m_Block);
        vorbis_dsp_clear(&m_Dsp);
        vorbis_comment_clear(&m_Comment);
        vorbis_info_clear(&m_Info);
    }
    // The identification header alone on the first page; the other two queued.
    void Headers(OggWriter* out) {
        ogg_packet id, comment, code;
        vorbis_analysis_headerout(&m_Dsp, &m_Comment, &id, &comment, &code);
        ogg_stream_packetin(&m_Stream, &id);
        out->Pages(&m_Stream, true);
        ogg_stream_packetin(&m_Stream, &comment);
        ogg_stream_packetin(&m_Stream, &code);
    }
    void FlushHeaders(OggWriter* out) { out->Pages(&m_Stream, true); }
    void Audio(OggWriter* out) {
        for (long done = 0; done < m_iSamples;) {
            const int n = int(std::min<long>(1024, m_iSamples - done));
            float** buffer = vorbis_analysis_buffer(&m_Dsp, n);
            for (int i = 0; i < n; ++i) {
                const float s = 0.2f * float(std::sin(double(done + i) * kTwoPi * 440.0 / 44100.0));
                buffer[0][i] = s;
                buffer[1][i] = s;
            }
            vorbis_analysis_wrote(&m_Dsp, n);
            Drain(out);
            done += n;
        }
        vorbis_analysis_wrote(&m_Dsp, 0);
        Drain(out);
        out->Pages(&m_Stream, true);
    }

private:
    void Drain(OggWriter* out) {
        while (vorbis_analysis_blockout(&m_Dsp, &m_Block) == 1) {
            vorbis_analysis(&m_Block, nullptr);
            vorbis_bitrate_addblock(&m_Block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&m_Dsp, &packet))
                ogg_stream_packetin(&m_Stream, &packet);
            out->Pages(&m_Stream, false);
        }
    }

    long m_iSamples;
    vorbis_info m_Info;
    vorbis_comment m_Comment;
    vorbis_dsp_state m_Dsp;
    vorbis_block m_Block;
    ogg_stream_state m_Stream;
};

void MakeVideo(const Clip& clip, const std::string& outFolder) {
    const std::string path = outFolder + "/" + clip.name;
    MakeFolders(path);
    OggWriter out(path);
    if (!out.Ok())
        throw LineError{"cannot write " + path};

    theora_info info;
    theora_info_init(&info);
    info.frame_width = uint32_t(clip.width);
    info.frame_height = uint32_t(clip.height);
    info.width = uint32_t((clip.offsetX + clip.width + 15) & ~15);
    info.height = uint32_t((clip.offsetY + clip.height + 15) & ~15);
    info.offset_x = uint32_t(clip.offsetX);
    info.offset_y = uint32_t(clip.offsetY);
    info.fps_numerator = uint32_t(clip.fps);
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = OC_CS_UNSPECIFIED;
    info.pixelformat = clip.format;
    info.target_bitrate = 0;
    info.quality = clip.quality;
    info.quick_p = 1;
    info.dropframes_p = 0;
    info.keyframe_auto_p = 1;
    info.keyframe_frequency = 64;
    info.keyframe_frequency_force = 64;
    info.keyframe_data_target_bitrate = 0;
    info.keyframe_auto_threshold = 80;
    info.keyframe_mindistance = 8;
    info.noise_sensitivity = 1;
    info.sharpness = 0;
    std::unique_ptr<VorbisTrack> audio;
    if (clip.vorbis)
        audio = std::make_unique<VorbisTrack>(double(clip.frames) / double(clip.fps));
    theora_state encoder;
    if (theora_encode_init(&encoder, &info) != 0) {
        theora_info_clear(&info);
        throw LineError{"the Theora encoder refused its set-up"};
    }
    if (audio)
        audio->Headers(&out);   // the first stream of the file
    ogg_stream_state video;
    ogg_stream_init(&video, 0x746865);
    ogg_packet packet;
    theora_encode_header(&encoder, &packet);
    ogg_stream_packetin(&video, &packet);
    out.Pages(&video, true);
    theora_comment comment;
    theora_comment_init(&comment);
    theora_encode_comment(&comment, &packet);
    ogg_stream_packetin(&video, &packet);
    std::free(packet.packet);   // the older interface hands this packet's bytes over to us
    theora_encode_tables(&encoder, &packet);
    ogg_stream_packetin(&video, &packet);
    if (audio)
        audio->FlushHeaders(&out);
    out.Pages(&video, true);
    if (audio)
        audio->Audio(&out);

    Planes planes;
    planes.width = int(info.width);
    planes.height = int(info.height);
    planes.shiftX = clip.format == OC_PF_444 ? 0 : 1;
    planes.shiftY = clip.format == OC_PF_420 ? 1 : 0;
    planes.chromaWidth = planes.width >> planes.shiftX;
    planes.chromaHeight = planes.height >> planes.shiftY;
    planes.y.resize(size_t(planes.width) * size_t(planes.height));
    planes.u.resize(size_t(planes.chromaWidth) * size_t(planes.chromaHeight));
    planes.v.resize(planes.u.size());
    bool failed = false;
    for (int k = 0; k < clip.frames && !failed; ++k) {
        DrawFrame(clip, k, &planes);
        yuv_buffer yuv;
        yuv.y_width = planes.width;
        yuv.y_height = planes.height;
        yuv.y_stride = planes.width;
        yuv.uv_width = planes.chromaWidth;
        yuv.uv_height = planes.chromaHeight;
        yuv.uv_stride = planes.chromaWidth;
        yuv.y = planes.y.data();
        yuv.u = planes.u.data();
        yuv.v = planes.v.data();
        if (theora_encode_YUVin(&encoder, &yuv) != 0 ||
            theora_encode_packetout(&encoder, k == clip.frames - 1, &packet) <= 0) {
            failed = true;
            break;
        }
        ogg_stream_packetin(&video, &packet);
        out.Pages(&video, false);
    }
    out.Pages(&video, true);
    ogg_stream_clear(&video);
    theora_comment_clear(&comment);
    theora_clear(&encoder);
    theora_info_clear(&info);
    if (failed)
        throw LineError{"the Theora encoder refused a frame"};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vf_vidgen MANIFEST OUTPUT_FOLDER [STAMP_FILE]\n");
        return 2;
    }
    const char* outFolder = argv[2];
    const char* stamp = argc > 3 ? argv[3] : nullptr;
    return vftool::RunManifest("vf_vidgen", argv[1], stamp, "videos", [&](const std::string& line) {
        MakeVideo(ParseLine(line), outFolder);
    });
}
