#pragma once

#include "platform/tween/TweenManager.h"

namespace platform::tween {

// Makes a manager current for the life of a scope (tests build their own manager).
class ScopedTweenManager {
public:
    explicit ScopedTweenManager(TweenManager& manager) : previous_(TweenManager::SetCurrent(&manager)) {}
    ~ScopedTweenManager() { TweenManager::SetCurrent(previous_); }
    ScopedTweenManager(const ScopedTweenManager&) = delete;
    ScopedTweenManager& operator=(const ScopedTweenManager&) = delete;

private:
    TweenManager* previous_;
};

}  // namespace platform::tween
