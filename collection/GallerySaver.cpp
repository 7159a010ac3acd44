/*
 * Saves pictures to the device gallery once the storage permission is there. Save writes directly
 * when it is granted and otherwise goes through CameraRollActive, which asks by the supplied flow
 * or, without one, by the system request. Both routes end in Write, where a failed step is logged
 * and reported as false.
 */
#include "collection/GallerySaver.h"

#include <cstdio>

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/Gallery.h"
#include "platform/device/Paths.h"
#include "platform/render/PngWriter.h"

namespace collection {

using platform::device::Permission;

GallerySaver::GallerySaver(platform::device::Permissions& permissions, PermissionFlow flow)
    : permissions_(permissions), flow_(std::move(flow)) {}

bool GallerySaver::IsGranted() const { return permissions_.IsGranted(Permission::STORAGE); }

void GallerySaver::CameraRollActive(const Callback& callback, bool costumeScreen) {
    if (IsGranted()) {
        callback(true);
        return;
    }
    if (flow_) {
        flow_(costumeScreen, callback);
        return;
    }
    permissions_.Request(Permission::STORAGE, [callback](bool granted) { callback(granted); });
}

// A pending permission answer holds this object's pointer, so the saver has to outlive it. Refusal
// skips Write and reports false.
void GallerySaver::Save(const platform::render::PixelBuffer& image, const Callback& callback, bool costumeScreen) {
    if (IsGranted()) {
        callback(Write(image));
        return;
    }
    // The picture must outlive a permission answer that comes later.
    CameraRollActive([this, image, callback](bool granted) { callback(granted && Write(image)); }, costumeScreen);
}

// The name takes 15 characters, for example 20240305_090702, and carries no extension.
std::string GallerySaver::PhotoName(const platform::DateTime& local) {
    char name[32];
    std::snprintf(name, sizeof name, "%04d%02d%02d_%02d%02d%02d", local.Year(), local.Month(), local.Day(),
                  local.Hour(), local.Minute(), local.Second());
    return name;
}

bool GallerySaver::Write(const platform::render::PixelBuffer& image) const {
    // Unknown free space counts as a failure, so nothing is encoded or written on a guess.
    const auto free = platform::device::DeviceInfo::FreeDiskSpaceMB();
    if (!free) {
        platform::Log::Warning("photo not saved: free space unknown: " + free.error());
        return false;
    }
    if (*free < MinFreeDiskSpaceMB) {
        platform::Log::Warning("photo not saved: only " + std::to_string(*free) + " MB free");
        return false;
    }
    const auto png = platform::render::PngWriter::Encode(image, true);
    if (!png) {
        platform::Log::Warning("photo not saved: " + png.error());
        return false;
    }
    const auto& clock = platform::Clock::Current();
    const auto local = clock.LocalNow();
    // If the local time can't be had, the UTC time names the photo, so the save still goes
    // through.
    const auto name = PhotoName(local ? *local : clock.UtcNow());
    const auto written =
        platform::device::Gallery::SavePng(*png, name, dir_.empty() ? platform::device::Paths::PicturesDir() : dir_);
    // Reaching true below means the gallery itself confirmed the write.
    if (!written) {
        platform::Log::Warning("photo not saved: " + written.error());
        return false;
    }
    return true;
}

}  // namespace collection
