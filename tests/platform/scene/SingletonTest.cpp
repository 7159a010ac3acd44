/*
 * Checks that a Singleton type is built by the first Instance() call, and that later calls give
 * back the same object, with its changed value and a constructor count of one.
 */
#include "platform/scene/Singleton.h"

#include <gtest/gtest.h>

using platform::scene::Singleton;

namespace {

class DiskManager : public Singleton<DiskManager> {
public:
    static inline int constructed = 0;
    int value = 0;

private:
    friend class Singleton<DiskManager>;
    DiskManager() { ++constructed; }
};

}  // namespace

TEST(Singleton, MadeOnFirstUseAndNeverReplaced) {
    EXPECT_EQ(DiskManager::constructed, 0);
    DiskManager& first = DiskManager::Instance();
    first.value = 5;
    EXPECT_EQ(&DiskManager::Instance(), &first);
    EXPECT_EQ(DiskManager::Instance().value, 5);
    EXPECT_EQ(DiskManager::constructed, 1);
}
