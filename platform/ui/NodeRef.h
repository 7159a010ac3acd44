#pragma once

#include <memory>

#include "platform/scene/CloneMap.h"
#include "platform/scene/Node.h"

namespace platform::ui {

// A checkable reference to a node or to a component of a node: Get() answers nullptr once the
// node has been destroyed, so widgets that point at other parts of the tree (a scroll view's
// content, a button's target graphic) never touch freed memory.
template <typename T>
class NodeRef {
public:
    NodeRef() = default;
    NodeRef(T* target) { Set(target); }  // NOLINT: implicit on purpose, like a pointer
    NodeRef& operator=(T* target) {
        Set(target);
        return *this;
    }

    T* Get() const {
        if (target_ == nullptr || token_.expired()) return nullptr;
        if (NodeOf(*target_).IsDestroyed()) return nullptr;
        return target_;
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // Points a copy made by Scene::Instantiate at the copy of its target.
    void Remap(const scene::CloneMap& map) {
        if (target_ == nullptr) return;
        if constexpr (std::is_same_v<T, scene::Node>) {
            Set(map.Map(static_cast<const scene::Node*>(target_)));
        } else {
            Set(map.template Map<T>(target_));
        }
    }

private:
    static scene::Node& NodeOf(T& target) {
        if constexpr (std::is_same_v<T, scene::Node>) {
            return target;
        } else {
            return target.GetNode();
        }
    }
    void Set(T* target) {
        target_ = target;
        token_ = target != nullptr ? NodeOf(*target).LifeToken() : std::weak_ptr<const void>{};
    }

    T* target_ = nullptr;
    std::weak_ptr<const void> token_;
};

}  // namespace platform::ui
