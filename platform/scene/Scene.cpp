/*
 * Runs a tree of nodes and the components on them. Awake components sit in a flat registry that
 * the frame passes walk by index, and routines sit in a second list that RunRoutines steps. Code
 * called from either walk may remove entries, so removal only blanks a slot, and the compaction
 * waits until iterating_ or routineDepth_ is back at zero. Destroy marks and queues its target;
 * FlushDestroyed, called outside the passes, later runs the last hooks and drops it. Instantiate
 * builds a whole detached copy before it joins the tree.
 */
#include "platform/scene/Scene.h"

#include <algorithm>
#include <string>

#include "platform/base/Guard.h"
#include "platform/base/Log.h"
#include "platform/base/TypeName.h"
#include "platform/scene/CloneMap.h"
#include "platform/scene/Time.h"

namespace platform::scene {
namespace {

// Live scenes, newest last; Current() is the newest.
std::vector<Scene*>& LiveScenes() {
    // Built on first use, so a scene created during static initialisation already finds the list.
    static std::vector<Scene*> scenes;
    return scenes;
}

}  // namespace

Scene::Scene(Vec2 rootSize) : root_(new Node("Root", this)) {
    root_->Rect().SetRootSize(rootSize);
    LiveScenes().push_back(this);
}

Scene::~Scene() {
    // Everything goes: the whole tree is marked first, so that OnDestroy hooks looking for other
    // managers find nothing half-torn.
    root_->MarkDestroyed();
    // Hooks run while every node still exists. The tree is then freed explicitly, because root_ is
    // declared first and would otherwise be destroyed after the registry and the routine list.
    TearDown(*root_);
    routines_.clear();
    root_.reset();
    // Removed by value, so scenes may end in any order; when the newest goes, the one before it
    // becomes current again.
    std::erase(LiveScenes(), this);
}

Scene* Scene::Current() {
    const auto& scenes = LiveScenes();
    return scenes.empty() ? nullptr : scenes.back();
}

void Scene::ReportThrow(const Component& component, const char* hook, const std::string& what) {
    const Node* node = component.node_;
    // typeid on the reference gives the component's dynamic type, so the log names the concrete
    // class.
    LogThrow(std::string(hook) + " of " + DemangledName(typeid(component)) + " on '" +
                 (node != nullptr ? node->Name() : std::string()) + "'",
             what);
}

void Scene::Register(Component& component) {
    // The stored index lets Unregister find the slot without a search.
    component.registryIndex_ = static_cast<int>(registry_.size());
    registry_.push_back(&component);
    ++liveCount_;
}

void Scene::Unregister(Component& component) {
    // The slot is blanked, not erased: erasing would shift later entries under a running pass and
    // make their stored indexes wrong.
    registry_[static_cast<size_t>(component.registryIndex_)] = nullptr;
    component.registryIndex_ = -1;
    registryHoles_ = true;
    --liveCount_;
}

void Scene::Compact() {
    if (iterating_ > 0 || !registryHoles_) return;
    std::erase(registry_, nullptr);
    // Erasing keeps the order but moves entries: [A, null, C] becomes [A, C], and C's index must
    // drop from 2 to 1.
    for (size_t i = 0; i < registry_.size(); ++i) registry_[i]->registryIndex_ = static_cast<int>(i);
    registryHoles_ = false;
}

int Scene::LiveComponentCount() const { return liveCount_; }

template <typename Fn>
void Scene::ForEachAwake(Fn&& fn) {
    // Components that wake during the pass wait for the next one; slots freed during the pass
    // turn into holes, compacted later.
    ++iterating_;
    const size_t count = registry_.size();
    for (size_t i = 0; i < count; ++i) {
        // Read by index each time, since a hook that wakes a component can make registry_
        // reallocate.
        Component* component = registry_[i];
        if (component == nullptr || component->destroyed_) continue;
        fn(*component);
    }
    --iterating_;
}

void Scene::RunStarts() {
    ForEachAwake([](Component& c) {
        // A component that is inactive now stays unstarted and is looked at again in the next
        // pass.
        if (c.started_ || !c.IsActiveAndEnabled()) return;
        // Set before the call, so a Start that throws is not run again.
        c.started_ = true;
        Guarded(c, "Start", [&] { c.Start(); });
    });
}

void Scene::RunFixedUpdate() {
    ForEachAwake([](Component& c) {
        if (c.started_ && c.IsActiveAndEnabled()) Guarded(c, "FixedUpdate", [&] { c.FixedUpdate(); });
    });
}

void Scene::RunUpdate() {
    ForEachAwake([](Component& c) {
        // A component that woke after RunStarts gets no Update until a later RunStarts has started
        // it.
        if (c.started_ && c.IsActiveAndEnabled()) Guarded(c, "Update", [&] { c.Update(); });
    });
}

void Scene::RunOnGUI() {
    ForEachAwake([](Component& c) {
        if (c.started_ && c.IsActiveAndEnabled()) Guarded(c, "OnGUI", [&] { c.OnGUI(); });
    });
}

void Scene::SendApplicationFocus(bool hasFocus) {
    ForEachAwake([hasFocus](Component& c) {
        // Only the node's state counts here: components that are disabled or not yet started are
        // told as well.
        if (c.node_->ActiveInHierarchy()) Guarded(c, "OnApplicationFocus", [&] { c.OnApplicationFocus(hasFocus); });
    });
}

void Scene::SendApplicationPause(bool paused) {
    ForEachAwake([paused](Component& c) {
        if (c.node_->ActiveInHierarchy()) Guarded(c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); });
    });
}

// ---- Routines ----

Component::RoutineId Scene::AddRoutine(Component& owner, Routine routine) {
    // The first step runs at once, before the routine is listed. If it throws, finished stays
    // false and Valid() decides whether anything is left to run.
    bool finished = false;
    ++routineDepth_;
    Guarded(owner, "a routine", [&] { finished = routine.Step(); });
    --routineDepth_;
    // Ids count up from 1, so 0 means that no routine was kept.
    if (finished || !routine.Valid()) return 0;
    // The first run may have deactivated or destroyed the owner.
    if (owner.destroyed_ || !owner.node_->ActiveInHierarchy()) return 0;
    const Component::RoutineId id = nextRoutineId_++;
    // Stamped with the current frame, so RunRoutines does not step it twice: a routine added in
    // frame 7 gets its second step in frame 8 at the earliest.
    routines_.push_back({&owner, id, Time::frameCount, std::move(routine)});
    ++owner.routineCount_;
    return id;
}

void Scene::EndRoutineAt(size_t index) {
    RoutineEntry& entry = routines_[index];
    // A routine that stops itself and then finishes arrives here twice; the check keeps
    // routineCount_ from dropping twice.
    if (entry.owner == nullptr) return;
    --entry.owner->routineCount_;
    entry.owner = nullptr;
    routineHoles_ = true;
}

void Scene::CompactRoutines() {
    // A routine may be stopped from inside itself; its frame is freed only once nothing runs.
    if (routineDepth_ > 0 || !routineHoles_) return;
    std::erase_if(routines_, [](const RoutineEntry& e) { return e.owner == nullptr; });
    routineHoles_ = false;
}

void Scene::StopRoutine(Component& owner, Component::RoutineId id) {
    for (size_t i = 0; i < routines_.size(); ++i)
        if (routines_[i].owner == &owner && routines_[i].id == id) EndRoutineAt(i);
    CompactRoutines();
}

void Scene::StopRoutines(Component& owner) {
    // routineCount_ falls with each ended entry, so the search stops once the owner has none left.
    for (size_t i = 0; i < routines_.size() && owner.routineCount_ > 0; ++i)
        if (routines_[i].owner == &owner) EndRoutineAt(i);
    CompactRoutines();
}

void Scene::RunRoutines() {
    ++routineDepth_;
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        // No reference into routines_ is held across Step: a routine may start others.
        Component* owner = routines_[i].owner;
        // The frame stamp also makes a second call within the same frame step nothing again.
        if (owner == nullptr || routines_[i].lastStepFrame >= Time::frameCount) continue;
        // The routine is passed over, not ended, and can go on once its owner is active again.
        if (owner->destroyed_ || !owner->node_->ActiveInHierarchy()) continue;
        routines_[i].lastStepFrame = Time::frameCount;
        // Starts as true, so a routine that throws is ended instead of being stepped again next
        // frame.
        bool finished = true;
        Guarded(*owner, "a routine", [&] { finished = routines_[i].routine.Step(); });
        if (finished) EndRoutineAt(i);
    }
    --routineDepth_;
    CompactRoutines();
}

// ---- Destruction ----

void Scene::Destroy(Node& node) {
    if (&node == root_.get()) {
        Log::Error("Destroy: the scene root cannot be destroyed");
        return;
    }
    if (node.scene_ != this) {
        Log::Error("Destroy: '" + node.Name() + "' is not in this scene");
        return;
    }
    if (node.destroyed_) return;
    node.MarkDestroyed();
    // The token expires with the node, so the flush can tell that a queued node is already gone
    // before it touches the raw pointer.
    pendingNodes_.push_back({&node, node.LifeToken()});
}

void Scene::Destroy(Component& component) {
    if (component.node_ == nullptr || component.node_->scene_ != this) {
        Log::Error("Destroy: " + DemangledName(typeid(component)) + " is not in this scene");
        return;
    }
    if (component.destroyed_) return;
    component.destroyed_ = true;
    // A component is owned by its node, so the node's token stands for its lifetime too.
    pendingComponents_.push_back({&component, component.node_->LifeToken()});
}

void Scene::Finalize(Component& c) {
    if (c.finalized_) return;
    // Set before any hook runs, so a hook that leads back here cannot finalize the component
    // twice.
    c.finalized_ = true;
    c.destroyed_ = true;
    if (c.routineCount_ > 0) StopRoutines(c);
    if (c.enableDelivered_) {
        c.enableDelivered_ = false;
        Guarded(c, "OnDisable", [&] { c.OnDisable(); });
    }
    // OnDestroy pairs with Awake: a component that never woke, or refused to, does not get it.
    if (c.awoken_ && !c.refusedAwake_) Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
    if (c.registryIndex_ >= 0) Unregister(c);
}

void Scene::FinalizeSubtree(Node& node, bool& changed) {
    node.destroyed_ = true;
    // Indexed loops that read size() each time, because a hook may append to these vectors while
    // they are walked.
    for (size_t i = 0; i < node.components_.size(); ++i) {
        Component& c = *node.components_[i];
        if (c.finalized_) continue;
        Finalize(c);
        changed = true;
    }
    for (size_t i = 0; i < node.children_.size(); ++i) FinalizeSubtree(*node.children_[i], changed);
}

void Scene::TearDown(Node& node) {
    // Hooks run during the walk may hang new nodes or components on the dying subtree; walk until
    // nothing new turns up, so nothing is freed while still registered.
    bool changed = true;
    // If a child's OnDestroy adds a component to its parent, whose own components are already
    // done, the second walk finalizes it and the third finds nothing and ends the loop.
    while (changed) {
        changed = false;
        FinalizeSubtree(node, changed);
    }
}

void Scene::FlushDestroyed() {
    // Freeing components here would leave the running pass with a reference to a dead one.
    if (iterating_ > 0) {
        Log::Error("FlushDestroyed: not inside a frame pass");
        return;
    }
    // Hooks may destroy further objects. Those land in the emptied member lists, not in the batch
    // being walked, and are taken by another round.
    while (!pendingComponents_.empty() || !pendingNodes_.empty()) {
        std::vector<PendingComponent> components;
        components.swap(pendingComponents_);
        for (const PendingComponent& pending : components) {
            if (pending.nodeToken.expired()) continue;
            Component& c = *pending.component;
            Node& owner = *c.node_;
            // Finalize comes first because the erase below frees the component.
            Finalize(c);
            std::erase_if(owner.components_, [&c](const auto& p) { return p.get() == &c; });
        }
        std::vector<PendingNode> nodes;
        nodes.swap(pendingNodes_);
        for (const PendingNode& pending : nodes) {
            if (pending.token.expired()) continue;
            Node& node = *pending.node;
            // Hooks run before the node is detached, so they still see it at its place in the
            // tree.
            TearDown(node);
            if (node.parent_ != nullptr) node.DetachFromParent();
        }
    }
    Compact();
    CompactRoutines();
}

// ---- Instantiate ----

std::unique_ptr<Node> Scene::CloneTree(const Node& original, CloneMap& map, std::vector<Component*>& copies) {
    auto copy = std::make_unique<Node>(original.Name());
    copy->activeSelf_ = original.activeSelf_;
    // The copy has no parent yet, so its own flag alone decides.
    copy->activeInHierarchy_ = original.activeSelf_;
    copy->sortingOverride = original.sortingOverride;
    copy->rect_.CopyLayoutFrom(original.rect_);
    map.Add(&original, copy.get());
    for (const auto& component : original.components_) {
        if (component->destroyed_) continue;
        const Component& source = *component;
        std::unique_ptr<Component> cloned;
        Guarded(source, "Clone", [&] { cloned = source.Clone(); });
        // A Clone that throws and one that returns null end up here alike, and the rest of the
        // node is still copied.
        if (!cloned) {
            Log::Warning("Instantiate: " + DemangledName(typeid(source)) + " on '" + original.Name() +
                         "' cannot be copied; the copy goes without it");
            continue;
        }
        cloned->node_ = copy.get();
        map.Add(component.get(), cloned.get());
        // The raw pointer stays good when the unique_ptr is moved into the node, since the
        // component itself does not move.
        copies.push_back(cloned.get());
        copy->components_.push_back(std::move(cloned));
    }
    for (const auto& child : original.children_) {
        if (child->destroyed_) continue;
        std::unique_ptr<Node> childCopy = CloneTree(*child, map, copies);
        childCopy->parent_ = copy.get();
        copy->children_.push_back(std::move(childCopy));
    }
    return copy;
}

Node& Scene::Instantiate(const Node& templ, Node* parent) {
    CloneMap map;
    std::vector<Component*> copies;
    std::unique_ptr<Node> copy = CloneTree(templ, map, copies);
    // Remapping waits for the complete map, because a component may refer to a node that was
    // cloned after it.
    for (Component* c : copies) Guarded(*c, "RemapReferences", [&] { c->RemapReferences(map); });
    Node& target = parent != nullptr ? *parent : *root_;
    // Adopted last, so the components wake with their references already remapped.
    return target.Adopt(std::move(copy));
}

}  // namespace platform::scene
