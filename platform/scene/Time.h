#pragma once

#include <cstdint>

namespace platform::scene {

// The engine's frame clock, read like the engine's static Time. The Engine writes the values at
// the start of each frame (and deltaTime during fixed steps); logic reads them and may set
// timeScale and fixedDeltaTime. Main thread only. (The host's frame pace lives with the other app-wide
// requests in platform::device::Application.)
class Time {
public:
    // Seconds of game time since the previous frame: the frame's real seconds, capped at
    // maximumDeltaTime, times timeScale. Inside FixedUpdate it is fixedDeltaTime.
    static inline float deltaTime = 0.0f;
    // Real seconds since the previous frame, ignoring timeScale.
    static inline float unscaledDeltaTime = 0.0f;
    // Multiplies game time; 0 freezes it (and runs no fixed step). Negative values count as 0.
    static inline float timeScale = 1.0f;
    // The fixed step, accumulated on scaled time.
    static inline float fixedDeltaTime = 0.02f;
    // Longest real frame the game clock follows; a longer hitch is cut so that the fixed step
    // does not try to catch up seconds at once.
    static inline float maximumDeltaTime = 1.0f / 3.0f;
    // Game seconds since the engine started (advanced by deltaTime each frame).
    static inline double time = 0.0;
    // Real seconds since the engine started.
    static inline double unscaledTime = 0.0;
    // Game seconds covered by fixed steps run so far.
    static inline double fixedTime = 0.0;
    // Frames started so far; the first frame is 1.
    static inline int64_t frameCount = 0;
    // True while FixedUpdate runs.
    static inline bool inFixedTimeStep = false;

    // Back to the values of a freshly started engine.
    static void Reset();
};

}  // namespace platform::scene
