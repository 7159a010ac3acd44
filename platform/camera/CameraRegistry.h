#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/camera/CameraDevice.h"
#include "platform/camera/CameraTexture.h"
#include "platform/camera/FrameSource.h"

namespace platform::camera {

// The cameras the app can choose from and how to open each. The desktop host fills it with the
// machine's webcams and, where asked, with recordings that stand in for a camera; the app lists
// Devices() and makes textures by device name.
class CameraRegistry {
public:
    using SourceFactory = std::function<std::unique_ptr<FrameSource>()>;

    static CameraRegistry& Shared();

    // Fails when the name is empty or already taken.
    Status Add(CameraDevice device, SourceFactory factory);
    // Every V4L2 capture device of the folder, read as a webcam. Returns how many were added.
    int AddV4L2Devices(const std::filesystem::path& deviceFolder = "/dev", SourceOptions options = {});
    // A video file or an image folder as a front camera; its one listed resolution is the size
    // its frames will have. Fails when the file or folder cannot be read.
    Status AddVideoFile(std::string name, std::filesystem::path path, SourceOptions options = {});
    Status AddImageSequence(std::string name, std::filesystem::path folder, double fps, SourceOptions options = {});

    const std::vector<CameraDevice>& Devices() const { return devices_; }

    // Has the cameras listed anew by `list` at every Refresh, in place of those listed before:
    // a webcam plugged in after the start, or plugged in again on another node, is then found
    // at the next camera start. Empty lists once and for all.
    using Lister = std::function<void(CameraRegistry&)>;
    void SetLister(Lister list) { lister_ = std::move(list); }
    bool ListsAgain() const { return static_cast<bool>(lister_); }
    // Clears the devices and lists them again, when a lister is set; the app calls it at every
    // camera start.
    void Refresh();

    // A stopped texture for the named device; an unknown name gives an error.
    Result<std::unique_ptr<CameraTexture>> CreateTexture(std::string_view deviceName,
                                                         CaptureSettings requested = {}) const;

    // Drops the devices; a lister stays.
    void Clear();

private:
    Lister lister_;
    std::vector<CameraDevice> devices_;
    std::vector<SourceFactory> factories_;
};

}  // namespace platform::camera
