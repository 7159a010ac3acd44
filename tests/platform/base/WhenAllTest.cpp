/*
 * Pins down a countdown callback: WhenAll returns a step that runs its action on the call that
 * completes the count, and later calls do nothing.
 */
#include "platform/base/WhenAll.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace platform {
namespace {

TEST(WhenAllTest, RunsOnceAtTheLastPartAndNeverAgain) {
    for (int count : {1, 2, 5}) {
        SCOPED_TRACE(count);
        int runs = 0;
        std::function<void()> step = WhenAll(count, [&] { ++runs; });
        // Makes count - 1 calls, so none for 1 and four for 5, and the action must still be
        // waiting.
        for (int i = 1; i < count; ++i) step();
        EXPECT_EQ(runs, 0);
        step();
        EXPECT_EQ(runs, 1);
        step();
        step();
        EXPECT_EQ(runs, 1);
    }
}

TEST(WhenAllTest, CopiesShareOneCount) {
    int runs = 0;
    std::function<void()> step = WhenAll(3, [&] { ++runs; });
    std::function<void()> a = step;
    std::function<void()> b = step;
    a();
    b();
    EXPECT_EQ(runs, 0);
    step();
    EXPECT_EQ(runs, 1);
}

// The action lives as long as some part still holds the step: a part may be the last owner.
TEST(WhenAllTest, TheActionOutlivesTheCallerAndMayBeEmpty) {
    auto seen = std::make_shared<int>(0);
    std::function<void()> step = WhenAll(2, [seen] { ++*seen; });
    std::function<void()> part = step;
    // Drops the caller's handle, leaving part as the only copy that can finish the count of 2.
    step = nullptr;
    part();
    part();
    EXPECT_EQ(*seen, 1);

    std::function<void()> quiet = WhenAll(1, nullptr);
    quiet();
}

}  // namespace
}  // namespace platform
