#pragma once

#include <functional>

#include "platform/scene/Scene.h"

namespace platform::scene {

// Runs the scene frame by frame. One Step is one frame, in this order:
//   1. MainThread::RunPending()        work posted from other threads
//   2. input hook                      pointer and key events
//   3. fixed steps                     Start where due, then FixedUpdate per 0.02 s of scaled time
//                                      accumulated (none while the time scale is 0)
//   4. Update                          Start first where due; then routines
//   5. tween hook                      tweens and timers: scaled dt, then unscaled dt
//   6. render hook
//   7. OnGUI
//   8. end of frame                    destroyed nodes and components are freed
// The host calls Step with the real seconds of each frame; tests call it with chosen values, so
// nothing depends on the wall clock. Time holds the frame's values.
class Engine {
public:
    explicit Engine(Vec2 canvasSize = ReferenceCanvas);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The newest live engine, or nullptr.
    static Engine* Current();

    Scene& GetScene() { return scene_; }

    void Step(float unscaledDt);

    void SetInputHook(std::function<void()> hook) { inputHook_ = std::move(hook); }
    // The tween library installs itself here; it gets the frame's scaled and unscaled dt.
    void SetTweenHook(std::function<void(float scaledDt, float unscaledDt)> hook) { tweenHook_ = std::move(hook); }
    void SetRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }

    void SendApplicationFocus(bool hasFocus) { scene_.SendApplicationFocus(hasFocus); }
    void SendApplicationPause(bool paused) { scene_.SendApplicationPause(paused); }

private:
    Scene scene_;
    std::function<void()> inputHook_;
    std::function<void(float, float)> tweenHook_;
    std::function<void()> renderHook_;
    double fixedAccumulator_ = 0.0;
};

}  // namespace platform::scene
