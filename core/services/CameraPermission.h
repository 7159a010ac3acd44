#pragma once

#include <functional>

#include "platform/scene/Singleton.h"

namespace core {

// The camera permission, on the desktop's permission store with its in-app prompt. IsGranted
// reads the current state on every call (also after a visit to the settings page). A failing
// permission call is logged and answers "not granted".
class CameraPermission : public platform::scene::Singleton<CameraPermission> {
public:
    bool IsGranted();
    // Asks once and returns at once; read the answer later with IsGranted.
    void RequestPermission();
    // Whether to explain before asking again (after one refusal, not after the user forbade it).
    bool ShouldShowRequestPermissionRationale();
    // Leaves for the settings page; `isOpened` runs at once, before the user comes back.
    void OpenSettings(std::function<void()> isOpened = {});

private:
    friend class platform::scene::Singleton<CameraPermission>;
    CameraPermission() = default;
};

}  // namespace core
