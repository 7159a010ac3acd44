#pragma once

#include <string>

#include "platform/base/Log.h"
#include "platform/base/TypeName.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"

namespace platform::scene {

// Base of managers that live on scene objects: one registered instance of T. The first T to wake
// registers itself; a later one destroys itself at wake-up (and never gets Awake). Instance()
// before any T woke searches the current scene. Base may be another component base (for example
// ComponentWithInit) as long as it derives from Component.
//
//   class SoundManager : public platform::scene::SceneSingleton<SoundManager> { ... };
template <typename T, typename Base = Component>
class SceneSingleton : public Base {
    static_assert(std::is_base_of_v<Component, Base>, "SceneSingleton needs a Component base");

public:
    // The registered instance; when none is registered, the first active T found in the current
    // scene is registered and returned. When the scene has none, logs "<T> is nothing" and
    // returns nullptr; the next call searches again.
    static T* Instance() {
        if (instance_ != nullptr) return static_cast<T*>(instance_);
        Scene* scene = Scene::Current();
        T* found = scene != nullptr ? scene->FindComponent<T>() : nullptr;
        if (found == nullptr) {
            Log::Warning(TypeName<T>() + " is nothing");
            return nullptr;
        }
        instance_ = found;
        return found;
    }

    // Run at wake-up. Registers this one when none is registered; returns false (after asking to
    // destroy this component) when another instance is registered.
    bool CheckInstance() {
        if (instance_ == nullptr) {
            instance_ = this;
            return true;
        }
        if (instance_ == this) return true;
        if (Scene* scene = this->GetScene()) scene->Destroy(*this);
        return false;
    }

    ~SceneSingleton() override {
        // Only the registered instance clears the registration: a duplicate dying must not make
        // the live manager unreachable.
        if (instance_ == this) instance_ = nullptr;
    }

protected:
    SceneSingleton() = default;
    SceneSingleton(const SceneSingleton& other) : Base(other) {}

    bool PrepareAwake() override { return Base::PrepareAwake() && CheckInstance(); }

private:
    // Kept as the base so that the destructor can compare it after T's part is gone.
    static inline SceneSingleton* instance_ = nullptr;
};

}  // namespace platform::scene
