#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/base/DateTime.h"
#include "platform/device/Permissions.h"
#include "platform/render/Texture.h"

namespace collection {

// Writes finished photos into the device gallery: only with the storage permission and at
// least 20 MB free, as an opaque PNG named by the local time of saving.
class GallerySaver {
public:
    static constexpr int64_t MinFreeDiskSpaceMB = 20;

    using Callback = std::function<void(bool ok)>;
    // Asks the user for the storage permission, with the screen's explanation dialogs (for the
    // costume screen or the session start), and answers whether it was granted.
    using PermissionFlow = std::function<void(bool costumeScreen, Callback granted)>;

    // Without a flow the system request is made directly.
    explicit GallerySaver(platform::device::Permissions& permissions, PermissionFlow flow = {});

    bool IsGranted() const;
    // Makes sure the permission is granted; the callback gets the outcome.
    void CameraRollActive(const Callback& callback, bool costumeScreen);
    // Saves the picture; the callback gets true only when the file was written. With the
    // permission granted the write and the callback happen within this call.
    void Save(const platform::render::PixelBuffer& image, const Callback& callback, bool costumeScreen);

    // "yyyyMMdd_HHmmss" of the local time.
    static std::string PhotoName(const platform::DateTime& local);
    // Folder the photos go to; the gallery's own by default.
    void SetDirectory(std::filesystem::path dir) { dir_ = std::move(dir); }

private:
    bool Write(const platform::render::PixelBuffer& image) const;

    platform::device::Permissions& permissions_;
    PermissionFlow flow_;
    std::filesystem::path dir_;
};

}  // namespace collection
