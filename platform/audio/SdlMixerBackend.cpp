#include "platform/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>

namespace platform::audio {
namespace {

std::atomic<bool> deviceOpen{false};

}  // namespace

Result<std::unique_ptr<SdlMixerBackend>> SdlMixerBackend::Create() {
    if (deviceOpen.exchange(true)) return Error{"the audio device is already open"};
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        deviceOpen = false;
        return Error{std::string("cannot start SDL audio: ") + SDL_GetError()};
    }
    // No format changes allowed: SDL converts to the device, and Feed always writes float stereo.
    if (Mix_OpenAudioDevice(OutputRate, AUDIO_F32SYS, 2, 1024, nullptr, 0) != 0) {
        std::string message = std::string("cannot open the audio device: ") + Mix_GetError();
        // SDL's audio stays started: stopping it waits for its device-watching thread to wake
        // (up to a tenth of a second, on every start of a machine without sound).
        deviceOpen = false;
        return Error{message};
    }
    std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend());
    Mix_HookMusic(&SdlMixerBackend::Feed, backend.get());
    return backend;
}

SdlMixerBackend::~SdlMixerBackend() {
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen = false;
}

void SdlMixerBackend::Feed(void* self, unsigned char* stream, int bytes) {
    const size_t frames = static_cast<size_t>(bytes) / (2 * sizeof(float));
    static_cast<SdlMixerBackend*>(self)->Render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace platform::audio
