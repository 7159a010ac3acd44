#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/RectTransform.h"

namespace platform::scene {

class Scene;

// An object of the scene tree. A parent owns its children; the scene owns its root. A node built
// with the public constructor is a detached root (a template that Scene::Instantiate copies, or a
// subtree that Adopt later moves into a scene); its components get no lifecycle calls until the
// node is in a scene.
//
// Destroying is deferred: Scene::Destroy marks the node at once (IsDestroyed, skipped by every
// search and by the frame's hooks) and the node is freed at the end of the frame, after its
// components' OnDisable and OnDestroy. Anything that outlives a frame and points at a node keeps
// LifeToken() and checks it before use.
class Node {
public:
    explicit Node(std::string name = "Node");
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    void SetActive(bool active);
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }

    Node* Parent() const { return parent_; }
    // In sibling order (= draw order). Includes children destroyed this frame; check IsDestroyed.
    const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Node* Child(int index) const;

    // A new last child; it joins this node's scene (and wakes there when active).
    Node& CreateChild(std::string name);
    // Moves this node under another node of the same tree or scene; nullptr means the scene
    // root. With keepWorldPosition the pivot stays where it is on the canvas. Refused (logged)
    // for roots, destroyed nodes, cycles and moves between different scenes.
    void SetParent(Node* parent, bool keepWorldPosition = false);
    // Takes a detached root (built with the constructor or released by nothing else) as the last
    // child. Returns the adopted node.
    Node& Adopt(std::unique_ptr<Node> child);

    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // Finds a descendant by a child path "A/B/C" (active or not, not destroyed).
    Node* Find(std::string_view path) const;

    RectTransform& Rect() { return rect_; }
    const RectTransform& Rect() const { return rect_; }

    // Draw-order override read by the renderer: nodes with an override draw by its value (lower
    // first) instead of their place among their siblings.
    std::optional<int> sortingOverride;

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args);
    // On this node; disabled components count, destroyed ones do not.
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    // This node first, then descendants depth first in sibling order; inactive nodes are
    // skipped unless includeInactive.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This node first, then its ancestors.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // All components, including destroyed ones (check IsDestroyed).
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    bool IsDestroyed() const { return destroyed_; }
    Scene* GetScene() const { return scene_; }
    // Expires when the node is freed.
    std::weak_ptr<const void> LifeToken() const { return life_; }

private:
    friend class Scene;
    friend class Component;

    Node(std::string name, Scene* scene);

    Component& Attach(std::unique_ptr<Component> component);
    void SyncComponent(Component& component);
    // Recomputes activeInHierarchy from the parent and brings the subtree's components in line.
    void Propagate(bool force);
    void SetSceneRecursive(Scene* scene);
    void MarkDestroyed();
    bool IsAncestorOf(const Node* node) const;
    std::unique_ptr<Node> DetachFromParent();

    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;

    std::string name_;
    Scene* scene_ = nullptr;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    RectTransform rect_;
    std::shared_ptr<const void> life_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
};

template <typename T, typename... Args>
T& Node::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
}

template <typename T>
T* Node::GetComponent() const {
    for (const auto& component : components_) {
        if (component->destroyed_) continue;
        if (T* found = dynamic_cast<T*>(component.get())) return found;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> Node::GetComponents() const {
    std::vector<T*> out;
    for (const auto& component : components_) {
        if (component->destroyed_) continue;
        if (T* found = dynamic_cast<T*>(component.get())) out.push_back(found);
    }
    return out;
}

template <typename T>
T* Node::GetComponentInChildren(bool includeInactive) const {
    if (destroyed_ || (!includeInactive && !activeInHierarchy_)) return nullptr;
    if (T* found = GetComponent<T>()) return found;
    for (const auto& child : children_)
        if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <typename T>
void Node::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (destroyed_ || (!includeInactive && !activeInHierarchy_)) return;
    for (const auto& component : components_) {
        if (component->destroyed_) continue;
        if (T* found = dynamic_cast<T*>(component.get())) out.push_back(found);
    }
    for (const auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
}

template <typename T>
std::vector<T*> Node::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
}

template <typename T>
T* Node::GetComponentInParent(bool includeInactive) const {
    for (const Node* node = this; node != nullptr; node = node->parent_) {
        if (node->destroyed_ || (!includeInactive && !node->activeInHierarchy_)) continue;
        if (T* found = node->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <typename T>
T* Component::GetComponent() const {
    return node_ ? node_->GetComponent<T>() : nullptr;
}

}  // namespace platform::scene
