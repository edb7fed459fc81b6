#pragma once
// Pictures served from memory to the image loader, a controllable fake video, and an engine
// whose image cache watches nothing, for the image cache and bitmap widget tests.

#include "engine/kvEngine.h"
#include "engine/kvImageCache.h"
#include "engine/kvVideo.h"
#include "platform/FileSource.h"
#include "platform/Image.h"
#include "platform/ImageLoader.h"
#include "tests/support/EngineWorld.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace bmtest {

// Files by key (upper case, backslashes), as the file table would find them.
class MemoryPictureSource : public Sexy::FileSource {
public:
    static std::string Key(std::string name) {
        for (char& c : name) {
            if (c == '/')
                c = '\\';
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        }
        return name;
    }
    bool Exists(const std::string& name) override {
        ++m_iProbes;
        return m_Files.count(Key(name)) != 0;
    }
    bool ReadAll(const std::string& name, std::vector<uint8_t>* out) override {
        ++m_iProbes;
        const auto it = m_Files.find(Key(name));
        if (it == m_Files.end() || m_Unreadable.count(Key(name)))
            return false;
        ++m_Reads[Key(name)];
        out->assign(it->second.begin(), it->second.end());
        return true;
    }
    void PutBytes(const std::string& name, const std::string& bytes) { m_Files[Key(name)] = bytes; }
    void PutImage(const std::string& name, const Sexy::MemoryImage& image) {
        std::string bytes;
        Sexy::EncodePNG(image, &bytes);
        PutBytes(name, bytes);
    }
    // A w x h picture of one colour.
    void PutSolid(const std::string& name, int w, int h, uint32_t argb) {
        Sexy::MemoryImage image(w, h);
        image.Clear(argb);
        PutImage(name, image);
    }
    int Reads(const std::string& name) const {
        const auto it = m_Reads.find(Key(name));
        return it == m_Reads.end() ? 0 : it->second;
    }

    std::map<std::string, std::string> m_Files;
    std::map<std::string, int> m_Reads;
    std::set<std::string> m_Unreadable;   // keys that exist but fail to read
    int m_iProbes = 0;                    // Exists and ReadAll calls
};

// A video of a known number of frames that decodes at most 10 frames per request (as the
// decoder does outside the editor), or that never gets anywhere when stuck.
class FakeVideo : public kvVideoController, public kvVideoDecoder {
public:
    FakeVideo(int frames, int w, int h) : m_iFrames(frames), m_iWidth(w), m_iHeight(h) {}
    kvVideoDecoder* GetDecoder() override { return this; }
    int GetFrameCount() override { return m_iKnownCount; }
    int GetFrame(int n, Sexy::MemoryImage* image, const ChromaKeyParams* chroma, int* out) override {
        ++m_iRequests;
        m_LastChroma = chroma != nullptr;
        (void)image;
        if (m_iKnownCount != -1 && n >= m_iKnownCount) {
            *out = -1;
            return -1;
        }
        int c = m_iCurrent;
        if (c > n || c < 0)
            c = -1;
        if (m_bStuck) {
            *out = c;
            return 0;
        }
        int skip = n - c;
        const bool clamped = skip > 10;
        if (clamped)
            skip = 10;
        const int reachable = m_iFrames - 1 - c;
        const int d = std::min(skip, reachable);
        m_iDecoded += d;
        m_iCurrent = c + d;
        *out = c + skip;
        if (d < skip) {
            m_iKnownCount = c + d + 1;
            *out = c + d;
            return -1;
        }
        return clamped ? 0 : 1;
    }
    float GetFps() override { return 25.0f; }
    int GetWidth() override { return m_iWidth; }
    int GetHeight() override { return m_iHeight; }
    int DecodeFrames(int, Sexy::MemoryImage*, const ChromaKeyParams*) override { return 0; }
    int GetCurrentFrame() override { return m_iCurrent; }
    int GetPictureOffsetX() override { return 0; }
    int GetPictureOffsetY() override { return 0; }

    int m_iFrames, m_iWidth, m_iHeight;
    int m_iKnownCount = -1;
    int m_iCurrent = -1;
    int m_iRequests = 0;
    int m_iDecoded = 0;
    bool m_bStuck = false;
    bool m_LastChroma = false;
};

// The next video the opener hands out (and the one it handed out last).
inline std::unique_ptr<FakeVideo>& NextVideo() {
    static std::unique_ptr<FakeVideo> next;
    return next;
}
inline FakeVideo*& OpenedVideo() {
    static FakeVideo* opened = nullptr;
    return opened;
}
inline std::unique_ptr<kvVideoController> OpenFakeVideo(std::vector<uint8_t>) {
    if (!NextVideo())
        throw "No Theora stream found in Ogg file";
    OpenedVideo() = NextVideo().get();
    return std::move(NextVideo());
}

// The engine with pictures from memory and a cache that watches nothing.
class PictureWorld {
public:
    explicit PictureWorld(bool editor = false) : m_Engine(editor) {
        Sexy::SetFileSource(&m_Pictures);
        delete gImageCache;
        gImageCache = new kvImageCache(std::string());
        SetVideoOpener(&OpenFakeVideo);
    }
    ~PictureWorld() {
        SetVideoOpener(nullptr);
        NextVideo().reset();
        OpenedVideo() = nullptr;
        Sexy::SetFileSource(nullptr);
    }
    vftest::EngineWorld m_Engine;
    MemoryPictureSource m_Pictures;
};

// The engine on a started headless test application, with pictures from memory and a cache
// that watches nothing.
inline std::unique_ptr<vftest::EngineWorld> StartOnApp(MemoryPictureSource* pictures, bool editor = false) {
    auto engine = std::make_unique<vftest::EngineWorld>(vftest::WithApp{}, editor);
    Sexy::SetFileSource(pictures);
    delete gImageCache;
    gImageCache = new kvImageCache(std::string());
    engine->App().Init();
    engine->App().BeginRun();
    return engine;
}

} // namespace bmtest
