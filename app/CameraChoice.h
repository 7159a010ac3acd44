#pragma once

#include <filesystem>
#include <string_view>

#include "platform/base/Result.h"

namespace platform::camera {
class CameraRegistry;
}

namespace app {

// The host's camera: what `--camera` and a script's `camera` step name, listed in the camera
// registry in place of whatever it held, so that the app's camera manager (which takes the first
// listed front camera) opens exactly that source.
//
//   auto           the first V4L2 capture device of the machine, looked for again at every camera
//                  start; none is no error (the app then finds no camera, as on a phone without
//                  one)
//   /dev/videoN    that V4L2 capture device
//   FILE           a video file, read as a front camera
//   DIR            a folder of PNG or JPEG frames in name order, at 30 frames per second
//
// Every source hands its frames out as a phone's front sensor would, because the detection is
// written for that sensor's size and rotation. Recordings loop; with `lockstep` (headless runs,
// whose clock is simulated) every recorded frame reaches the app in turn instead of on the wall
// clock's time.
class CameraChoice {
public:
    static constexpr double ImageFolderFps = 30.0;

    static platform::Status Apply(std::string_view source, platform::camera::CameraRegistry& registry, bool lockstep,
                                  const std::filesystem::path& deviceFolder = "/dev");

private:
    static platform::Status List(std::string_view source, platform::camera::CameraRegistry& registry, bool lockstep,
                                 const std::filesystem::path& deviceFolder);
};

}  // namespace app
