#include "detection/CameraPermissionFlow.h"

namespace BrushDetection {

void CameraPermissionFlow::Begin(bool isCostumePreview, std::function<void()> onGranted) {
    _isCostumePreview = isCostumePreview;
    _onGranted = std::move(onGranted);
    _isRequesting = false;
    _onRefusedReturn = nullptr;
    _delay = StartDelaySeconds;
}

void CameraPermissionFlow::Cancel() {
    _onGranted = nullptr;
    _onRefusedReturn = nullptr;
    _isRequesting = false;
    _delay = -1;
}

void CameraPermissionFlow::Update(float deltaTime) {
    if (_delay < 0) return;
    _delay -= deltaTime;
    if (_delay <= 0) {
        _delay = -1;
        Decide();
    }
}

void CameraPermissionFlow::Granted() {
    auto onGranted = std::move(_onGranted);
    Cancel();
    if (onGranted) onGranted();
}

void CameraPermissionFlow::Decide() {
    if (_host.IsGranted()) return Granted();
    const std::string doc = _isCostumePreview ? "Costume_Main" : "Play";
    auto text = [&](const char* game, const char* costume) { return _host.GetLocalizeText(doc, _isCostumePreview ? costume : game); };
    _texts = {text("Camera_01", "Costume_Main_02"), text("Camera_01_Back", "Costume_Main_02_Back"),
              text("Camera_01_Settings", "Costume_Main_02_Settings"), text("Camera_03", "Costume_Main_04"), text("Camera_05", "Costume_Main_06")};
    if (!_host.ShouldShowRequestPermissionRationale() && _host.IsFirstCameraPermissionRequested()) return SettingsPrompt();
    PermissionHost::Dialog first;
    first.buttonMode = 1;
    first.text = _texts.first;
    first.onOk = [this] { SystemPrompt(); };
    _host.ShowMessageDialog(std::move(first));
}

void CameraPermissionFlow::SystemPrompt() {
    _isRequesting = true;
    _onRefusedReturn = [this] {
        _host.SetFirstCameraPermissionRequested(true);
        if (!_host.ShouldShowRequestPermissionRationale()) return SettingsPrompt();
        PermissionHost::Dialog refused;
        refused.buttonMode = 4;
        refused.text = _texts.refused;
        refused.thumbnail = "ThumbCaution";
        refused.onOk = [this] { SystemPrompt(); };
        _host.ShowMessageDialog(std::move(refused));
    };
    _host.RequestPermission();
}

void CameraPermissionFlow::SettingsPrompt() {
    PermissionHost::Dialog settings;
    settings.buttonMode = 2;
    settings.text = _texts.settingsExplanation;
    settings.okLabel = _texts.settings;
    settings.cancelLabel = _texts.back;
    settings.onOk = [this] {
        _isRequesting = true;
        _onRefusedReturn = [this] { SettingsPrompt(); };
        _host.OpenSettings();
    };
    settings.onCancel = [this] {
        Cancel();
        _host.BackToHome();
    };
    _host.ShowMessageDialog(std::move(settings));
}

void CameraPermissionFlow::OnApplicationFocus(bool focused) {
    if (!focused || !_isRequesting) return;
    _isRequesting = false;
    if (_host.IsGranted()) {
        _host.SetFirstCameraPermissionRequested(false);
        return Granted();
    }
    auto refused = std::move(_onRefusedReturn);
    _onRefusedReturn = nullptr;
    if (refused) refused();
}

}  // namespace BrushDetection
