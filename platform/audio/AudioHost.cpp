/*
 * Holds the app's mixer and chooses between an SDL device and a silent back end. A set `silent`
 * pointer marks the silent case, and HasDevice and Advance go by it. If Shared runs before Open,
 * the silent mixer stays until Close.
 */
#include "platform/audio/AudioHost.h"

#include "platform/audio/SdlMixerBackend.h"
#include "platform/base/Log.h"

namespace platform::audio {

AudioHost::State& AudioHost::Get() {
    static State state;
    return state;
}

void AudioHost::OpenSilent(State& state) {
    auto backend = std::make_unique<NullBackend>();
    // Taken before the move, because the mixer then owns the back end.
    state.silent = backend.get();
    state.mixer = std::make_unique<Mixer>(std::move(backend));
}

void AudioHost::Open() {
    State& state = Get();
    if (state.mixer) return;
    Result<std::unique_ptr<SdlMixerBackend>> device = SdlMixerBackend::Create();
    if (!device) {
        Log::Info("no sound: " + device.error() + "; the app runs silent");
        OpenSilent(state);
        return;
    }
    state.silent = nullptr;
    state.mixer = std::make_unique<Mixer>(std::move(device).value());
}

Mixer& AudioHost::Shared() {
    State& state = Get();
    if (!state.mixer) OpenSilent(state);
    return *state.mixer;
}

bool AudioHost::HasDevice() {
    const State& state = Get();
    return state.mixer && state.silent == nullptr;
}

void AudioHost::Advance(double seconds) {
    State& state = Get();
    if (state.silent != nullptr && seconds > 0) state.silent->Advance(seconds);
}

void AudioHost::Close() {
    State& state = Get();
    state.mixer.reset();
    // The back end went with the mixer, so the pointer must not remain.
    state.silent = nullptr;
}

}  // namespace platform::audio
