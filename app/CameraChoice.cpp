/*
 * Turns the text of a camera option into entries of a CameraRegistry. Apply lets List fill a
 * scratch registry and moves it over the caller's only when that succeeds. List either installs a
 * lister that looks for webcams again at each refresh, or asks the file system what a path is: a
 * character device becomes a webcam, a folder an image sequence, and anything else that exists is
 * tried as a video file.
 */
#include "app/CameraChoice.h"

#include <string>
#include <system_error>
#include <vector>

#include "platform/base/Log.h"
#include "platform/camera/CameraRegistry.h"
#include "platform/camera/CaptureSource.h"
#include "platform/camera/V4L2DeviceList.h"

namespace app {
namespace {

using platform::Error;
using platform::Status;
using platform::camera::CameraDevice;
using platform::camera::CameraRegistry;
using platform::camera::CaptureSource;
using platform::camera::SourceOptions;

Status AddWebcam(CameraDevice device, CameraRegistry& registry, SourceOptions options) {
    // Copied out before the device is moved away; the callback keeps its own path and options
    // because it can run after this function has returned.
    const std::string path = device.path;
    return registry.Add(std::move(device), [path, options] { return CaptureSource::Webcam(path, options); });
}

}  // namespace

Status CameraChoice::Apply(std::string_view source, CameraRegistry& registry, bool lockstep,
                           const std::filesystem::path& deviceFolder) {
    // A source that cannot be read leaves the cameras listed before.
    CameraRegistry chosen;
    Status status = List(source, chosen, lockstep, deviceFolder);
    if (status) registry = std::move(chosen);
    return status;
}

Status CameraChoice::List(std::string_view source, CameraRegistry& registry, bool lockstep,
                          const std::filesystem::path& deviceFolder) {
    SourceOptions options;
    options.emulatePhoneSensor = true;

    if (source == "auto") {
        // Listed again at every camera start: a webcam may be plugged in while the app runs, and
        // one plugged in again may come back on another node.
        registry.SetLister([deviceFolder, options](CameraRegistry& listed) {
            // Fills the registry it is handed and captures none: under Apply, the one List was
            // called with is a local that is gone once Apply returns.
            std::vector<CameraDevice> devices = platform::camera::V4L2DeviceList::List(deviceFolder);
            if (devices.empty()) {
                platform::Log::Info("no camera found in " + deviceFolder.string());
                return;
            }
            if (Status added = AddWebcam(std::move(devices.front()), listed, options); !added)
                platform::Log::Warning("camera: " + added.error());
        });
        // Finding no webcam is only logged by the lister, so "auto" still answers Ok, while a
        // named path that does not exist is an error.
        registry.Refresh();
        return Status::Ok();
    }

    const std::filesystem::path path{std::string(source)};
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (source.empty() || error || !std::filesystem::exists(status))
        return Error{"no camera, video file or image folder at \"" + path.string() + "\""};

    if (std::filesystem::is_character_file(status)) {
        // "/dev/video2" searches "/dev"; a bare "video2" has no parent path, so the current folder
        // is searched. The match below compares the files themselves, so another spelling of the
        // same path still finds its device.
        const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
        for (CameraDevice& device : platform::camera::V4L2DeviceList::List(folder))
            if (std::filesystem::equivalent(device.path, path, error))
                return AddWebcam(std::move(device), registry, options);
        return Error{path.string() + " is not a video capture device"};
    }

    // Recordings stand in for a camera; a simulated clock cannot pace them by the wall clock.
    options.pacing = lockstep ? platform::camera::FramePacing::LOCKSTEP : platform::camera::FramePacing::REAL_TIME;
    Status added = std::filesystem::is_directory(status)
                       ? registry.AddImageSequence(path.string(), path, ImageFolderFps, options)
                       : registry.AddVideoFile(path.string(), path, options);
    if (!added) return Error{"cannot read \"" + path.string() + "\" as a camera: " + added.error()};
    return Status::Ok();
}

}  // namespace app
