/*
 * Finds the video nodes in a folder, asks each driver what it offers and returns one CameraDevice
 * per capture node. List orders the nodes, Describe opens each one and walks its pixel formats,
 * and AddFrameSizes merges the sizes of each format into the same device, so the size lists are a
 * union over formats. A node that cannot be opened or queried is skipped without an error.
 */
#include "platform/camera/V4L2DeviceList.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace platform::camera {
namespace {

// Repeats a call that a signal interrupted, so that EINTR is not mistaken for a failed query or
// the end of an enumeration.
int Ioctl(int fd, unsigned long request, void* argument) {
    int result;
    do {
        result = ioctl(fd, request, argument);
    } while (result == -1 && errno == EINTR);
    return result;
}

// The N of "videoN", or nothing for other names.
std::optional<int> NodeNumber(const std::string& name) {
    constexpr std::string_view prefix = "video";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    int number = 0;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        // The bound is checked before multiplying: a number of at most 100000 grows to at most
        // 1000009, so int cannot overflow.
        if (name[i] < '0' || name[i] > '9' || number > 100000) return std::nullopt;
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

// Skips sizes that are not positive and those already listed, since several pixel formats can
// offer the same size.
void AddResolution(std::vector<Resolution>& list, Resolution resolution) {
    if (resolution.width <= 0 || resolution.height <= 0) return;
    if (std::find(list.begin(), list.end(), resolution) == list.end()) list.push_back(resolution);
}

void AddFrameSizes(int fd, uint32_t pixelFormat, CameraDevice& device) {
    v4l2_frmsizeenum size{};
    size.pixel_format = pixelFormat;
    for (size.index = 0; Ioctl(fd, VIDIOC_ENUM_FRAMESIZES, &size) == 0; ++size.index) {
        if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
            AddResolution(device.availableResolutions,
                          {static_cast<int>(size.discrete.width), static_cast<int>(size.discrete.height)});
        } else {
            // Stepwise and continuous ranges come as one entry: its two ends are listed, and the
            // range with its steps for a caller that wants a size between them.
            const v4l2_frmsize_stepwise& range = size.stepwise;
            // A step below 1 is raised to 1, so that stepping through the range always advances.
            const SizeRange sizes{{static_cast<int>(range.min_width), static_cast<int>(range.min_height)},
                                  {static_cast<int>(range.max_width), static_cast<int>(range.max_height)},
                                  std::max(1, static_cast<int>(range.step_width)),
                                  std::max(1, static_cast<int>(range.step_height))};
            AddResolution(device.availableResolutions, sizes.max);
            AddResolution(device.availableResolutions, sizes.min);
            // A range with inverted or non-positive bounds is left out here, though its positive
            // ends stay listed as resolutions.
            if (sizes.min.width > 0 && sizes.min.height > 0 && sizes.max.width >= sizes.min.width &&
                sizes.max.height >= sizes.min.height &&
                std::find(device.sizeRanges.begin(), device.sizeRanges.end(), sizes) == device.sizeRanges.end())
                device.sizeRanges.push_back(sizes);
            break;
        }
    }
}

std::optional<CameraDevice> Describe(const std::filesystem::path& node) {
    const int fd = open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<CameraDevice> device;
    v4l2_capability capability{};
    if (Ioctl(fd, VIDIOC_QUERYCAP, &capability) == 0) {
        // capabilities describes the whole physical device, which may have several nodes, while
        // device_caps describes this node alone and is valid only when the flag is set. Without
        // this choice a camera's metadata node would pass as a capture node.
        const uint32_t caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps
                                                                               : capability.capabilities;
        if (caps & V4L2_CAP_VIDEO_CAPTURE) {
            CameraDevice found;
            const char* card = reinterpret_cast<const char*>(capability.card);
            found.name.assign(card, strnlen(card, sizeof(capability.card)));
            found.path = node.string();
            // Desktop webcams look at the person in front of the screen.
            found.isFrontFacing = true;
            found.kind = CameraDeviceKind::WIDE_ANGLE;
            v4l2_fmtdesc format{};
            format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            for (format.index = 0; Ioctl(fd, VIDIOC_ENUM_FMT, &format) == 0; ++format.index) {
                // One depth format among the others is enough to mark the device, in whatever
                // order the driver lists them.
                if (format.pixelformat == V4L2_PIX_FMT_Z16) found.kind = CameraDeviceKind::COLOR_AND_DEPTH;
                AddFrameSizes(fd, format.pixelformat, found);
            }
            device = std::move(found);
        }
    }
    close(fd);
    return device;
}

}  // namespace

std::vector<CameraDevice> V4L2DeviceList::List(const std::filesystem::path& deviceFolder) {
    std::vector<std::pair<int, std::filesystem::path>> nodes;
    std::error_code ec;
    // The error-code overloads keep a missing folder or a failed step from throwing; either one
    // ends the loop with the nodes found so far.
    for (std::filesystem::directory_iterator it(deviceFolder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_character_file(ec)) continue;
        if (std::optional<int> number = NodeNumber(it->path().filename().string()))
            nodes.emplace_back(*number, it->path());
    }
    // Pairs compare by number first, so video2 comes before video10, which a sort by name would
    // reverse.
    std::sort(nodes.begin(), nodes.end());

    std::vector<CameraDevice> devices;
    for (const auto& [number, node] : nodes) {
        std::optional<CameraDevice> device = Describe(node);
        if (!device) continue;
        // Textures are made by name, so two cameras of one model must not share one.
        const bool taken =
            device->name.empty() ||
            std::any_of(devices.begin(), devices.end(), [&](const CameraDevice& d) { return d.name == device->name; });
        // A second camera called Cam on video2 becomes "Cam (video2)", and one without a name
        // becomes "(video2)".
        if (taken)
            device->name += (device->name.empty() ? "" : " ") + std::string("(") + node.filename().string() + ")";
        devices.push_back(std::move(*device));
    }
    return devices;
}

}  // namespace platform::camera
