#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/camera/FrameReader.h"

namespace platform::camera {

// The readers of webcams, video files and folders of frames, from the capture module
// (libbb_camera_capture.so), which is loaded at the first of these calls: OpenCV's video and
// picture input pulls in some 165 shared libraries that a start without a camera never needs.
// Where the module cannot be loaded, the reader's Open says why. Thread-safe.
class CaptureModule {
public:
    static std::unique_ptr<FrameReader> Webcam(const std::string& devicePath);
    static std::unique_ptr<FrameReader> VideoFile(const std::filesystem::path& path);
    static std::unique_ptr<FrameReader> ImageSequence(const std::filesystem::path& folder, double fps);
};

}  // namespace platform::camera
