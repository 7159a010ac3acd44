/*
 * Gives code without a component a place to run routines, by creating one shared component on
 * demand and handing each routine to it.
 */
#include "platform/scene/RoutineHandler.h"

#include "platform/base/Log.h"
#include "platform/scene/Scene.h"

namespace platform::scene {

RoutineHandler::~RoutineHandler() {
    // Shared may already have replaced this instance while it was marked destroyed but not yet
    // freed, so the pointer is cleared only if it still names this object.
    if (instance_ == this) instance_ = nullptr;
}

RoutineHandler* RoutineHandler::Shared() {
    if (instance_ != nullptr && !instance_->IsDestroyed()) return instance_;
    Scene* scene = Scene::Current();
    if (scene == nullptr) return nullptr;
    Node& node = scene->Root().CreateChild("RoutineHandler");
    instance_ = &node.AddComponent<RoutineHandler>();
    return instance_;
}

bool RoutineHandler::StartStaticRoutine(Routine routine) {
    RoutineHandler* handler = Shared();
    if (handler == nullptr) {
        Log::Error("StartStaticRoutine: there is no scene to run the routine in");
        return false;
    }
    handler->StartRoutine(std::move(routine));
    return true;
}

void RoutineHandler::OnDisable() {
    if (Scene* scene = GetScene()) scene->Destroy(GetNode());
}

}  // namespace platform::scene
