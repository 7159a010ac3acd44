/*
 * Walks the user through granting the camera: a short countdown, then a chain of dialogs and
 * system screens that ends in the stored callback or on the home screen. Nothing here blocks. A
 * step that sends the user out of the app sets _isRequesting and stores in onRefusedReturn_ what
 * to do next, and OnApplicationFocus picks that up on return. Dialog callbacks capture this, so
 * the flow must outlive any dialog it has shown.
 */
#include "detection/CameraPermissionFlow.h"

namespace BrushDetection {

void CameraPermissionFlow::Begin(bool isCostumePreview, std::function<void()> onGranted) {
    isCostumePreview_ = isCostumePreview;
    onGranted_ = std::move(onGranted);
    _isRequesting = false;
    onRefusedReturn_ = nullptr;
    delay_ = StartDelaySeconds;
}

void CameraPermissionFlow::Cancel() {
    onGranted_ = nullptr;
    onRefusedReturn_ = nullptr;
    _isRequesting = false;
    delay_ = -1;
}

void CameraPermissionFlow::Update(float deltaTime) {
    // A negative delay means no countdown is running. From 0.1 s, frames of 0.04 s leave 0.06,
    // 0.02 and -0.02, so Decide runs once, on the third.
    if (delay_ < 0) return;
    delay_ -= deltaTime;
    if (delay_ <= 0) {
        delay_ = -1;
        Decide();
    }
}

void CameraPermissionFlow::Granted() {
    // Taken out first because Cancel clears the member. Calling it last lets the callback start a
    // new flow without Cancel wiping it.
    auto onGranted = std::move(onGranted_);
    Cancel();
    if (onGranted) onGranted();
}

void CameraPermissionFlow::Decide() {
    if (host_.IsGranted()) return Granted();
    const std::string doc = isCostumePreview_ ? "Costume_Main" : "Play";
    auto text = [&](const char* game, const char* costume) {
        return host_.GetLocalizeText(doc, isCostumePreview_ ? costume : game);
    };
    texts_ = {text("Camera_01", "Costume_Main_02"), text("Camera_01_Back", "Costume_Main_02_Back"),
              text("Camera_01_Settings", "Costume_Main_02_Settings"), text("Camera_03", "Costume_Main_04"),
              text("Camera_05", "Costume_Main_06")};
    // No rationale alone is ambiguous: it also holds before the first request. The stored flag
    // tells a lasting refusal apart.
    if (!host_.ShouldShowRequestPermissionRationale() && host_.IsFirstCameraPermissionRequested())
        return SettingsPrompt();
    PermissionHost::Dialog first;
    first.buttonMode = 1;
    first.text = texts_.first;
    first.onOk = [this] { SystemPrompt(); };
    host_.ShowMessageDialog(std::move(first));
}

void CameraPermissionFlow::SystemPrompt() {
    _isRequesting = true;
    onRefusedReturn_ = [this] {
        host_.SetFirstCameraPermissionRequested(true);
        if (!host_.ShouldShowRequestPermissionRationale()) return SettingsPrompt();
        PermissionHost::Dialog refused;
        refused.buttonMode = 4;
        refused.text = texts_.refused;
        refused.thumbnail = "ThumbCaution";
        refused.onOk = [this] { SystemPrompt(); };
        host_.ShowMessageDialog(std::move(refused));
    };
    host_.RequestPermission();
}

void CameraPermissionFlow::SettingsPrompt() {
    PermissionHost::Dialog settings;
    settings.buttonMode = 2;
    settings.text = texts_.settingsExplanation;
    settings.okLabel = texts_.settings;
    settings.cancelLabel = texts_.back;
    settings.onOk = [this] {
        _isRequesting = true;
        onRefusedReturn_ = [this] { SettingsPrompt(); };
        host_.OpenSettings();
    };
    settings.onCancel = [this] {
        Cancel();
        host_.BackToHome();
    };
    host_.ShowMessageDialog(std::move(settings));
}

void CameraPermissionFlow::OnApplicationFocus(bool focused) {
    if (!focused || !_isRequesting) return;
    _isRequesting = false;
    if (host_.IsGranted()) {
        host_.SetFirstCameraPermissionRequested(false);
        return Granted();
    }
    // Run from a local, as the steps it leads to assign a new handler to the member.
    auto refused = std::move(onRefusedReturn_);
    onRefusedReturn_ = nullptr;
    if (refused) refused();
}

}  // namespace BrushDetection
