#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "collection/GallerySaver.h"
#include "core/ui/MessageDialog.h"
#include "platform/device/Permissions.h"
#include "platform/scene/Component.h"

namespace core {
struct GlobalData;
}

namespace collection {

// The storage permission and the gallery. Before photos are taken (the session start, the
// costume screen) and when a photo is saved without the permission, it explains, asks the
// system, and once the system would no longer ask, sends the user to the settings page and
// checks again on the return. Photos are written by GallerySaver.
class ScreenshotManager : public platform::scene::Component {
public:
    using Callback = GallerySaver::Callback;

    static ScreenshotManager& Create(platform::scene::Node& parent, platform::device::Permissions& permissions =
                                                                        platform::device::Permissions::Shared());

    // The explanation dialogs and the device record: the app controller's, or a test's.
    std::function<void(core::MessageDialog::Message)> showMessage;
    core::GlobalData* globalData = nullptr;
    std::function<void()> saveGlobalData;

    explicit ScreenshotManager(platform::device::Permissions& permissions);

    bool IsGranted() const;
    bool ShouldShowRequestPermissionRationale() const;
    // The system request; the callback gets each answer.
    void RequestPermission(Callback callback);
    // Makes sure the permission is granted, with the caller's explanations; the callback gets
    // the outcome.
    void CameraRollActive(Callback callback, bool costumeScreen);
    // Saves the picture into the gallery (asking for the permission first when it is missing);
    // the callback gets true only when the file was written.
    void Save(const platform::render::PixelBuffer& picture, Callback callback, bool costumeScreen);

    GallerySaver& Saver() { return saver_; }
    bool isRequesting() const { return isRequesting_; }
    bool isRequested() const { return isRequested_; }
    // The app lost or regained the focus (a system prompt, the settings page).
    void OnFocus(bool hasFocus);

    std::unique_ptr<platform::scene::Component> Clone() const override { return nullptr; }

protected:
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override { OnFocus(hasFocus); }

private:
    struct Texts {
        std::string_view document, check, check2, settings, go, refused;
    };
    static Texts TextsFor(bool costumeScreen);

    // Steps of the permission flow once the permission is found missing.
    void AskFirst(bool costumeScreen, Callback callback);
    void SystemRequest(bool costumeScreen, Callback callback);
    void SettingsDialog(bool costumeScreen, Callback callback);
    void Granted(const Callback& callback);
    void SetFirstRequested(bool value);
    void Message(core::MessageDialog::Message message);

    platform::device::Permissions& permissions_;
    GallerySaver saver_;
    bool isRequesting_ = false;
    bool isRequested_ = false;
    // What runs once the return from the settings page has been seen.
    std::function<void()> waitPermissionAction_;
};

}  // namespace collection
