#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/ui/UIButton.h"
#include "core/ui/UtilAssets.h"
#include "platform/scene/Component.h"
#include "platform/scene/NodeRef.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace core {

// The app's one message box: a message, one of four button layouts, an optional thumbnail, a
// notice sound and a caution-coloured OK for dangerous choices. It never blocks: callers go on in
// the OK or cancel action, which runs after the dialog has closed and input is back on. A
// message asked for while another is open waits for it to close, so no caller's continuation
// is lost. The app controller owns it, forwards its ShowMessageDialog and gives it the input
// lock; the Back key goes to Escape while it is open.
class MessageDialog : public platform::scene::Component {
public:
    static constexpr float ButtonY = 50.0f;
    static constexpr int ButtonModeOk = 1;
    static constexpr int ButtonModeOkCancel = 2;
    static constexpr int ButtonModeCancelOk = 3;
    static constexpr int ButtonModeBack = 4;
    static constexpr std::string_view ThumbModeNone = "";
    static constexpr std::string_view ThumbModeBrushing = "ThumbBrushing";
    static constexpr std::string_view ThumbModeCaution = "ThumbCaution";
    static constexpr std::string_view ThumbModeSettings = "ThumbSettings";
    static constexpr std::string_view ThumbModeSnag = "ThumbSnag";
    static constexpr std::string_view ThumbModeFailed1 = "ThumbFailed1";
    static constexpr std::string_view ThumbModeFailed2 = "ThumbFailed2";
    static constexpr std::string_view ThumbModeFailed3 = "ThumbFailed3";
    static constexpr std::string_view ThumbModeFailed4 = "ThumbFailed4";
    static constexpr std::string_view ThumbModeToothBrush = "ThumbToothBrush";

    static constexpr float DialogWidth = 600.0f;
    static constexpr float LabelWidth = 520.0f;
    static constexpr float ThumbHeight = 150.0f;

    // One message, as callers ask for it:
    //   dialog.ShowMessageDialog({.str = text, .okAction = next, .buttonMode = 2});
    struct Message {
        std::string str{};
        std::function<void()> okAction{};
        std::function<void()> cancelAction{};
        int buttonMode = ButtonModeOk;
        std::string thumbMode{};
        std::string okStr{};
        std::string cancelStr{};
        bool playSe = true;
        bool isDangerMode = false;
    };

    // Builds the dialog (hidden) as the last child of `parent`, usually the canvas root.
    static MessageDialog& Create(platform::scene::Node& parent);

    // Turns all input off and on (the controller's input lock); none in tests.
    std::function<void(bool enabled)> setInputEnabled;

    // Locks input, fills missing actions with "input on", and shows the message. There is one
    // dialog: a message asked for while another is open takes its place, text, buttons and
    // actions (the one replaced never runs its actions). One asked for while the dialog closes
    // comes once the closing message's action has run, unless that action opened a later one.
    // Input comes back on when the show animation has ended.
    void ShowMessageDialog(Message message);

    void Show(Message message, std::function<void()> action = {});
    void Hide(std::function<void()> action = {}, bool soon = false);
    void OkAction();
    void CancelAction();
    void BackAction();
    // The Back key while the dialog is open: back, else cancel, else OK.
    void Escape();
    void Init();

    // From ShowMessageDialog until its action is about to run.
    bool IsOpen() const { return open_; }
    // Messages that took the place of an open one since the dialog last opened from closed.
    int ReplacedCount() const { return replaced_; }

    platform::scene::Node* dialog() const { return dialog_.Get(); }
    platform::ui::Label* messageLabel() const { return messageLabel_.Get(); }
    UIButton* okButton() const { return okButton_.Get(); }
    UIButton* cancelButton() const { return cancelButton_.Get(); }
    UIButton* backButton() const { return backButton_.Get(); }
    platform::ui::Image* thumb() const { return thumb_.Get(); }
    const std::string& currentThumbName() const { return currentThumbName_; }

private:
    void SetInput(bool enabled);
    void Place(UIButton* button, bool shown, float x);
    void ShowThumb(const std::string& name);
    void Close(std::function<void()> action, std::string_view sound);

    platform::scene::NodeRef<platform::scene::Node> dialog_;
    platform::scene::NodeRef<platform::ui::Label> messageLabel_;
    platform::scene::NodeRef<UIButton> backButton_;
    platform::scene::NodeRef<UIButton> okButton_;
    platform::scene::NodeRef<UIButton> cancelButton_;
    platform::scene::NodeRef<platform::ui::Image> thumb_;
    std::function<void()> okAction_;
    std::function<void()> cancelAction_;
    Util::SpriteHolder thumbSprite_;
    std::string currentThumbName_;
    std::optional<Message> afterClose_;
    int replaced_ = 0;
    bool open_ = false;
    bool closing_ = false;
};

}  // namespace core
