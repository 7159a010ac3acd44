/*
 * Checks how NetworkManager's state numbers are read as online, offline or unknown, and how a
 * forced answer replaces the system's own.
 */
#include "platform/device/Reachability.h"

#include <gtest/gtest.h>

namespace platform::device {
namespace {

TEST(Reachability, OnlyGlobalConnectivityCountsAsOnline) {
    struct Case {
        uint32_t state;
        std::optional<bool> online;
    };
    // An empty optional means that the state tells nothing, which is not the same as offline; the
    // unlisted number 99 is treated this way too.
    const Case cases[] = {
        {Reachability::NmStateUnknown, std::nullopt},
        {Reachability::NmStateAsleep, false},
        {20, false},  // disconnected
        {30, false},  // disconnecting
        {40, false},  // connecting
        {Reachability::NmStateConnectedLocal, false},
        {Reachability::NmStateConnectedSite, false},
        {Reachability::NmStateConnectedGlobal, true},
        {99, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Reachability::FromNetworkManagerState(c.state), c.online) << c.state;
}

TEST(Reachability, AnOverrideAnswersUntilLifted) {
    const bool system = Reachability::IsInternetReachable();
    // The real answer depends on the machine, so the test forces its opposite: the override then
    // shows whether the machine is online or not.
    Reachability::OverrideInternetReachable(!system);
    EXPECT_EQ(Reachability::IsInternetReachable(), !system);
    Reachability::OverrideInternetReachable(std::nullopt);
    EXPECT_EQ(Reachability::IsInternetReachable(), system);
}

}  // namespace
}  // namespace platform::device
