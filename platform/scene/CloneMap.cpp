/*
 * Looks up the copy made of a node or component; null gives null, and a pointer never added comes
 * back as itself, with its const cast away.
 */
#include "platform/scene/CloneMap.h"

namespace platform::scene {

Node* CloneMap::Map(const Node* original) const {
    if (original == nullptr) return nullptr;
    const auto it = nodes_.find(original);
    return it != nodes_.end() ? it->second : const_cast<Node*>(original);
}

Component* CloneMap::MapComponent(const Component* original) const {
    if (original == nullptr) return nullptr;
    const auto it = components_.find(original);
    return it != components_.end() ? it->second : const_cast<Component*>(original);
}

}  // namespace platform::scene
