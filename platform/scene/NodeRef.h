#pragma once

#include <memory>
#include <type_traits>

#include "platform/scene/CloneMap.h"
#include "platform/scene/Node.h"

namespace platform::scene {

// A checkable reference to a node or to a component: Get() answers nullptr from the moment the
// target is marked destroyed, and never touches it once it has been freed, so anything that
// points at another part of the tree (a scroll view's content, a button's target graphic, a
// list's cells, the pointer's pressed node) can hold one across frames.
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
        if (target_ == nullptr || token_.expired() || target_->IsDestroyed()) return nullptr;
        return target_;
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // Points a copy made by Scene::Instantiate at the copy of its target.
    void Remap(const CloneMap& map) {
        if (target_ == nullptr) return;
        if constexpr (std::is_base_of_v<Node, T>) {
            Set(map.Map(static_cast<const Node*>(target_)));
        } else {
            Set(map.template Map<T>(target_));
        }
    }

private:
    void Set(T* target) {
        static_assert(std::is_base_of_v<Node, T> || std::is_base_of_v<Component, T>,
                      "NodeRef points at a node or a component");
        target_ = target;
        token_ = target != nullptr ? target->LifeToken() : std::weak_ptr<const void>{};
    }

    T* target_ = nullptr;
    std::weak_ptr<const void> token_;
};

}  // namespace platform::scene
