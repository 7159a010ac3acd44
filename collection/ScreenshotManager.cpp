/*
 * Leads the user through granting the storage permission and leaves the writing of pictures to the
 * saver, which calls back into AskFirst. From there the flow goes to the system request, and after
 * a refusal either to another request or to the settings page. The return from that page is
 * handled in two steps: OnFocus turns isRequesting_ into isRequested_, then Update runs the stored
 * waitPermissionAction_.
 */
#include "collection/ScreenshotManager.h"

#include "core/data/GlobalData.h"
#include "core/text/UtilText.h"
#include "platform/base/Log.h"
#include "platform/scene/Node.h"

using platform::device::Permission;

namespace collection {

ScreenshotManager& ScreenshotManager::Create(platform::scene::Node& parent,
                                             platform::device::Permissions& permissions) {
    return parent.CreateChild("ScreenshotManager").AddComponent<ScreenshotManager>(permissions);
}

// The lambda may only be called once construction is complete: AskFirst leads to members that are
// declared, and so initialised, after saver_.
ScreenshotManager::ScreenshotManager(platform::device::Permissions& permissions)
    : permissions_(permissions), saver_(permissions, [this](bool costumeScreen, Callback granted) {
          AskFirst(costumeScreen, std::move(granted));
      }) {}

ScreenshotManager::Texts ScreenshotManager::TextsFor(bool costumeScreen) {
    // The values are positional and must follow the field order of Texts: document, check, check2,
    // settings, go, refused. In the settings dialog, settings labels the OK button and go the
    // cancel button.
    if (costumeScreen)
        return {"Costume_Main",           "Costume_AccessCheck", "Costume_AccessCheck2", "Costume_AccessCheck_Settings",
                "Costume_AccessCheck_Go", "Costume_Access_NG"};
    return {"Play",
            "Photo_AccessCheck",
            "Photo_AccessCheck2",
            "Photo_AccessCheck_Settings",
            "Photo_AccessCheck_Go",
            "Photo_Access_NG"};
}

bool ScreenshotManager::IsGranted() const { return saver_.IsGranted(); }

bool ScreenshotManager::ShouldShowRequestPermissionRationale() const {
    return permissions_.ShouldShowRationale(Permission::STORAGE);
}

void ScreenshotManager::RequestPermission(Callback callback) {
    permissions_.Request(Permission::STORAGE, [callback = std::move(callback)](bool granted) {
        if (callback) callback(granted);
    });
}

void ScreenshotManager::CameraRollActive(Callback callback, bool costumeScreen) {
    saver_.CameraRollActive(callback, costumeScreen);
}

void ScreenshotManager::Save(const platform::render::PixelBuffer& picture, Callback callback, bool costumeScreen) {
    saver_.Save(picture, callback, costumeScreen);
}

void ScreenshotManager::Message(core::MessageDialog::Message message) {
    if (showMessage) {
        showMessage(std::move(message));
        return;
    }
    // Without dialogs (a bare test scene) every explanation is accepted at once.
    platform::Log::Warning("permission dialog without a message box: " + message.str);
    if (message.okAction) message.okAction();
}

void ScreenshotManager::SetFirstRequested(bool value) {
    // Without a device record nothing is remembered or saved, and AskFirst then starts with the
    // explanation each time.
    if (globalData == nullptr) return;
    globalData->isFirstCameraRollPermissionRequested = value;
    if (saveGlobalData) saveGlobalData();
}

void ScreenshotManager::AskFirst(bool costumeScreen, Callback callback) {
    // The system would not ask again: only the settings page can grant it now.
    if (!ShouldShowRequestPermissionRationale() && globalData != nullptr &&
        globalData->isFirstCameraRollPermissionRequested) {
        SettingsDialog(costumeScreen, std::move(callback));
        return;
    }
    const Texts texts = TextsFor(costumeScreen);
    Message(
        {.str = Util::GetLocalizeText(texts.document, texts.check),
         .okAction = [this, costumeScreen, callback = std::move(callback)] { SystemRequest(costumeScreen, callback); },
         .buttonMode = core::MessageDialog::ButtonModeOk});
}

void ScreenshotManager::Granted(const Callback& callback) {
    isRequesting_ = isRequested_ = false;
    // Clearing the record means that if the permission is later withdrawn, the flow begins with
    // the explanation again instead of going straight to the settings page.
    SetFirstRequested(false);
    callback(true);
}

void ScreenshotManager::SystemRequest(bool costumeScreen, Callback callback) {
    // Set before the request, so that a focus change caused by the system prompt is already
    // counted as part of it.
    isRequesting_ = true;
    RequestPermission([this, costumeScreen, callback = std::move(callback)](bool granted) {
        // Recorded for either answer; on a grant, Granted clears it again right away.
        SetFirstRequested(true);
        if (granted) {
            Granted(callback);
            return;
        }
        // The prompt's closing may already have set isRequested_ through OnFocus. Both flags are
        // cleared so that nothing of this request carries over into the next step.
        isRequesting_ = isRequested_ = false;
        if (!ShouldShowRequestPermissionRationale()) {
            SettingsDialog(costumeScreen, callback);
            return;
        }
        const Texts texts = TextsFor(costumeScreen);
        // The system can still ask, so OK repeats the request. The caller has no answer yet: in
        // this flow false is reported only by cancelling the settings dialog.
        Message({.str = Util::GetLocalizeText(texts.document, texts.refused),
                 .okAction = [this, costumeScreen, callback] { SystemRequest(costumeScreen, callback); },
                 .buttonMode = core::MessageDialog::ButtonModeBack,
                 .thumbMode = std::string(core::MessageDialog::ThumbModeCaution)});
    });
}

void ScreenshotManager::SettingsDialog(bool costumeScreen, Callback callback) {
    const Texts texts = TextsFor(costumeScreen);
    Message({.str = Util::GetLocalizeText(texts.document, texts.check2),
             .okAction =
                 [this, costumeScreen, callback] {
                     isRequesting_ = true;
                     // Only the return from this visit counts.
                     isRequested_ = false;
                     // Stored before the settings page opens, so it is in place when the focus
                     // returns. If the permission is still missing the same dialog comes up again,
                     // and this repeats until it is granted or the user cancels.
                     waitPermissionAction_ = [this, costumeScreen, callback] {
                         if (IsGranted()) {
                             Granted(callback);
                             return;
                         }
                         isRequesting_ = isRequested_ = false;
                         SettingsDialog(costumeScreen, callback);
                     };
                     permissions_.OpenSettings();
                 },
             .cancelAction = [callback] { callback(false); },
             .buttonMode = core::MessageDialog::ButtonModeOkCancel,
             .okStr = Util::GetLocalizeText(texts.document, texts.settings),
             .cancelStr = Util::GetLocalizeText(texts.document, texts.go)});
}

void ScreenshotManager::OnFocus(bool hasFocus) {
    // Losing the focus changes nothing, and a gain counts only while a request is open. Clearing
    // isRequesting_ makes the first gain the only one that counts.
    if (!hasFocus || !isRequesting_) return;
    isRequesting_ = false;
    isRequested_ = true;
}

void ScreenshotManager::Update() {
    // After a plain system prompt isRequested_ can be true with no action stored; Update then
    // leaves it for the request's answer to clear.
    if (!waitPermissionAction_ || !isRequested_) return;
    isRequested_ = false;
    // Moved out before the call because the action can reach SettingsDialog, and when Message
    // accepts at once that assigns waitPermissionAction_ again. Running the member directly would
    // replace the function during its own call, and clearing it afterwards would lose the new
    // action.
    auto action = std::move(waitPermissionAction_);
    waitPermissionAction_ = nullptr;
    action();
}

}  // namespace collection
