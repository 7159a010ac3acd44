#pragma once

#include <functional>
#include <string>

namespace BrushDetection {

// What the camera-permission flow needs from the app: the permission service, the message
// dialog, the stored "asked before" flag and the way home.
class PermissionHost {
public:
    struct Dialog {
        int buttonMode = 1;  // 1 OK, 2 OK and cancel, 4 one back button running OK
        std::string text;
        std::string okLabel;      // empty: the dialog's default
        std::string cancelLabel;  // empty: the dialog's default
        std::string thumbnail;    // empty: none
        std::function<void()> onOk;
        std::function<void()> onCancel;
    };

    virtual ~PermissionHost() = default;
    virtual bool IsGranted() = 0;
    virtual bool ShouldShowRequestPermissionRationale() = 0;
    virtual void RequestPermission() = 0;
    virtual void OpenSettings() = 0;
    virtual void ShowMessageDialog(Dialog dialog) = 0;
    virtual void BackToHome() = 0;
    virtual bool IsFirstCameraPermissionRequested() = 0;
    // Stores the flag and saves.
    virtual void SetFirstCameraPermissionRequested(bool requested) = 0;
    virtual std::string GetLocalizeText(const std::string& document, const std::string& label) = 0;
};

// Asks for the camera permission until it is granted or the user goes home. Event driven: the
// app reports when it regains focus after a prompt or the settings app.
class CameraPermissionFlow {
public:
    static constexpr float StartDelaySeconds = 0.1f;

    explicit CameraPermissionFlow(PermissionHost& host) : host_(host) {}

    // Starts the flow; `onGranted` runs once the permission is there.
    void Begin(bool isCostumePreview, std::function<void()> onGranted);
    // Once per frame: runs the start delay.
    void Update(float deltaTime);
    // The app regained focus.
    void OnApplicationFocus(bool focused);

    bool IsRequesting() const { return _isRequesting; }
    bool IsActive() const { return static_cast<bool>(onGranted_); }
    void Cancel();

private:
    struct Texts {
        std::string first, back, settings, refused, settingsExplanation;
    };
    void Decide();
    void SystemPrompt();
    void SettingsPrompt();
    void Granted();

    PermissionHost& host_;
    std::function<void()> onGranted_;
    Texts texts_;
    bool isCostumePreview_ = false;
    float delay_ = -1;
    bool _isRequesting = false;
    // What to do when the user comes back refused: from the system prompt or from settings.
    std::function<void()> onRefusedReturn_;
};

}  // namespace BrushDetection
