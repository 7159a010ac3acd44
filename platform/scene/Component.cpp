/*
 * Passes a component's requests on to its node and scene: a changed enabled flag goes to the node
 * to be synced, and routines are started and stopped by the scene. Without a scene, stopping does
 * nothing, while starting logs an error and returns 0.
 */
#include "platform/scene/Component.h"

#include "platform/base/Log.h"
#include "platform/base/TypeName.h"
#include "platform/scene/Scene.h"

namespace platform::scene {

Component::~Component() = default;

Scene* Component::GetScene() const { return node_ != nullptr ? node_->GetScene() : nullptr; }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // The flag is set before the sync, so SyncComponent sees the new state; without a node it is
    // simply kept.
    enabled_ = enabled;
    if (node_ != nullptr) node_->SyncComponent(*this);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && node_ != nullptr && node_->ActiveInHierarchy(); }

Component::RoutineId Component::StartRoutine(Routine routine) {
    Scene* scene = GetScene();
    // A non-null scene came through node_, so the last test can use the node unchecked.
    if (scene == nullptr || !awoken_ || destroyed_ || !node_->ActiveInHierarchy()) {
        Log::Error("a routine cannot start on " + DemangledName(typeid(*this)) + " of '" +
                   (node_ != nullptr ? node_->Name() : std::string("(no node)")) +
                   "': the component is not awake on an active node");
        return 0;
    }
    return scene->AddRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    // With no routine counted, the scene is not asked to search.
    if (Scene* scene = GetScene(); scene != nullptr && routineCount_ > 0) scene->StopRoutine(*this, id);
}

void Component::StopAllRoutines() {
    if (Scene* scene = GetScene(); scene != nullptr && routineCount_ > 0) scene->StopRoutines(*this);
}

std::unique_ptr<Component> Component::Clone() const { return nullptr; }

void Component::RemapReferences(const CloneMap&) {}

void Component::RefuseClone(const std::type_info& actual, const std::type_info& copyable) {
    Log::Error(DemangledName(actual) +
               " is not copied: it does not derive through scene::Copyable itself, and a copy as " +
               DemangledName(copyable) + " would lose its own members");
}

}  // namespace platform::scene
