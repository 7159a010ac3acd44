/*
 * Drives the dispatcher with scripted face models and checks when it starts workers, how its
 * guards hold back new ones, when a face counts as tracked, how crops are cut, and what a reset or
 * disposal does to work already under way. Dispatch queues face searches and, once two of them
 * agree, motion workers. With the manual executor a queued task runs only when the test says so,
 * which lets a test place a reset or disposal between a worker's start and its run. The last two
 * tests use an executor with real threads and join them before their checks.
 */
#include "detection/BrushProcessDispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "FakeFace.h"
#include "detection/DnnActivityDetector.h"
#include "platform/base/LogCapture.h"

using namespace BrushDetection;
using BrushDetection::fakes::FakeFaceModels;
using BrushDetection::fakes::ManualExecutor;

namespace {
// The dispatcher is declared after the models, workers and event lists it uses, so it is destroyed
// before them. Its callbacks capture this, so a Rig has to stay where it was built. The
// constructor body fills in the models after the dispatcher exists, and tests go on changing them:
// the dispatcher works on these very models.
struct Rig {
    FakeFaceModels models;
    ManualExecutor workers;
    std::shared_ptr<ARConfig> config =
        std::make_shared<ARConfig>(cv::Size2f(288, 352), cv::Point2f(0, 0), cv::Size(1080, 1920));
    std::vector<bool> faceEvents;
    std::vector<bool> brushReports;
    std::unique_ptr<BrushProcessDispatcher> dispatcher = std::make_unique<BrushProcessDispatcher>(
        config, models, [this](bool f) { faceEvents.push_back(f); }, [this](bool b) { brushReports.push_back(b); },
        workers.Executor());
    cv::Mat frame;
    Rig() {
        frame = cv::Mat(352, 288, CV_8UC3);
        cv::randu(frame, 0, 255);
        // At 400 the face is near enough to be tracked; a test further down uses 3000 to put it
        // too far away.
        models.landmarks = fakes::FrontalLandmarks({288, 352}, 400);
        models.faces = {cv::Rect(84, 40, 120, 150)};
    }
};
}  // namespace

TEST(BrushProcessDispatcherTest, AnOverrunningSearchIsCutLooseAndItsLateReleaseIsHarmless) {
    Rig rig;
    rig.dispatcher->Dispatch(rig.frame, 0.033f);
    ASSERT_EQ(rig.workers.tasks.size(), 1u);
    // The queued search is not run, so its guard stays taken and these 14 frames must not queue a
    // second one.
    for (int i = 0; i < 14; ++i) rig.dispatcher->Dispatch(rig.frame, 0.033f);
    EXPECT_TRUE(rig.dispatcher->IsFrameGuardBusy());
    EXPECT_EQ(rig.workers.tasks.size(), 1u);
    rig.dispatcher->Dispatch(rig.frame, 0.033f);  // 15th busy frame frees the guard and starts anew
    ASSERT_EQ(rig.workers.tasks.size(), 2u);
    // The second search holds the guard by now. If the late one could release it, a further search
    // could start beside the one still under way.
    rig.workers.RunOne();  // the late one
    EXPECT_TRUE(rig.dispatcher->IsFrameGuardBusy());
    rig.workers.RunOne();
    EXPECT_FALSE(rig.dispatcher->IsFrameGuardBusy());
}

TEST(BrushProcessDispatcherTest, AThrowingWorkerIsLoggedAndFreesItsGuard) {
    Rig rig;
    rig.models.throwOnDetect = true;
    platform::LogCapture log;
    rig.dispatcher->Dispatch(rig.frame, 0.033f);
    // The exception has to be caught inside the task, or it would leave RunAll and fail the test.
    // If the guard stayed taken, the following frames would be turned away as busy.
    rig.workers.RunAll();
    EXPECT_TRUE(log.Contains("scripted failure"));
    EXPECT_FALSE(rig.dispatcher->IsFrameGuardBusy());
}

TEST(BrushProcessDispatcherTest, DisposingUnderARunningWorkerIsSafeAndSilent) {
    Rig rig;
    rig.dispatcher->Dispatch(rig.frame, 0.033f);
    rig.dispatcher.reset();
    // The queued task outlives the dispatcher. It runs here with its dispatcher gone and must not
    // report a face.
    rig.workers.RunAll();
    EXPECT_TRUE(rig.faceEvents.empty());
}

// The networks belong to the dispatcher's owner, who frees them right after it: disposal waits
// for a worker inside one, and a worker that starts later never enters one.
TEST(BrushProcessDispatcherTest, DisposalWaitsForAWorkerInsideANetworkAndLaterOnesSkipIt) {
    Rig rig;
    rig.dispatcher->Dispatch(rig.frame, 0.033f);  // the first search finds the face; the second reads landmarks
    rig.workers.RunAll();
    // The worker sets entered once it is inside the landmark network and stays there until the
    // test sets leave; left then shows that it ran to its end.
    std::atomic<bool> entered{false}, leave{false}, left{false};
    rig.models.landmarkScript = [&] {
        entered = true;
        while (!leave) std::this_thread::yield();
        left = true;
        return rig.models.landmarks;
    };
    rig.dispatcher->Dispatch(rig.frame, 0.033f);
    ASSERT_EQ(rig.workers.tasks.size(), 1u);
    // The task is taken out of the queue by hand. The thread gets a copy, so the same task can be
    // called once more at the end of the test.
    std::function<void()> search = std::move(rig.workers.tasks.front());
    rig.workers.tasks.clear();
    std::thread worker(search);
    // The time limit turns a search that never reaches the network into a failed test instead of
    // an endless wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!entered && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    if (!entered) {
        // FAIL returns from the test, and destroying a thread that has not been joined ends the
        // process, so the worker is let go and joined first.
        leave = true;
        worker.join();
        FAIL() << "the search never reached the landmark network";
    }

    std::atomic<bool> disposed{false};
    // Disposal gets its own thread because it is expected to block: on the test's thread it would
    // wait for a worker that is itself waiting for leave, which is set further down.
    std::thread owner([&] {
        rig.dispatcher.reset();
        disposed = true;
    });
    // Gives a disposal that did not wait the time to finish, so that the check can catch it.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(disposed);
    leave = true;
    owner.join();
    worker.join();
    EXPECT_TRUE(left);

    // The count is taken after both threads have ended, so a change could come only from the call
    // below.
    const int calls = rig.models.detectCalls;
    search();  // a task queued before the disposal and run after it
    EXPECT_EQ(rig.models.detectCalls.load(), calls);
}

TEST(BrushProcessDispatcherTest, TwoMatchingSearchesStartTrackingAndTheMotionWorker) {
    Rig rig;
    // The first round finds the face, and the second finds it in the same place and reads its
    // landmarks. The workers run after each frame because a search still pending would keep the
    // guard and block the next.
    for (int i = 0; i < 2; ++i) {
        rig.dispatcher->Dispatch(rig.frame, 0.033f);
        rig.workers.RunAll();
    }
    ASSERT_TRUE(rig.dispatcher->IsFaceTracking());
    EXPECT_GT(rig.dispatcher->GetFaceSize(), 0.2f);
    // This frame is the first with a tracked face: it brings the single face event, starts the
    // motion worker and gives the first brush report. That worker has not run yet, so the report
    // comes from Dispatch itself and is false.
    rig.dispatcher->Dispatch(rig.frame, 0.033f);
    EXPECT_EQ(rig.faceEvents, std::vector<bool>{true});
    EXPECT_TRUE(rig.dispatcher->IsBrushGuardBusy());
    ASSERT_EQ(rig.brushReports.size(), 1u);
    EXPECT_FALSE(rig.brushReports[0]);
    rig.workers.RunAll();
    EXPECT_FALSE(rig.dispatcher->IsBrushGuardBusy());
    // A reset while tracking drops the face; a still picture never reads as brushing.
    rig.dispatcher->Reset();
    EXPECT_FALSE(rig.dispatcher->IsFaceTracking());
    EXPECT_FALSE(rig.dispatcher->IsMotionDetected());
}

TEST(BrushProcessDispatcherTest, CropsArePaddedWithBlackOutsideTheFrame) {
    cv::Mat frame(352, 288, CV_8UC3, cv::Scalar::all(200));
    // The box ends at x = 310 and y = 380 in a frame of 288 x 352, so its last 22 columns and 28
    // rows lie outside. Its first pixel is inside and keeps the frame's 200.
    const auto crops = BrushProcessDispatcher::CutCrops(frame, {250, 300, 60, 80});
    ASSERT_EQ(crops.hand.size(), cv::Size(60, 80));
    EXPECT_EQ(crops.hand.at<cv::Vec3b>(79, 59), cv::Vec3b(0, 0, 0));
    EXPECT_EQ(crops.hand.at<cv::Vec3b>(0, 0), cv::Vec3b(200, 200, 200));
    // The mouth is half the box's width and 0.6 of its height: 60 x 80 gives 30 x 48.
    EXPECT_EQ(crops.mouth.size(), cv::Size(30, 48));
    ASSERT_EQ(crops.head.size(), cv::Size(60, 80));
    EXPECT_FALSE(BrushProcessDispatcher::CutClipCrop(frame, {100, 100, 40, 40}).empty());
}

TEST(BrushProcessDispatcherTest, CropsHoldThePixelsOfTheZeroPaddedFrame) {
    cv::Mat frame(352, 288, CV_8UC3);
    cv::randu(frame, 0, 256);
    // Sizes are compared first because cv::norm needs equal ones. Two empty pictures count as the
    // same without reaching it.
    auto same = [](const cv::Mat& a, const cv::Mat& b) {
        return a.size() == b.size() && (a.empty() || cv::norm(a, b, cv::NORM_INF) == 0);
    };
    // Inside, past the right and bottom edges, a head above the top, a clip past every edge.
    for (const cv::Rect r : {cv::Rect(100, 180, 60, 50), cv::Rect(250, 300, 60, 80), cv::Rect(1, 1, 40, 30),
                             cv::Rect(200, 20, 120, 90), cv::Rect(5, 330, 287, 60)}) {
        SCOPED_TRACE(testing::Message() << r);
        // The expected crops are worked out the long way, by padding the whole frame with black
        // and cutting from that. Hand and mouth need padding only at the right and bottom, since
        // each box starts inside the frame.
        const int W = frame.cols, H = frame.rows;
        cv::Mat padded, headPadded, clipPadded;
        cv::copyMakeBorder(frame, padded, 0, std::max(0, r.y + r.height - H), 0, std::max(0, r.x + r.width - W),
                           cv::BORDER_CONSTANT, cv::Scalar::all(0));
        // Padding s rows on top and cutting at the same box gives the area s rows higher up. A
        // height of 30 gives s = 46, so a box at row 1 yields frame rows -45 to -16, which are all
        // black.
        const int s = static_cast<int>(1.5 * r.height) + 1;
        cv::copyMakeBorder(frame, headPadded, s, std::max(0, r.y + r.height - s - H), 0, std::max(0, r.x + r.width - W),
                           cv::BORDER_CONSTANT, cv::Scalar::all(0));
        const auto crops = BrushProcessDispatcher::CutCrops(frame, r);
        const cv::Rect mouth(static_cast<int>(r.x + 0.25 * r.width), r.y, static_cast<int>(0.5 * r.width),
                             static_cast<int>(0.6 * r.height));
        EXPECT_TRUE(same(crops.hand, padded(r)));
        EXPECT_TRUE(same(crops.mouth, padded(mouth)));
        EXPECT_TRUE(same(crops.head, headPadded(r)));

        // The clip reaches half a box beyond each side, so padding is added only where that leaves
        // the frame. For the box at (1, 1) of 40 x 30 it is 20 - 1 = 19 columns on the left and 15
        // - 1 = 14 rows on top.
        const int left = std::max(r.width / 2 - r.x, 0), top = std::max(r.height / 2 - r.y, 0);
        cv::copyMakeBorder(frame, clipPadded, top, std::max(r.height + r.height / 2 + r.y - H, 0), left,
                           std::max(r.width + r.width / 2 + r.x - W, 0), cv::BORDER_CONSTANT, cv::Scalar::all(0));
        cv::Rect clip(std::max(r.x - r.width / 2, 0),
                      static_cast<int>(
                          std::max(static_cast<float>(top + r.y) - static_cast<float>(r.height) / 1.5f, 0.0f)),
                      2 * r.width, static_cast<int>(2.5 * r.height));
        // The clip can still be larger than the padded frame. The box at (5, 330) of 287 x 60 asks
        // for 574 x 150 from row 290, but the padded frame is 573 x 420, which leaves 573 x 130.
        clip &= cv::Rect(0, 0, clipPadded.cols, clipPadded.rows);
        EXPECT_TRUE(same(BrushProcessDispatcher::CutClipCrop(frame, r), clipPadded(clip)));
    }
}

TEST(BrushProcessDispatcherTest, AWorkerStartedBeforeAResetDoesNotPublishItsVerdict) {
    Rig rig;
    rig.models.activity = std::make_unique<DnnActivityDetector>(
        [](const cv::Mat&) -> platform::Result<std::vector<cv::Mat>> {
            return std::vector<cv::Mat>{cv::Mat::zeros(1, 600, CV_32F)};
        },
        DnnActivityDetector::Settings{});
    // Starts tracking afresh; the test needs it twice, because Reset drops the face.
    auto track = [&] {
        for (int i = 0; i < 2; ++i) {
            rig.dispatcher->Dispatch(rig.frame, 0.033f);
            rig.workers.RunAll();
        }
        ASSERT_TRUE(rig.dispatcher->IsFaceTracking());
    };
    track();
    rig.dispatcher->Dispatch(rig.frame, 0.033f);  // starts the motion/activity worker
    ASSERT_EQ(rig.workers.tasks.size(), 1u);
    // The reset falls between the worker's start and its run. The verdict it then reads belongs to
    // a face that has been dropped, so it must not be published.
    rig.dispatcher->Reset();
    rig.models.activity->SetBrushRank(1);  // what the late worker will read
    rig.workers.RunAll();
    EXPECT_FALSE(rig.dispatcher->IsActivityDetected());

    // The same verdict from a worker of the current face is taken.
    track();
    rig.dispatcher->Dispatch(rig.frame, 0.033f);
    rig.workers.RunAll();
    EXPECT_TRUE(rig.dispatcher->IsActivityDetected());
}

// A camera start (a new dispatcher) scores only its own frames: the last camera's part clip and
// verdict are dropped.
TEST(BrushProcessDispatcherTest, ANewDispatcherStartsAnEmptyActivityClip) {
    Rig rig;
    rig.models.activity = std::make_unique<DnnActivityDetector>(
        [](const cv::Mat&) -> platform::Result<std::vector<cv::Mat>> {
            return std::vector<cv::Mat>{cv::Mat::zeros(1, 600, CV_32F)};
        },
        DnnActivityDetector::Settings{});
    // Five frames leave a clip that has been begun, so the length of 0 below can only come from
    // the new start.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(rig.models.activity->AddFrame(rig.frame));
    rig.models.activity->SetBrushRank(1);
    // The assignment below builds the new dispatcher before it deletes the old one. Disposing
    // first ends the old one's work on the shared models before the new one begins.
    rig.dispatcher->Dispose();
    rig.dispatcher = std::make_unique<BrushProcessDispatcher>(
        rig.config, rig.models, [](bool) {}, [](bool) {}, rig.workers.Executor());
    EXPECT_EQ(rig.models.activity->ClipLength(), 0);
    // The worst rank stands for having no verdict, so the rank of 1 from the last camera is gone.
    EXPECT_EQ(rig.models.activity->BrushRank(), DnnActivityDetector::WorstRank);
}

// Camera stops reset the dispatcher on the main thread while face searches run on workers that
// reset the head-pose solver themselves (here every search, the face being too far away). Run
// under ThreadSanitizer (scripts/tsan), any unguarded access of the two fails the test.
TEST(BrushProcessDispatcherTest, ResetsOnTheMainThreadAndSearchWorkersKeepApart) {
    FakeFaceModels models;
    models.faces = {cv::Rect(84, 40, 120, 150)};
    models.landmarks = fakes::FrontalLandmarks({288, 352}, 3000);
    auto config = std::make_shared<ARConfig>(cv::Size2f(288, 352), cv::Point2f(0, 0), cv::Size(1080, 1920));
    fakes::ThreadExecutor workers;
    auto dispatcher = std::make_unique<BrushProcessDispatcher>(
        config, models, [](bool) {}, [](bool) {}, workers.Executor());
    cv::Mat frame(352, 288, CV_8UC3, cv::Scalar::all(90));
    // A search only poses a face found where the one before it found it, so resets come every
    // third frame.
    for (int i = 0; i < 300; ++i) {
        dispatcher->Dispatch(frame, 0.033f);
        if (i % 3 == 2) dispatcher->Reset();
        // Leaves the workers time to finish between frames; otherwise most frames would find the
        // guard busy and few searches would run.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    workers.Join();
    // The count shows that searches really ran beside the resets. It is read after the join, when
    // no worker can still raise it.
    EXPECT_GT(models.detectCalls.load(), 10);
}

// The whole tracked path with real workers: searches, tracking, motion and activity workers,
// brush-speed reads and resets, all at once as on a device.
TEST(BrushProcessDispatcherTest, TrackingWithRealWorkersAndResetsKeepsItsThreadsApart) {
    FakeFaceModels models;
    models.faces = {cv::Rect(84, 40, 120, 150)};
    models.landmarks = fakes::FrontalLandmarks({288, 352}, 400);
    models.activity = std::make_unique<DnnActivityDetector>(
        [](const cv::Mat&) -> platform::Result<std::vector<cv::Mat>> {
            cv::Mat scores = cv::Mat::zeros(1, 600, CV_32F);
            // The brushing class scores 1 and all others 0, so a scored clip puts brushing first.
            scores.at<float>(DnnActivityDetector::BrushClass) = 1;
            return std::vector<cv::Mat>{scores};
        },
        DnnActivityDetector::Settings{});
    auto config = std::make_shared<ARConfig>(cv::Size2f(288, 352), cv::Point2f(0, 0), cv::Size(1080, 1920));
    std::atomic<int> reports{0};
    fakes::ThreadExecutor workers;
    auto dispatcher = std::make_unique<BrushProcessDispatcher>(
        config, models, [](bool) {}, [&](bool) { ++reports; }, workers.Executor());
    cv::Mat frame(352, 288, CV_8UC3);
    cv::randu(frame, 0, 255);
    for (int i = 0; i < 240; ++i) {
        dispatcher->Dispatch(frame, 0.033f);
        // The value is not used. The call is here to read the speed from this thread while motion
        // workers may be running.
        dispatcher->GetBrushSpeed();
        // Resets fall on frames 59, 119, 179 and 239. The long gaps let two searches agree and
        // tracking run for a while, and the last reset comes right before the join, when workers
        // may still be busy.
        if (i % 60 == 59) dispatcher->Reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    workers.Join();
    EXPECT_GT(reports.load(), 0) << "the face was tracked on some frames";
}
