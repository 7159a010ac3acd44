#include "detection/FaceModelsAhead.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/MainThread.h"
#include "platform/base/ThreadPool.h"

namespace BrushDetection {
namespace {

using platform::MainThread;
using platform::ThreadPool;
using State = FaceModelsAhead::State;

const std::filesystem::path Shipped = std::filesystem::path(BB_SOURCE_DIR) / "assets/models";

// The test decides when the worker's load runs and when the main thread takes it.
class FaceModelsAheadTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainThread::RunPending();
        ThreadPool::Shared().SetMode(ThreadPool::Mode::Held);
    }
    void TearDown() override {
        ThreadPool::Shared().ReleaseHeld();
        ThreadPool::Shared().SetMode(ThreadPool::Mode::Threads);
        MainThread::RunPending();
    }
};

// Nothing is loaded in the call: until the worker is done and the main thread has taken its
// networks, nothing is recognised, and nothing fails.
TEST_F(FaceModelsAheadTest, TheNetworksServeOnlyOnceTheMainThreadTookThemFromTheWorker) {
    FaceModelsAhead models;
    EXPECT_EQ(models.GetState(), State::NotStarted);
    models.Load(FaceModelManager::ModelFiles::In(Shipped));
    models.Load(FaceModelManager::ModelFiles::In(Shipped));
    EXPECT_EQ(ThreadPool::Shared().HeldCount(), 1) << "one load";
    EXPECT_EQ(models.GetState(), State::Loading);
    const cv::Mat frame(120, 160, CV_8UC3, cv::Scalar::all(90));
    EXPECT_FALSE(models.IsConfigured());
    EXPECT_TRUE(models.DetectFace(frame).empty());
    EXPECT_TRUE(models.CreateRawLandmarks(frame, {10, 10, 60, 60}).empty());
    EXPECT_EQ(models.ActivityDetector(), nullptr);

    EXPECT_EQ(ThreadPool::Shared().ReleaseHeld(), 1);
    EXPECT_FALSE(models.IsConfigured()) << "loaded, not yet handed over";
    MainThread::RunPending();
    EXPECT_EQ(models.GetState(), State::Loaded);
    ASSERT_TRUE(models.IsConfigured());
    EXPECT_NE(models.ActivityDetector(), nullptr);
    EXPECT_TRUE(models.DetectFace(frame).empty()) << "a plain picture has no face";
    EXPECT_EQ(models.CreateRawLandmarks(frame, {10, 10, 60, 60}).size(), size_t(FaceModels::LandmarkCount));
}

TEST_F(FaceModelsAheadTest, MissingFilesEndInFailedAndRecogniseNothing) {
    FaceModelsAhead models;
    models.Load(FaceModelManager::ModelFiles::In(std::filesystem::path(BB_SOURCE_DIR) / "no-such-folder"));
    ThreadPool::Shared().ReleaseHeld();
    MainThread::RunPending();
    EXPECT_EQ(models.GetState(), State::Failed);
    EXPECT_FALSE(models.IsConfigured());
    EXPECT_TRUE(models.DetectFace(cv::Mat(120, 160, CV_8UC3, cv::Scalar::all(90))).empty());
}

// Gone before the worker started, or before its networks were handed over: nothing is touched.
TEST_F(FaceModelsAheadTest, AnOwnerGoneFirstLeavesTheLoadToNobody) {
    {
        FaceModelsAhead models;
        models.Load(FaceModelManager::ModelFiles::In(Shipped));
    }
    EXPECT_EQ(ThreadPool::Shared().ReleaseHeld(), 1);
    EXPECT_EQ(MainThread::PendingCount(), 0) << "not loaded for nobody";
    {
        FaceModelsAhead models;
        models.Load(FaceModelManager::ModelFiles::In(Shipped));
        ThreadPool::Shared().ReleaseHeld();
    }
    EXPECT_EQ(MainThread::RunPending(), 1);
}

}  // namespace
}  // namespace BrushDetection
