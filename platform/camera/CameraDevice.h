#pragma once

#include <string>
#include <vector>

#include "platform/camera/Resolution.h"

namespace platform::camera {

// What kind of sensor a device is. Desktop webcams are wide-angle colour cameras; a device that
// also offers depth formats is a colour-and-depth camera, which the app does not use.
enum class CameraDeviceKind { WIDE_ANGLE, TELEPHOTO, ULTRA_WIDE, COLOR_AND_DEPTH };

// Sizes a camera takes anywhere between two ends, in steps (V4L2's stepwise and continuous
// frame sizes; a continuous range steps by 1).
struct SizeRange {
    Resolution min;
    Resolution max;
    int stepWidth = 1;
    int stepHeight = 1;

    friend bool operator==(const SizeRange&, const SizeRange&) = default;
};

// One camera as the device lists it.
struct CameraDevice {
    // Unique among the listed devices; textures are created by this name.
    std::string name;
    // Where the device lives (a V4L2 node, a video file, an image folder); empty for synthetic ones.
    std::string path;
    bool isFrontFacing = true;
    CameraDeviceKind kind = CameraDeviceKind::WIDE_ANGLE;
    // In the order the device reports them, without repeats. A range is listed by its two ends
    // (largest first) and, with its steps, in sizeRanges.
    std::vector<Resolution> availableResolutions;
    std::vector<SizeRange> sizeRanges;
};

}  // namespace platform::camera
