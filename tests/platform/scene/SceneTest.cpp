/*
 * Checks copying a template into the scene, refused destruction and scene teardown. Instantiate
 * builds a new subtree, copies the components that support it, redirects references that point
 * inside the template and then wakes the result. Components that cannot be copied whole are left
 * out with a log line while the rest of the copy goes ahead.
 */
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/LogCapture.h"
#include "platform/scene/CloneMap.h"
#include "platform/scene/Copyable.h"
#include "platform/scene/Engine.h"

using namespace platform::scene;

namespace {

// A copyable component that points at a part of its own template and at something outside it.
struct Panel : Copyable<Panel> {
    int value = 0;
    Node* label = nullptr;
    Node* outside = nullptr;
    int awakeCount = 0;

    // Map turns a pointer into the template's subtree into its counterpart in the copy and returns
    // other pointers unchanged. A node pointer left out here would keep pointing into the
    // template.
    void RemapReferences(const CloneMap& map) override {
        label = map.Map(label);
        outside = map.Map(outside);
    }
    void Awake() override { ++awakeCount; }
};

struct Plain : Component {};

// One subclass that declares its own copy and one that forgets to.
struct TitledPanel : Copyable<TitledPanel, Panel> {
    std::string title;
};
// Inherits the copying of Panel, which knows nothing of title. A copy made that way would be a
// bare Panel, so the component is skipped instead.
struct ForgetfulPanel : Panel {
    std::string title;
};

}  // namespace

TEST(Scene, InstantiateCopiesTheSubtreeAndRemapsInnerReferences) {
    Engine engine;
    Scene& scene = engine.GetScene();
    Node& outside = scene.Root().CreateChild("outside");

    auto templ = std::make_unique<Node>("Card");
    templ->Rect().sizeDelta = {120, 80};
    templ->Rect().anchoredPosition = {5, 6};
    templ->sortingOverride = -2;
    Node& label = templ->CreateChild("Label");
    Node& off = templ->CreateChild("Off");
    off.SetActive(false);
    auto& panel = templ->AddComponent<Panel>();
    panel.value = 7;
    panel.label = &label;
    panel.outside = &outside;
    // The disabled state must be carried over, yet the copy still gets its Awake, since that
    // depends on the node being active.
    panel.SetEnabled(false);
    // Has no copy support, so it must be missing from the result without stopping the rest.
    templ->AddComponent<Plain>();

    platform::LogCapture capture;
    Node& copy = scene.Instantiate(*templ, &outside);
    EXPECT_EQ(copy.Parent(), &outside);
    EXPECT_EQ(copy.Name(), "Card");
    EXPECT_EQ(copy.Rect().sizeDelta, (platform::Vec2{120, 80}));
    EXPECT_EQ(copy.Rect().anchoredPosition, (platform::Vec2{5, 6}));
    EXPECT_EQ(copy.sortingOverride, -2);
    ASSERT_EQ(copy.ChildCount(), 2);
    EXPECT_FALSE(copy.Find("Off")->ActiveSelf());

    auto* copied = copy.GetComponent<Panel>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, &panel);
    EXPECT_EQ(copied->value, 7);
    // The label now points at the copy's own child, while outside still names the same node as in
    // the template.
    EXPECT_EQ(copied->label, copy.Find("Label"));
    EXPECT_EQ(copied->outside, &outside);
    EXPECT_FALSE(copied->Enabled());
    EXPECT_EQ(copied->awakeCount, 1);
    EXPECT_EQ(panel.awakeCount, 0) << "the detached template never wakes";
    EXPECT_EQ(copy.GetComponent<Plain>(), nullptr);
    EXPECT_TRUE(capture.Contains("cannot be copied"));

    // A live object can serve as the template too; each copy is its own.
    Node& second = scene.Instantiate(copy);
    // Without a parent argument the copy goes under the scene root.
    EXPECT_EQ(second.Parent(), &scene.Root());
    EXPECT_EQ(second.GetComponent<Panel>()->label, second.Find("Label"));
}

TEST(Scene, DestroyOutsideTheSceneIsRefused) {
    Engine engine;
    platform::LogCapture capture;
    engine.GetScene().Destroy(engine.GetScene().Root());
    Node detached("loose");
    engine.GetScene().Destroy(detached);
    // The step shows that neither refused request was queued for later.
    engine.Step(0.02f);
    EXPECT_FALSE(engine.GetScene().Root().IsDestroyed());
    EXPECT_FALSE(detached.IsDestroyed());
    EXPECT_TRUE(capture.Contains("cannot be destroyed"));
    EXPECT_TRUE(capture.Contains("not in this scene"));
}

TEST(Scene, TearingDownTheSceneDestroysEveryComponent) {
    std::vector<std::string> log;
    struct Last : Component {
        std::vector<std::string>* log = nullptr;
        void OnDisable() override { log->push_back("OnDisable"); }
        void OnDestroy() override { log->push_back("OnDestroy"); }
    };
    {
        Engine engine;
        // The log is declared outside the block, so it is still there when the engine's teardown
        // calls the hooks.
        engine.GetScene().Root().CreateChild("a").CreateChild("b").AddComponent<Last>().log = &log;
        engine.Step(0.02f);
    }
    // Nothing was destroyed explicitly: leaving the block ran both hooks in the usual order, and
    // the current scene was cleared as well.
    EXPECT_EQ(log, (std::vector<std::string>{"OnDisable", "OnDestroy"}));
    EXPECT_EQ(Scene::Current(), nullptr);
}

TEST(Scene, ASubclassIsCopiedWholeOrNotAtAll) {
    Engine engine;
    Scene& scene = engine.GetScene();
    Node templ("Card");
    TitledPanel& titled = templ.AddComponent<TitledPanel>();
    titled.value = 3;
    titled.title = "kept";
    templ.AddComponent<ForgetfulPanel>().title = "lost";

    platform::LogCapture capture;
    Node& copy = scene.Instantiate(templ);
    ASSERT_NE(copy.GetComponent<TitledPanel>(), nullptr);
    EXPECT_EQ(copy.GetComponent<TitledPanel>()->title, "kept");
    EXPECT_EQ(copy.GetComponent<TitledPanel>()->value, 3);
    // Never a Panel standing in for the forgetful subclass.
    EXPECT_EQ(copy.GetComponents<Panel>().size(), 1u);
    EXPECT_EQ(copy.GetComponent<ForgetfulPanel>(), nullptr);
    EXPECT_TRUE(capture.Contains("ForgetfulPanel is not copied"));
}
