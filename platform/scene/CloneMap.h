#pragma once

#include <type_traits>
#include <unordered_map>

namespace platform::scene {

class Node;
class Component;

// Built while Scene::Instantiate copies a subtree: maps each original node and component to its
// copy. Components that point at parts of their own template remap those pointers in
// Component::RemapReferences; pointers to things outside the template map to themselves.
class CloneMap {
public:
    void Add(const Node* original, Node* copy) { nodes_[original] = copy; }
    void Add(const Component* original, Component* copy) { components_[original] = copy; }

    Node* Map(const Node* original) const;
    Component* MapComponent(const Component* original) const;

    template <typename T>
    T* Map(T* original) const requires std::is_base_of_v<Component, T> {
        return static_cast<T*>(MapComponent(original));
    }

private:
    std::unordered_map<const Node*, Node*> nodes_;
    std::unordered_map<const Component*, Component*> components_;
};

}  // namespace platform::scene
