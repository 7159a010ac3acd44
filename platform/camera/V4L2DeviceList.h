#pragma once

#include <filesystem>
#include <vector>

#include "platform/camera/CameraDevice.h"

namespace platform::camera {

// Lists the video-capture nodes (/dev/videoN) through the V4L2 driver interface. Nodes that are
// not capture devices (metadata, output, codecs) and files that are not devices are left out;
// a machine without cameras lists nothing.
class V4L2DeviceList {
public:
    static std::vector<CameraDevice> List(const std::filesystem::path& deviceFolder = "/dev");
};

}  // namespace platform::camera
