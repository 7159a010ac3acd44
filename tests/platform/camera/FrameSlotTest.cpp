/*
 * Checks a mailbox that holds one frame between a producer and a consumer. Put replaces the frame
 * inside, and TakeNewer returns it only if its number is above the one given. Close ends waits and
 * refuses new frames until Reopen empties the slot.
 */
#include "platform/camera/FrameSlot.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using platform::camera::Frame;
using platform::camera::FrameSlot;

namespace {

std::shared_ptr<const Frame> MakeFrame(uint64_t sequence) {
    return std::make_shared<const Frame>(cv::Mat(2, 2, CV_8UC4, cv::Scalar::all(0)), sequence, 0.0, 0, false);
}

}  // namespace

TEST(FrameSlot, KeepsOnlyTheNewestFrameAndCountsTheDropped) {
    FrameSlot slot;
    for (uint64_t sequence = 1; sequence <= 3; ++sequence) ASSERT_TRUE(slot.Put(MakeFrame(sequence)));
    std::shared_ptr<const Frame> taken = slot.TakeNewer(0);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->Sequence(), 3u);
    EXPECT_EQ(slot.DroppedCount(), 2u);
    EXPECT_EQ(slot.TakeNewer(3), nullptr);

    ASSERT_TRUE(slot.Put(MakeFrame(4)));
    EXPECT_EQ(slot.TakeNewer(3)->Sequence(), 4u);
    EXPECT_EQ(slot.DroppedCount(), 2u);  // a frame taken in time is not dropped
}

TEST(FrameSlot, CloseWakesWaitersAndRefusesFramesUntilReopened) {
    FrameSlot slot;
    ASSERT_TRUE(slot.Put(MakeFrame(1)));
    // Nobody takes frame 1 and the deadline never comes, so only Close can end this wait.
    std::thread producer([&] { EXPECT_FALSE(slot.WaitTaken(FrameSlot::Clock::time_point::max())); });
    slot.Close();
    producer.join();
    EXPECT_FALSE(slot.Put(MakeFrame(2)));
    // A frame stored before Close can still be collected afterwards.
    EXPECT_EQ(slot.WaitNewer(0, FrameSlot::Clock::time_point::max())->Sequence(), 1u);

    slot.Reopen();
    EXPECT_EQ(slot.TakeNewer(0), nullptr);
    EXPECT_TRUE(slot.Put(MakeFrame(1)));
    EXPECT_EQ(slot.DroppedCount(), 0u);
}
