/*
 * Turns the host's frame time into the values in Time, then runs the hooks and the scene's passes
 * on them. Time is static, so engines share it and building one resets it. Live engines are listed
 * in order of creation, and Current takes the last.
 */
#include "platform/scene/Engine.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/base/Guard.h"
#include "platform/base/Log.h"
#include "platform/base/MainThread.h"
#include "platform/scene/Time.h"

namespace platform::scene {
namespace {

std::vector<Engine*>& LiveEngines() {
    static std::vector<Engine*> engines;
    return engines;
}

// Slack for float steps such as 0.01 + 0.01 landing a hair below 0.02.
constexpr double FixedStepTolerance = 1e-6;

// A hook that throws is logged, and the rest of the frame still runs.
template <typename Fn>
void RunHook(const char* name, Fn&& fn) {
    if (auto failure = Catch(fn)) LogThrow(std::string("the ") + name + " hook", *failure);
}

}  // namespace

Engine::Engine(Vec2 canvasSize) : scene_(canvasSize) {
    Time::Reset();
    MainThread::BindToCurrentThread();
    LiveEngines().push_back(this);
}

Engine::~Engine() { std::erase(LiveEngines(), this); }

Engine* Engine::Current() {
    const auto& engines = LiveEngines();
    return engines.empty() ? nullptr : engines.back();
}

void Engine::Step(float unscaledDt) {
    const float unscaled = std::isfinite(unscaledDt) && unscaledDt > 0.0f ? unscaledDt : 0.0f;
    const float scale = std::isfinite(Time::timeScale) && Time::timeScale > 0.0f ? Time::timeScale : 0.0f;
    // The cap limits scaled time only: with a cap of 0.25 and a scale of 2, a frame of 1 s gives
    // 0.5 scaled and 1 unscaled.
    const float capped = Time::maximumDeltaTime > 0.0f ? std::min(unscaled, Time::maximumDeltaTime) : unscaled;
    const float scaled = capped * scale;

    ++Time::frameCount;
    Time::unscaledDeltaTime = unscaled;
    Time::unscaledTime += unscaled;
    Time::deltaTime = scaled;
    Time::time += scaled;

    MainThread::RunPending();
    if (inputHook_) RunHook("input", inputHook_);

    scene_.RunStarts();
    const float fixed = Time::fixedDeltaTime;
    if (fixed > 0.0f) {
        fixedAccumulator_ += scaled;
        // With 0.05 accumulated and a step of 0.02, two steps run and 0.01 is carried over. A step
        // let through by the tolerance could leave a tiny negative rest, which max turns into 0.
        while (fixedAccumulator_ + FixedStepTolerance >= fixed) {
            fixedAccumulator_ = std::max(0.0, fixedAccumulator_ - fixed);
            Time::fixedTime += fixed;
            Time::deltaTime = fixed;
            Time::inFixedTimeStep = true;
            scene_.RunFixedUpdate();
            Time::inFixedTimeStep = false;
            Time::deltaTime = scaled;
        }
    }

    // Components that became due during the fixed steps get Start before their first Update.
    scene_.RunStarts();
    scene_.RunUpdate();
    scene_.RunRoutines();

    if (tweenHook_) RunHook("tween", [&] { tweenHook_(scaled, unscaled); });
    if (renderHook_) RunHook("render", renderHook_);
    scene_.RunOnGUI();
    scene_.FlushDestroyed();
}

}  // namespace platform::scene
