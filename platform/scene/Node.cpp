/*
 * Keeps a tree of nodes in which parents own their children, and brings components in line with
 * each node's active state. Activating, attaching, adopting and reparenting all lead to
 * SyncComponent, which compares the wanted state with flags stored on the component and delivers
 * the hooks still due. The effective active flag is cached per node and flows from parent to
 * children through Propagate, so a move must relink the node first and propagate afterwards.
 */
#include "platform/scene/Node.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/scene/Scene.h"

namespace platform::scene {

Node::Node(std::string name) : Node(std::move(name), nullptr) {}

Node::Node(std::string name, Scene* scene)
    : name_(std::move(name)), scene_(scene), rect_(*this), life_(std::make_shared<char>()) {}

Node::~Node() {
    // Expires the life tokens first, so a NodeRef to this node already answers null while its
    // children and components are being destructed.
    life_.reset();
    children_.clear();
    components_.clear();
}

Node* Node::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Propagate(false);
}

void Node::Propagate(bool force) {
    const bool now = activeSelf_ && (parent_ == nullptr || parent_->activeInHierarchy_);
    // Children derive their state from this flag, so an unchanged flag ends the walk: switching on
    // a child of an inactive parent reaches no component.
    if (now == activeInHierarchy_ && !force) return;
    activeInHierarchy_ = now;
    // Index loops: hooks may add components or children while we walk, and may change this very
    // node's state (every step re-reads it).
    for (size_t i = 0; i < components_.size(); ++i) SyncComponent(*components_[i]);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->Propagate(force);
}

void Node::SyncComponent(Component& c) {
    if (scene_ == nullptr || c.destroyed_) return;
    if (activeInHierarchy_ && !c.awoken_) {
        // Set before the hooks run, because they may change the node and re-enter this method; the
        // flag keeps Awake from running twice.
        c.awoken_ = true;
        scene_->Register(c);
        bool proceed = true;
        Scene::Guarded(c, "PrepareAwake", [&] { proceed = c.PrepareAwake(); });
        if (!proceed) {
            c.refusedAwake_ = true;
            if (!c.destroyed_) scene_->Destroy(c);
            return;
        }
        Scene::Guarded(c, "Awake", [&] { c.Awake(); });
        if (c.destroyed_) return;
    }
    // Computed after Awake, which may have disabled the component or deactivated the node;
    // OnEnable is then not delivered.
    const bool wanted = c.awoken_ && activeInHierarchy_ && c.enabled_ && !c.destroyed_;
    if (wanted && !c.enableDelivered_) {
        c.enableDelivered_ = true;
        Scene::Guarded(c, "OnEnable", [&] { c.OnEnable(); });
    } else if (!wanted && c.enableDelivered_ && !c.destroyed_) {
        c.enableDelivered_ = false;
        Scene::Guarded(c, "OnDisable", [&] { c.OnDisable(); });
    }
    // Routines belong to the node being active, not to the component being enabled.
    if (!activeInHierarchy_ && c.routineCount_ > 0) scene_->StopRoutines(c);
}

Component& Node::Attach(std::unique_ptr<Component> component) {
    Component& ref = *component;
    ref.node_ = this;
    // A component added to a dying node dies with it and never wakes.
    if (destroyed_) ref.destroyed_ = true;
    // Stored before the sync so that Awake can already find the component through GetComponent.
    components_.push_back(std::move(component));
    SyncComponent(ref);
    return ref;
}

Node& Node::CreateChild(std::string name) {
    auto child = std::unique_ptr<Node>(new Node(std::move(name), scene_));
    child->parent_ = this;
    // A new node has activeSelf_ true and no components, so copying the parent's flag gives what
    // Propagate would compute.
    child->activeInHierarchy_ = activeInHierarchy_;
    child->destroyed_ = destroyed_;
    Node& ref = *child;
    children_.push_back(std::move(child));
    return ref;
}

// Counts a node as its own ancestor, so SetParent also refuses a move under itself.
bool Node::IsAncestorOf(const Node* node) const {
    for (const Node* n = node; n != nullptr; n = n->parent_)
        if (n == this) return true;
    return false;
}

std::unique_ptr<Node> Node::DetachFromParent() {
    std::vector<std::unique_ptr<Node>>& siblings = parent_->children_;
    const auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& n) { return n.get() == this; });
    // Ownership moves out before the erase, which would otherwise free this node. The caller must
    // ensure parent_ is not null.
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return self;
}

void Node::SetParent(Node* parent, bool keepWorldPosition) {
    if (parent_ == nullptr) {
        Log::Error("SetParent: '" + name_ + "' is a root; detached roots join a tree with Adopt");
        return;
    }
    if (destroyed_) {
        Log::Error("SetParent: '" + name_ + "' is destroyed");
        return;
    }
    Node* target = parent != nullptr ? parent : (scene_ != nullptr ? &scene_->Root() : nullptr);
    if (target == nullptr) {
        Log::Error("SetParent: '" + name_ + "' is not in a scene, so it needs a parent");
        return;
    }
    if (target->scene_ != scene_) {
        Log::Error("SetParent: '" + name_ + "' and '" + target->name_ + "' are in different trees");
        return;
    }
    if (IsAncestorOf(target)) {
        Log::Error("SetParent: '" + target->name_ + "' lies inside '" + name_ + "'");
        return;
    }
    if (target == parent_) return;
    // Read while the old parent is still linked, since the conversion walks up through parent_; it
    // is applied once the new parent is in place.
    const Vec2 world = keepWorldPosition ? rect_.WorldPosition() : Vec2{};
    std::unique_ptr<Node> self = DetachFromParent();
    parent_ = target;
    target->children_.push_back(std::move(self));
    if (keepWorldPosition) rect_.SetWorldPosition(world);
    if (target->destroyed_) MarkDestroyed();
    Propagate(false);
}

void Node::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (const auto& child : children_) child->SetSceneRecursive(scene);
}

Node& Node::Adopt(std::unique_ptr<Node> child) {
    Node& ref = *child;
    child->parent_ = this;
    children_.push_back(std::move(child));
    ref.SetSceneRecursive(scene_);
    if (destroyed_) ref.MarkDestroyed();
    // Forced because a detached root normally has activeInHierarchy_ true already: under an active
    // parent nothing would seem to change, and its components would not wake.
    ref.Propagate(true);
    return ref;
}

int Node::SiblingIndex() const {
    if (parent_ == nullptr) return 0;
    const auto& siblings = parent_->children_;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (parent_ == nullptr) return;
    auto& siblings = parent_->children_;
    const int from = SiblingIndex();
    const int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (from == to) return;
    const auto first = siblings.begin();
    // Shifts only the nodes between the two places and keeps their order. In A B C D, moving B
    // from 1 to 3 gives A C D B; moving D from 3 to 1 gives A D B C.
    if (from < to) std::rotate(first + from, first + from + 1, first + to + 1);
    else std::rotate(first + to, first + from, first + from + 1);
}

void Node::SetAsLastSibling() {
    if (parent_ != nullptr) SetSiblingIndex(parent_->ChildCount() - 1);
}

// Takes the first live match at each level without backtracking: with two children named A, "A/B"
// searches only the first. An empty path or part, as in "A//B" or "A/", gives null.
Node* Node::Find(std::string_view path) const {
    const Node* node = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (part.empty()) return nullptr;
        const Node* next = nullptr;
        for (const auto& child : node->children_) {
            if (!child->destroyed_ && child->name_ == part) {
                next = child.get();
                break;
            }
        }
        if (next == nullptr) return nullptr;
        node = next;
        if (slash == std::string_view::npos) return const_cast<Node*>(node);
        path.remove_prefix(slash + 1);
    }
    return nullptr;
}

void Node::MarkDestroyed() {
    destroyed_ = true;
    for (const auto& component : components_) component->destroyed_ = true;
    for (const auto& child : children_) child->MarkDestroyed();
}

}  // namespace platform::scene
