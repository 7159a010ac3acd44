/*
 * Exercises the node tree: activation, enabling, destruction, sibling order, reparenting,
 * component queries and adoption. Recorder components append their hook calls to a log owned by
 * the test, and Take empties it, so an expectation covers just the calls since the last Take.
 * Destroy marks its target and hides it from searches at once, while OnDisable, OnDestroy and the
 * freeing wait for the next Step. Activation changes, by contrast, run their hooks before the call
 * returns.
 */
#include "platform/scene/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/LogCapture.h"
#include "platform/scene/Engine.h"

using namespace platform::scene;

namespace {

// Records every lifecycle call as "<node>:<hook>".
struct Recorder : Component {
    // Keeps a pointer, not a copy, so the log must outlive the component. The tests declare the
    // log before the engine for this reason: the engine is torn down first, and its teardown still
    // calls hooks that write here.
    explicit Recorder(std::vector<std::string>& log) : log_(&log) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const char* hook) { log_->push_back(GetNode().Name() + ":" + hook); }
    std::vector<std::string>* log_;
};

struct Marker : Component {};

// Swapping with an empty vector returns the calls so far and leaves the log empty for the next
// check.
std::vector<std::string> Take(std::vector<std::string>& log) {
    std::vector<std::string> out;
    out.swap(log);
    return out;
}

}  // namespace

TEST(Node, LifecycleFollowsActivationAndEnabling) {
    std::vector<std::string> log;
    Engine engine;
    Node& a = engine.GetScene().Root().CreateChild("a");
    // This must come before the component is added, because AddComponent wakes a component at once
    // on a node that is active in the hierarchy.
    a.SetActive(false);
    Node& b = a.CreateChild("b");
    auto& recorder = b.AddComponent<Recorder>(log);
    EXPECT_TRUE(log.empty()) << "nothing wakes under an inactive parent";
    EXPECT_TRUE(b.ActiveSelf());
    EXPECT_FALSE(b.ActiveInHierarchy());

    // Activating the ancestor wakes the component on b inside this call, Awake before OnEnable.
    // Start is held back until the next step.
    a.SetActive(true);
    EXPECT_EQ(Take(log), (std::vector<std::string>{"b:Awake", "b:OnEnable"}));
    // Two steps show that Start runs once, just before the first Update, and is not repeated.
    engine.Step(0.02f);
    engine.Step(0.02f);
    EXPECT_EQ(Take(log), (std::vector<std::string>{"b:Start", "b:Update", "b:Update"}));

    // Disabling logs OnDisable, the step then adds nothing, and enabling logs OnEnable. Switching
    // the parent off and on adds a second such pair, and the last step adds one Update. Neither
    // Awake nor Start comes back.
    recorder.SetEnabled(false);
    engine.Step(0.02f);
    recorder.SetEnabled(true);
    a.SetActive(false);
    a.SetActive(true);
    engine.Step(0.02f);
    EXPECT_EQ(Take(log),
              (std::vector<std::string>{"b:OnDisable", "b:OnEnable", "b:OnDisable", "b:OnEnable", "b:Update"}));

    // Destroying a marks its descendant b as well, though b's hooks have not run yet.
    engine.GetScene().Destroy(a);
    EXPECT_TRUE(b.IsDestroyed());
    EXPECT_TRUE(log.empty()) << "destruction waits for the end of the frame";
    engine.Step(0.02f);
    EXPECT_EQ(Take(log), (std::vector<std::string>{"b:OnDisable", "b:OnDestroy"}));
}

TEST(Node, DisabledComponentWakesButStartsOnlyWhenEnabled) {
    std::vector<std::string> log;
    Engine engine;
    Node& node = engine.GetScene().Root().CreateChild("n");
    node.SetActive(false);
    auto& recorder = node.AddComponent<Recorder>(log);
    // The node's activity decides about Awake, while the component's own flag decides about
    // OnEnable, Start and Update. With the flag off, activating the node gives Awake alone.
    recorder.SetEnabled(false);
    node.SetActive(true);
    engine.Step(0.02f);
    EXPECT_EQ(Take(log), (std::vector<std::string>{"n:Awake"}));
    recorder.SetEnabled(true);
    engine.Step(0.02f);
    EXPECT_EQ(Take(log), (std::vector<std::string>{"n:OnEnable", "n:Start", "n:Update"}));
}

TEST(Node, DestroyedNodesAndComponentsVanishFromSearchesAtOnce) {
    std::vector<std::string> log;
    Engine engine;
    Scene& scene = engine.GetScene();
    Node& a = scene.Root().CreateChild("a");
    auto& marker = a.CreateChild("b").AddComponent<Marker>();
    // The token expires when the node is freed, so the test can tell marked from freed without
    // touching a node that may be gone.
    std::weak_ptr<const void> token = a.LifeToken();
    ASSERT_EQ(scene.FindComponent<Marker>(), &marker);
    ASSERT_EQ(scene.Find("a/b"), &marker.GetNode());

    scene.Destroy(a);
    EXPECT_EQ(scene.FindComponent<Marker>(), nullptr);
    EXPECT_EQ(scene.FindComponent<Marker>(true), nullptr);
    EXPECT_EQ(scene.Find("a"), nullptr);
    EXPECT_FALSE(token.expired());
    engine.Step(0.02f);
    EXPECT_TRUE(token.expired());
    EXPECT_EQ(scene.Root().ChildCount(), 0);

    // The node is active, so the recorder logs Awake and OnEnable as soon as it is added.
    // Destroying that one component must leave its sibling component findable and the node alive.
    Node& c = scene.Root().CreateChild("c");
    auto& first = c.AddComponent<Recorder>(log);
    auto& second = c.AddComponent<Marker>();
    scene.Destroy(first);
    EXPECT_EQ(c.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(c.GetComponent<Marker>(), &second);
    engine.Step(0.02f);
    EXPECT_EQ(Take(log), (std::vector<std::string>{"c:Awake", "c:OnEnable", "c:OnDisable", "c:OnDestroy"}));
    EXPECT_EQ(c.Components().size(), 1u);
    EXPECT_EQ(scene.LiveComponentCount(), 1);
}

TEST(Node, DestroyingAChildAndThenItsParentFreesBothOnce) {
    std::vector<std::string> log;
    Engine engine;
    Scene& scene = engine.GetScene();
    Node& parent = scene.Root().CreateChild("p");
    Node& child = parent.CreateChild("c");
    child.AddComponent<Recorder>(log);
    parent.AddComponent<Recorder>(log);
    Take(log);
    // The child is reached twice, by its own request and as part of its parent's subtree, and the
    // parent is requested twice. The log must still hold one OnDisable and one OnDestroy for each,
    // the child's first.
    scene.Destroy(child);
    scene.Destroy(parent);
    scene.Destroy(parent);
    engine.Step(0.02f);
    EXPECT_EQ(Take(log), (std::vector<std::string>{"c:OnDisable", "c:OnDestroy", "p:OnDisable", "p:OnDestroy"}));
    EXPECT_EQ(scene.LiveComponentCount(), 0);
}

TEST(Node, HooksThatBuildOnADyingNodeLeaveNothingBehind) {
    struct Builder : Component {
        void OnDestroy() override {
            // Hung on a node that is about to be freed: must not wake nor stay registered.
            GetNode().CreateChild("late").AddComponent<Marker>();
            GetNode().AddComponent<Marker>();
        }
    };
    Engine engine;
    Scene& scene = engine.GetScene();
    Node& n = scene.Root().CreateChild("n");
    n.AddComponent<Builder>();
    scene.Destroy(n);
    // OnDestroy runs inside this step and adds two markers to the dying node, one on a new child
    // and one directly. Neither may be counted as live or turn up in a search afterwards.
    engine.Step(0.02f);
    EXPECT_EQ(scene.LiveComponentCount(), 0);
    EXPECT_EQ(scene.FindComponent<Marker>(true), nullptr);
}

TEST(Node, SiblingOrderAndPaths) {
    Engine engine;
    Node& root = engine.GetScene().Root();
    Node& a = root.CreateChild("a");
    Node& b = root.CreateChild("b");
    Node& c = root.CreateChild("c");
    EXPECT_EQ(c.SiblingIndex(), 2);
    // The order goes from a, b, c to b, c, a. Moving a to the front restores a, b, c, and putting
    // c at index 1 gives a, c, b.
    a.SetAsLastSibling();
    EXPECT_EQ(root.Child(0), &b);
    EXPECT_EQ(root.Child(2), &a);
    a.SetAsFirstSibling();
    c.SetSiblingIndex(1);
    EXPECT_EQ(root.Child(0), &a);
    EXPECT_EQ(root.Child(1), &c);
    EXPECT_EQ(root.Child(2), &b);
    // An index past the end is clamped to the last place, so 99 among three children becomes 2.
    c.SetSiblingIndex(99);
    EXPECT_EQ(c.SiblingIndex(), 2);

    Node& deep = b.CreateChild("x").CreateChild("y");
    deep.SetActive(false);
    EXPECT_EQ(root.Find("b/x/y"), &deep) << "paths find inactive nodes";
    EXPECT_EQ(root.Find("b/x/z"), nullptr);
    // An empty path segment matches nothing, and an empty path gives null rather than the node
    // itself.
    EXPECT_EQ(root.Find("b//x"), nullptr);
    EXPECT_EQ(root.Find(""), nullptr);
}

TEST(Node, SetParentMovesSubtreesAndRefusesCycles) {
    std::vector<std::string> log;
    Engine engine;
    Node& root = engine.GetScene().Root();
    Node& on = root.CreateChild("on");
    Node& off = root.CreateChild("off");
    off.SetActive(false);
    Node& item = on.CreateChild("item");
    item.AddComponent<Recorder>(log);
    Take(log);

    // The item's own active flag is untouched, but its new parent is inactive, so it loses its
    // effective activity and OnDisable runs during the move.
    item.SetParent(&off);
    EXPECT_EQ(item.Parent(), &off);
    EXPECT_FALSE(item.ActiveInHierarchy());
    EXPECT_EQ(Take(log), (std::vector<std::string>{"item:OnDisable"}));
    // A null parent means the scene root, not detachment. The root is active, so OnEnable runs
    // again, without another Awake.
    item.SetParent(nullptr);
    EXPECT_EQ(item.Parent(), &root);
    EXPECT_EQ(Take(log), (std::vector<std::string>{"item:OnEnable"}));

    platform::LogCapture capture;
    // The argument is evaluated first, so inner already exists as a child of on when the move is
    // tried. Accepting it would cut the pair off from the root in a cycle; it is refused with a
    // log line and the parent stays.
    on.SetParent(&on.CreateChild("inner"));
    EXPECT_EQ(on.Parent(), &root);
    EXPECT_TRUE(capture.Contains("lies inside"));
    root.SetParent(&on);
    EXPECT_EQ(root.Parent(), nullptr);
}

TEST(Node, SetParentCanKeepTheWorldPosition) {
    Engine engine;
    Node& root = engine.GetScene().Root();
    Node& left = root.CreateChild("left");
    left.Rect().anchoredPosition = {-200, 0};
    Node& right = root.CreateChild("right");
    right.Rect().anchoredPosition = {200, 50};
    right.Rect().localScale = {2, 2, 1};
    Node& item = left.CreateChild("item");
    item.Rect().anchoredPosition = {10, 10};
    const platform::Vec2 before = item.Rect().WorldPosition();
    // The item starts at (-190, 10) from the canvas centre. Under right, which sits at (200, 50)
    // with scale 2, it needs the offset ((-190 - 200) / 2, (10 - 50) / 2) = (-195, -20) to stay in
    // place.
    item.SetParent(&right, true);
    EXPECT_NEAR(item.Rect().WorldPosition().x, before.x, 1e-3);
    EXPECT_NEAR(item.Rect().WorldPosition().y, before.y, 1e-3);
    // Without the second argument the world position is not preserved, so the item moves.
    item.SetParent(&left);
    EXPECT_NE(item.Rect().WorldPosition(), before);
}

TEST(Node, ComponentQueries) {
    Engine engine;
    Node& root = engine.GetScene().Root();
    Node& top = root.CreateChild("top");
    Node& hidden = top.CreateChild("hidden");
    auto& hiddenMarker = hidden.AddComponent<Marker>();
    hidden.SetActive(false);
    Node& shown = top.CreateChild("shown");
    auto& shownMarker = shown.AddComponent<Marker>();
    auto& disabled = shown.AddComponent<Marker>();
    disabled.SetEnabled(false);

    // The default search skips inactive nodes. With true, hidden is visited first because it
    // precedes shown among the children, so its marker wins.
    EXPECT_EQ(top.GetComponentInChildren<Marker>(), &shownMarker);
    EXPECT_EQ(top.GetComponentInChildren<Marker>(true), &hiddenMarker);
    EXPECT_EQ(top.GetComponentsInChildren<Marker>().size(), 2u) << "disabled components still count";
    EXPECT_EQ(top.GetComponentsInChildren<Marker>(true).size(), 3u);
    EXPECT_EQ(shown.GetComponents<Marker>().size(), 2u);
    EXPECT_EQ(shown.CreateChild("leaf").GetComponentInParent<Marker>(), &shownMarker);
    // The marker on hidden is not returned, because that node is inactive and the upward search
    // skips it too.
    EXPECT_EQ(hidden.CreateChild("leaf").GetComponentInParent<Marker>(), nullptr);
    // A component's query looks at its own node, so it can find the component itself.
    EXPECT_EQ(shownMarker.GetComponent<Marker>(), &shownMarker);
    EXPECT_EQ(engine.GetScene().FindComponents<Marker>().size(), 2u);
}

TEST(Node, DetachedTemplatesStayAsleepUntilAdopted) {
    std::vector<std::string> log;
    Engine engine;
    // A node built outside a scene has no active hierarchy, so its components can be added and set
    // up without waking.
    auto detached = std::make_unique<Node>("tmpl");
    detached->CreateChild("part").AddComponent<Recorder>(log);
    EXPECT_EQ(detached->GetScene(), nullptr);
    EXPECT_TRUE(log.empty());
    // Adopt takes ownership, hands the scene on to the whole subtree and wakes it before
    // returning, so no Step is needed for Awake and OnEnable.
    Node& adopted = engine.GetScene().Root().Adopt(std::move(detached));
    EXPECT_EQ(adopted.GetScene(), &engine.GetScene());
    EXPECT_EQ(adopted.Find("part")->GetScene(), &engine.GetScene());
    EXPECT_EQ(Take(log), (std::vector<std::string>{"part:Awake", "part:OnEnable"}));
}
