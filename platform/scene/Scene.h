#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/Guard.h"
#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "platform/scene/Routine.h"

namespace platform::scene {

class CloneMap;

// The tree of live nodes. Its root is the canvas root: a node with a fixed root size (by default
// ReferenceCanvas). The app has one scene for its whole run, so objects directly under the root
// live as long as the app does.
//
// The newest scene is Scene::Current() (the engine's scene; singleton bases search it). The
// Engine drives the per-frame passes; a Scene on its own still wakes and enables components, but
// nothing updates them or frees destroyed nodes until FlushDestroyed.
class Scene {
public:
    explicit Scene(Vec2 rootSize = ReferenceCanvas);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    static Scene* Current();

    Node& Root() { return *root_; }
    const Node& Root() const { return *root_; }

    // The first component of type T in the tree (depth first, sibling order), skipping
    // destroyed ones and, unless includeInactive, inactive nodes.
    template <typename T>
    T* FindComponent(bool includeInactive = false) const {
        return root_->GetComponentInChildren<T>(includeInactive);
    }
    template <typename T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        return root_->GetComponentsInChildren<T>(includeInactive);
    }
    // Root().Find(path).
    Node* Find(std::string_view path) const { return root_->Find(path); }

    // Copies a subtree (nodes, layout, active flags, and the components that can be copied,
    // see Component::Clone) as the last child of parent (nullptr: the root). The template may be
    // a detached node or part of this scene. The copy wakes at once when active.
    Node& Instantiate(const Node& templ, Node* parent = nullptr);

    // Deferred to the end of the frame; the target vanishes from searches at once.
    void Destroy(Node& node);
    void Destroy(Component& component);
    // Frees what was destroyed (OnDisable, then OnDestroy, then memory). The engine calls this at
    // the end of every frame.
    void FlushDestroyed();

    // Frame passes, called by the Engine in its frame order.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunRoutines();
    void RunOnGUI();
    void SendApplicationFocus(bool hasFocus);
    void SendApplicationPause(bool paused);

    // Components awake in this scene and not yet freed (for tests and diagnostics).
    int LiveComponentCount() const;

private:
    friend class Node;
    friend class Component;

    struct PendingNode {
        Node* node;
        std::weak_ptr<const void> token;
    };
    struct PendingComponent {
        Component* component;
        std::weak_ptr<const void> nodeToken;
    };
    struct RoutineEntry {
        Component* owner;
        Component::RoutineId id;
        int64_t lastStepFrame;
        Routine routine;
    };

    template <typename Fn>
    static void Guarded(const Component& component, const char* hook, Fn&& fn) {
        if (auto failure = Catch(fn)) ReportThrow(component, hook, *failure);
    }
    static void ReportThrow(const Component& component, const char* hook, const std::string& what);
    template <typename Fn>
    void ForEachAwake(Fn&& fn);

    void Register(Component& component);
    void Unregister(Component& component);
    void Compact();
    void Finalize(Component& component);
    void TearDown(Node& node);
    void FinalizeSubtree(Node& node, bool& changed);
    Component::RoutineId AddRoutine(Component& owner, Routine routine);
    void StopRoutine(Component& owner, Component::RoutineId id);
    void StopRoutines(Component& owner);
    void EndRoutineAt(size_t index);
    void CompactRoutines();
    std::unique_ptr<Node> CloneTree(const Node& original, CloneMap& map, std::vector<Component*>& copies);

    std::unique_ptr<Node> root_;
    std::vector<Component*> registry_;
    std::vector<PendingNode> pendingNodes_;
    std::vector<PendingComponent> pendingComponents_;
    std::vector<RoutineEntry> routines_;
    Component::RoutineId nextRoutineId_ = 1;
    int liveCount_ = 0;
    int iterating_ = 0;
    int routineDepth_ = 0;
    bool registryHoles_ = false;
    bool routineHoles_ = false;
};

}  // namespace platform::scene
