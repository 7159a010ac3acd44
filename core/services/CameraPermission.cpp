/*
 * Forwards camera permission questions and requests to the shared permission store, each call
 * inside a guard. Answers start as false, so a failed call reads as not granted.
 */
#include "core/services/CameraPermission.h"

#include "platform/base/Guard.h"
#include "platform/device/Permissions.h"

namespace core {

using platform::device::Permission;
using platform::device::Permissions;

bool CameraPermission::IsGranted() {
    bool granted = false;
    platform::RunGuarded("CameraPermission.IsGranted",
                         [&] { granted = Permissions::Shared().IsGranted(Permission::CAMERA); });
    return granted;
}

void CameraPermission::RequestPermission() {
    // The answer is ignored here; callers poll IsGranted instead.
    platform::RunGuarded("CameraPermission.RequestPermission",
                         [] { Permissions::Shared().Request(Permission::CAMERA, [](bool) {}); });
}

bool CameraPermission::ShouldShowRequestPermissionRationale() {
    bool rationale = false;
    platform::RunGuarded("CameraPermission.ShouldShowRequestPermissionRationale",
                         [&] { rationale = Permissions::Shared().ShouldShowRationale(Permission::CAMERA); });
    return rationale;
}

void CameraPermission::OpenSettings(std::function<void()> isOpened) {
    platform::RunGuarded("CameraPermission.OpenSettings", [] { Permissions::Shared().OpenSettings(); });
    // Runs outside the guard, so it is called even when opening the page failed. The check matters
    // because calling an empty std::function throws.
    if (isOpened) isOpened();
}

}  // namespace core
