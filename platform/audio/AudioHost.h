#pragma once

#include <memory>

#include "platform/audio/Mixer.h"
#include "platform/audio/NullBackend.h"

namespace platform::audio {

// The app's one mixer. The host opens it on the sound device at start-up; a machine without one
// (or SDL_AUDIODRIVER naming a driver that cannot open) gets a silent back end instead, logged
// once, so the app runs on without sound and without an error dialog. Main thread only.
class AudioHost {
public:
    // Opens the device once; later calls keep the mixer made first.
    static void Open();
    // The mixer, opened silent when Open was never called (tests, tools).
    static Mixer& Shared();
    // Whether the mixer sounds through a device.
    static bool HasDevice();
    // Moves the silent back end's voices on by `seconds`, so that sounds end as they would on
    // a device; does nothing with a device.
    static void Advance(double seconds);
    // Closes the device (end of the app); the next Shared opens again.
    static void Close();

private:
    struct State {
        std::unique_ptr<Mixer> mixer;
        NullBackend* silent = nullptr;
    };
    static State& Get();
    static void OpenSilent(State& state);
};

}  // namespace platform::audio
