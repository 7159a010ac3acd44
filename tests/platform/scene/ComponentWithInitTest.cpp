/*
 * Checks that a component's Init runs once however often InitIfNeeded is called, even from within
 * Init, and that an instantiated copy begins uninitialized.
 */
#include "platform/scene/ComponentWithInit.h"

#include <gtest/gtest.h>

#include "platform/scene/Copyable.h"
#include "platform/scene/Engine.h"

using namespace platform::scene;

namespace {

struct Detector : Copyable<Detector, ComponentWithInit> {
    int initCount = 0;
    void Init() override {
        ++initCount;
        InitIfNeeded();  // an Init that looks itself up again must not recurse
    }
};

}  // namespace

TEST(ComponentWithInit, InitRunsOnceAndCopiesStartFresh) {
    Engine engine;
    auto& detector = engine.GetScene().Root().CreateChild("d").AddComponent<Detector>();
    EXPECT_FALSE(detector.IsInitialized());
    detector.InitIfNeeded();
    detector.InitIfNeeded();
    EXPECT_EQ(detector.initCount, 1);
    EXPECT_TRUE(detector.IsInitialized());

    // The source is already initialized here, so a copy that carried its state over would report
    // true.
    Node& copy = engine.GetScene().Instantiate(detector.GetNode());
    EXPECT_FALSE(copy.GetComponent<Detector>()->IsInitialized());
}
