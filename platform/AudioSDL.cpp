#include "platform/AudioDevice.h"
#include "platform/AudioMixer.h"
#include "platform/Debug.h"

#include <SDL.h>

#include <cstring>

namespace Sexy {

namespace {

class SDLAudioDevice;

// The one output of the process: opened with the first device, closed at shutdown. The
// callback runs on SDL's own thread and mixes whichever device is current; between a release
// and the next device it plays silence.
struct SDLOutput {
    bool mTried = false;
    SDL_AudioDeviceID mId = 0;
    SDLAudioDevice* mCurrent = nullptr;   // guarded by the audio lock
    std::string mDriver;
};

SDLOutput gOutput;

class SDLAudioDevice : public AudioMixer {
public:
    SDLAudioDevice() {
        std::lock_guard<std::recursive_mutex> lock(GetAudioLock());
        gOutput.mCurrent = this;
    }
    ~SDLAudioDevice() override {
        std::lock_guard<std::recursive_mutex> lock(GetAudioLock());
        if (gOutput.mCurrent == this)
            gOutput.mCurrent = nullptr;
    }
};

void SDLCALL OutputCallback(void* userdata, Uint8* stream, int len) {
    (void)userdata;
    std::lock_guard<std::recursive_mutex> lock(GetAudioLock());
    if (gOutput.mCurrent == nullptr) {
        std::memset(stream, 0, size_t(len));
        return;
    }
    gOutput.mCurrent->Mix(reinterpret_cast<int16_t*>(stream), len / 4);
}

bool OpenOutput() {
    if (gOutput.mTried)
        return gOutput.mId != 0;
    gOutput.mTried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        OutputDebugFormat("Sound: no audio output (%s)\n", SDL_GetError());
        return false;
    }
    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = kAudioOutputRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &OutputCallback;
    SDL_AudioSpec got;
    // The mixer makes exactly this format, so SDL converts if the card wants another.
    gOutput.mId = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (gOutput.mId == 0) {
        OutputDebugFormat("Sound: the audio output cannot be opened (%s)\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    gOutput.mDriver = driver != nullptr ? driver : "";
    OutputDebugFormat("Sound: output open on the %s driver\n", gOutput.mDriver.c_str());
    SDL_PauseAudioDevice(gOutput.mId, 0);
    return true;
}

} // namespace

std::unique_ptr<AudioDevice> CreateSDLAudioDevice() {
    if (!OpenOutput())
        return nullptr;
    return std::make_unique<SDLAudioDevice>();
}

void ShutdownSDLAudio() {
    if (gOutput.mId != 0) {
        SDL_CloseAudioDevice(gOutput.mId);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // The last one out lets SDL release what it keeps for the whole process.
        if (SDL_WasInit(0) == 0)
            SDL_Quit();
    }
    std::lock_guard<std::recursive_mutex> lock(GetAudioLock());
    gOutput = SDLOutput();
}

std::string GetSDLAudioDriverName() { return gOutput.mDriver; }

} // namespace Sexy
