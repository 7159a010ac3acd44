#pragma once

#include "platform/scene/Component.h"

namespace platform::scene {

// A component with a run-once set-up: subclasses put it in Init, and callers that need the
// component ready call InitIfNeeded (it may run before Awake). A copy made by Instantiate starts
// uninitialised.
class ComponentWithInit : public Component {
public:
    void InitIfNeeded();
    bool IsInitialized() const { return _isInitialized; }

protected:
    ComponentWithInit() = default;
    ComponentWithInit(const ComponentWithInit& other) : Component(other) {}

    virtual void Init() {}

private:
    bool _isInitialized = false;
};

}  // namespace platform::scene
