#pragma once

#include <memory>
#include <typeinfo>

#include "platform/scene/Component.h"

namespace platform::scene {

// Gives a component its copy for Scene::Instantiate through its copy constructor:
//   class Badge : public scene::Copyable<Badge> { ... };
//   class Panel : public scene::Copyable<Panel, Image> { ... };
// A component that must not carry some state into the copy (a running tween, a group membership)
// drops it in OnCopied. A subclass that does not derive through the helper itself is not
// copied at all (logged), rather than copied as its base with its own members lost.
template <typename Derived, typename Base = Component>
class Copyable : public Base {
public:
    std::unique_ptr<Component> Clone() const override {
        if (typeid(*this) != typeid(Derived)) {
            Component::RefuseClone(typeid(*this), typeid(Derived));
            return nullptr;
        }
        auto copy = std::make_unique<Derived>(static_cast<const Derived&>(*this));
        static_cast<Copyable&>(*copy).OnCopied(*this);
        return copy;
    }

protected:
    using Base::Base;
    Copyable() = default;
    Copyable(const Copyable&) = default;
};

}  // namespace platform::scene
