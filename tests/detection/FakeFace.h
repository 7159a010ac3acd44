#pragma once

#include <opencv2/calib3d.hpp>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "detection/DnnActivityDetector.h"
#include "detection/FaceAngleSolver.h"
#include "detection/FaceModels.h"

namespace BrushDetection::fakes {

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
// OpenCV hands its loops to TBB's pool, whose synchronisation ThreadSanitizer cannot see, so
// under it every loop runs on the calling thread.
inline const bool OpenCvLoopsOnCallingThread = [] {
    cv::setNumThreads(0);
    return true;
}();
#endif
#endif

// 68 landmarks of the head model seen frontally at `depth` millimetres by the solver's camera
// for a frame of the given size; the points the tracking reads sit where a real face's would.
inline std::vector<cv::Point2f> FrontalLandmarks(cv::Size frame, double depth, cv::Point2f shift = {0, 0}) {
    const double f = std::max(frame.width, frame.height);
    const cv::Matx33d camera(f, 0, frame.width / 2.0, 0, f, frame.height / 2.0, 0, 0, 1);
    const cv::Vec3d rvec(CV_PI, 0, 0);  // model y up and z toward the camera
    const cv::Vec3d tvec(0, 0, depth);
    std::vector<cv::Point3f> model(68, cv::Point3f(0, 60, 90));
    auto set = [&](int i, float x, float y, float z) { model[i] = {x, y, z}; };
    set(36, -50, 90, 83), set(39, -18, 90, 83), set(38, -34, 90, 83), set(41, -34, 90, 83);
    set(42, 18, 90, 83), set(45, 50, 90, 83), set(43, 34, 90, 83), set(46, 34, 90, 83);
    set(27, 0, 90, 100), set(30, 0, 50, 117), set(33, 0, 32, 97), set(0, -79, 90, 10), set(16, 79, 90, 10);
    std::vector<cv::Point2f> image;
    cv::projectPoints(model, rvec, tvec, camera, cv::noArray(), image);
    for (auto& p : image) p += shift;
    return image;
}

// Scripted face networks.
class FakeFaceModels final : public FaceModels {
public:
    bool configured = true;
    std::vector<cv::Rect> faces;
    std::vector<cv::Point2f> landmarks;
    // When set, answers each landmark request in place of `landmarks`.
    std::function<std::vector<cv::Point2f>()> landmarkScript;
    // When set, answers each landmark request by the rectangle asked about.
    std::function<std::vector<cv::Point2f>(const cv::Rect&)> landmarksFor;
    bool throwOnDetect = false;
    std::atomic<int> detectCalls{0};
    std::unique_ptr<DnnActivityDetector> activity;

    bool IsConfigured() const override { return configured; }
    std::vector<cv::Rect> DetectFace(const cv::Mat&) override {
        ++detectCalls;
        if (throwOnDetect) throw std::runtime_error("scripted failure");
        return faces;
    }
    std::vector<cv::Point2f> CreateRawLandmarks(const cv::Mat&, const cv::Rect& face) override {
        if (landmarksFor) return landmarksFor(face);
        return landmarkScript ? landmarkScript() : landmarks;
    }
    DnnActivityDetector* ActivityDetector() override { return activity.get(); }
};

// Worker tasks that run only when the test says so.
struct ManualExecutor {
    std::deque<std::function<void()>> tasks;
    std::function<void(std::function<void()>)> Executor() {
        return [this](std::function<void()> task) { tasks.push_back(std::move(task)); };
    }
    void RunOne() {
        auto task = std::move(tasks.front());
        tasks.pop_front();
        task();
    }
    void RunAll() {
        while (!tasks.empty()) RunOne();
    }
};

// Worker tasks each on a thread of its own, at once, as the thread pool runs them on a device;
// all are joined by Join (or at destruction).
struct ThreadExecutor {
    std::mutex mutex;
    std::vector<std::thread> threads;
    std::function<void(std::function<void()>)> Executor() {
        return [this](std::function<void()> task) {
            std::lock_guard lock(mutex);
            threads.emplace_back(std::move(task));
        };
    }
    void Join() {
        std::lock_guard lock(mutex);
        for (auto& t : threads) t.join();
        threads.clear();
    }
    ~ThreadExecutor() { Join(); }
};

}  // namespace BrushDetection::fakes
