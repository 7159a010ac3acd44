#pragma once

#include <cstdint>
#include <memory>
#include <typeinfo>

#include "platform/scene/Routine.h"

namespace platform::scene {

class Node;
class Scene;
class CloneMap;

// A behaviour attached to a Node. The scene calls the lifecycle hooks as the engine did:
// - Awake once, when the node is first active in the hierarchy of a scene (at once when the
//   component is added to, or instantiated into, an active node);
// - OnEnable each time the component becomes active and enabled (right after Awake the first
//   time), OnDisable when it stops being so;
// - Start once, before its first FixedUpdate or Update;
// - Update once per frame and FixedUpdate once per fixed step while active and enabled;
// - OnGUI after rendering, for immediate-mode overlays;
// - OnApplicationFocus / OnApplicationPause while its node is active;
// - OnDestroy at the end of the frame in which it (or its node) was destroyed, after OnDisable.
// Components on nodes outside a scene (templates) get no calls. An exception thrown from a hook
// is logged and does not stop the frame. Do not touch GetNode() in a constructor: the component
// is attached after it is built.
//
// Copying for Scene::Instantiate: a component that should be copied derives through
// scene::Copyable (platform/scene/Copyable.h) and, when it points at nodes or components of its
// own template, overrides RemapReferences. The copy constructor of Component copies only `enabled`.
class Component {
public:
    virtual ~Component();

    Node& GetNode() const { return *node_; }
    Scene* GetScene() const;

    bool Enabled() const { return enabled_; }
    // Fires OnEnable / OnDisable when this changes whether the component is active and enabled.
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // True from the moment Destroy is asked for this component or its node.
    bool IsDestroyed() const { return destroyed_; }
    // Expires when the component is freed (with its node, or alone after Destroy).
    std::weak_ptr<const void> LifeToken() const { return life_; }

    template <typename T>
    T* GetComponent() const;

    using RoutineId = uint64_t;
    // Runs the routine up to its first wait now; it then steps once per frame after Update while
    // the node is active, and stops when the node goes inactive or the component is destroyed.
    // Returns 0 when the routine finished at once or the component cannot run routines (not
    // awake in a scene, inactive, or destroyed).
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // A fresh copy for Instantiate, or nullptr when this kind of component is not copied.
    virtual std::unique_ptr<Component> Clone() const;
    virtual void RemapReferences(const CloneMap& map);

protected:
    Component() = default;
    Component(const Component& other) : enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Asked just before Awake. Returning false refuses to live (a duplicate singleton): the
    // component is destroyed and gets no further hook, not even OnDestroy, since it never woke.
    virtual bool PrepareAwake() { return true; }

    // Called on a copy made by Scene::Instantiate right after it is built from `original`, before
    // RemapReferences.
    virtual void OnCopied(const Component& /*original*/) {}

    // Logs that a component of type `actual` is not copied because only its base `copyable`
    // knows how to copy itself.
    static void RefuseClone(const std::type_info& actual, const std::type_info& copyable);

private:
    friend class Node;
    friend class Scene;

    Node* node_ = nullptr;
    std::shared_ptr<const void> life_ = std::make_shared<char>();
    bool enabled_ = true;
    bool awoken_ = false;
    bool refusedAwake_ = false;
    bool started_ = false;
    bool enableDelivered_ = false;
    bool destroyed_ = false;
    bool finalized_ = false;
    int registryIndex_ = -1;
    int routineCount_ = 0;
};

}  // namespace platform::scene

// Node completes the templates declared above.
#include "platform/scene/Node.h"
