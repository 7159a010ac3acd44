/*
 * Checks the one-per-scene component: the first to wake registers itself, and a later one marks
 * itself destroyed. Instance returns the registered object, otherwise searches the scene and
 * registers what it finds, and logs a warning when there is nothing. Destroying the registered
 * object clears the registration, so a later lookup starts afresh.
 */
#include "platform/scene/SceneSingleton.h"

#include <gtest/gtest.h>

#include "platform/base/LogCapture.h"
#include "platform/scene/ComponentWithInit.h"
#include "platform/scene/Engine.h"

using namespace platform::scene;

namespace sound {

struct SoundManager : SceneSingleton<SoundManager> {
    // Static, so that the count can still be read after the component that raised it has been
    // freed.
    static inline int destroyCount = 0;
    int awakeCount = 0;
    // Overrides the hook without calling the base, yet registration still works. It therefore does
    // not depend on this method, and a duplicate is turned away before reaching it.
    void Awake() override { ++awakeCount; }
    void OnDestroy() override { ++destroyCount; }
};

}  // namespace sound

namespace {

// The second template argument swaps the base class, so the singleton behaviour can sit on top of
// ComponentWithInit.
struct InitManager : SceneSingleton<InitManager, ComponentWithInit> {
    int initCount = 0;
    void Init() override { ++initCount; }
};

}  // namespace

TEST(SceneSingleton, FirstToWakeWinsAndADuplicateDestroysItself) {
    Engine engine;
    Scene& scene = engine.GetScene();
    auto& first = scene.Root().CreateChild("first").AddComponent<sound::SoundManager>();
    Node& secondNode = scene.Root().CreateChild("second");
    auto& second = secondNode.AddComponent<sound::SoundManager>();

    EXPECT_EQ(sound::SoundManager::Instance(), &first);
    EXPECT_EQ(first.awakeCount, 1);
    EXPECT_EQ(second.awakeCount, 0) << "the duplicate never runs its own wake-up";
    EXPECT_TRUE(second.IsDestroyed());
    EXPECT_TRUE(first.CheckInstance());

    // The count is shared by the whole process and may hold teardowns from earlier tests, so it is
    // reset before being read.
    sound::SoundManager::destroyCount = 0;
    engine.Step(0.02f);
    EXPECT_EQ(secondNode.GetComponent<sound::SoundManager>(), nullptr);
    EXPECT_EQ(sound::SoundManager::destroyCount, 0) << "a duplicate that never woke does not tear down";
    EXPECT_EQ(sound::SoundManager::Instance(), &first);
    // The registration survives the duplicate even when the live manager is out of search reach.
    first.GetNode().SetActive(false);
    EXPECT_EQ(sound::SoundManager::Instance(), &first);
}

TEST(SceneSingleton, InstanceSearchesTheSceneAndWarnsWhenThereIsNone) {
    Engine engine;
    Scene& scene = engine.GetScene();
    {
        // The inner scope limits the capture to this one lookup. The size is asserted before the
        // first line is read, since indexing an empty list would be undefined.
        platform::LogCapture capture;
        EXPECT_EQ(sound::SoundManager::Instance(), nullptr);
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_EQ(capture.Lines()[0].level, platform::LogLevel::Warning);
        EXPECT_EQ(capture.Lines()[0].text, "sound::SoundManager is nothing");
    }
    auto& manager = scene.Root().CreateChild("m").AddComponent<sound::SoundManager>();
    EXPECT_EQ(sound::SoundManager::Instance(), &manager);

    // Destroying the node is enough to clear the registration of the component on it.
    scene.Destroy(manager.GetNode());
    engine.Step(0.02f);
    platform::LogCapture capture;
    EXPECT_EQ(sound::SoundManager::Instance(), nullptr) << "destroying the instance clears the registration";
    EXPECT_TRUE(capture.Contains("is nothing"));
}

TEST(SceneSingleton, InstanceBeforeWakeRegistersTheOneFound) {
    struct EarlyUser : Component {
        sound::SoundManager* seen = nullptr;
        void Awake() override { seen = sound::SoundManager::Instance(); }
    };
    Engine engine;
    Node& holder = engine.GetScene().Root().CreateChild("holder");
    // Keeps both components asleep until both exist. Otherwise the user would wake on being added,
    // before there was a manager to find.
    holder.SetActive(false);
    // Added before the manager because components on a node wake in the order they were added, and
    // this test needs the user to look first.
    auto& user = holder.AddComponent<EarlyUser>();
    auto& manager = holder.AddComponent<sound::SoundManager>();
    holder.SetActive(true);
    // The user woke first and found the manager by searching; the manager's own wake-up then
    // finds itself registered and stays.
    EXPECT_EQ(user.seen, &manager);
    EXPECT_EQ(manager.awakeCount, 1);
    EXPECT_FALSE(manager.IsDestroyed());
    EXPECT_EQ(sound::SoundManager::Instance(), &manager);
}

TEST(SceneSingleton, WorksOverComponentWithInit) {
    Engine engine;
    auto& manager = engine.GetScene().Root().CreateChild("m").AddComponent<InitManager>();
    EXPECT_EQ(InitManager::Instance(), &manager);
    manager.InitIfNeeded();
    manager.InitIfNeeded();
    // The initialisation runs once in total, however often it is asked for.
    EXPECT_EQ(manager.initCount, 1);
}
