#pragma once

#include <cstdint>
#include <functional>

namespace core {

// The analytics reports of the progress rules. The app core sits below the analytics module, so
// the controller that owns these rules wires each hook to core::AnalyticsEventManager; a hook
// left empty reports nothing (tests, tools).
struct ProgressEvents {
    std::function<void(int32_t costumeId)> costumeAcquired;
    std::function<void(int32_t costumeId)> costumeSelected;
    std::function<void(int32_t titleId)> titleAcquired;
    std::function<void()> stampAcquired;
    std::function<void(int32_t rosterNumber)> critterSelected;
    std::function<void()> playerDataSaved;
    std::function<void()> playerDataDeleted;
    std::function<void()> saveDataRestored;
    std::function<void(int32_t collection)> critterReleased;

    template <class Hook, class... Args>
    static void Send(const Hook& hook, Args... args) {
        if (hook) hook(args...);
    }
};

}  // namespace core
