#pragma once

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <memory>
#include <utility>
#include <vector>

#include "platform/camera/CameraRegistry.h"
#include "platform/camera/PushedFrameSource.h"

// A registry with one front camera whose frames the test pushes; it lists 352 x 288 unless told
// other sizes.
struct PushedCamera {
    platform::camera::CameraRegistry registry;
    // Set when the camera is opened; frames pushed before then have nowhere to go.
    platform::camera::PushedFrameSource* source = nullptr;

    explicit PushedCamera(platform::camera::SourceOptions options,
                          std::vector<platform::camera::Resolution> sizes = {{352, 288}}) {
        platform::camera::CameraDevice device;
        device.name = "pushed";
        device.availableResolutions = std::move(sizes);
        EXPECT_TRUE(registry
                        .Add(device,
                             [this, options] {
                                 auto made = std::make_unique<platform::camera::PushedFrameSource>(options);
                                 source = made.get();
                                 return made;
                             })
                        .ok());
    }
    explicit PushedCamera(int rotationAngle = 90, bool verticallyMirrored = false)
        : PushedCamera(platform::camera::SourceOptions{.rotationAngle = rotationAngle,
                                                       .verticallyMirrored = verticallyMirrored}) {}

    void Push(double t) { Push(cv::Mat(288, 352, CV_8UC4, cv::Scalar(10, 20, 30, 255)), t); }
    void Push(const cv::Mat& frame, double t) { ASSERT_TRUE(source->Push(frame, t).ok()); }
};
