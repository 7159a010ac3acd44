#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

namespace platform::scene {

// Runs routines for code that has no component of its own. The shared instance is made on first
// use: a new node named "RoutineHandler" directly under the current scene's root (which lives for
// the whole run) carrying this component. Disabling the handler destroys its node, with its
// routines; the next call makes a new one.
class RoutineHandler : public Component {
public:
    // Starts the routine on the shared instance. Returns false (and logs) when there is no scene.
    static bool StartStaticRoutine(Routine routine);

    ~RoutineHandler() override;

protected:
    void OnDisable() override;

private:
    static RoutineHandler* Shared();

    static inline RoutineHandler* instance_ = nullptr;
};

}  // namespace platform::scene
