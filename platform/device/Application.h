#pragma once

namespace platform::device {

// App-wide requests that the host's frame loop carries out. Safe to call from any thread.
class Application {
public:
    static constexpr int DefaultFrameRate = 60;

    // Asks the host to end the app after the current frame; the host loop reads QuitRequested.
    static void Quit();
    static bool QuitRequested();
    // Clears a request (tests, or a host that starts a new run).
    static void ResetQuit();

    // Frames per second the host paces itself to; values below 1 mean as fast as possible.
    static void SetTargetFrameRate(int framesPerSecond);
    static int TargetFrameRate();

    // Keeps the display from blanking while the app runs. Applied at once when video is up;
    // otherwise the host applies KeepScreenAwake() when it opens its window (ApplyScreenSaver).
    static void SetKeepScreenAwake(bool awake);
    static bool KeepScreenAwake();
    // Brings SDL's screen saver in line with KeepScreenAwake; does nothing without video.
    static void ApplyScreenSaver();
};

}  // namespace platform::device
