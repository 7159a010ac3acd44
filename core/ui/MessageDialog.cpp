/*
 * Runs one reusable message box through opening, replacing and closing. ShowMessageDialog locks
 * input and hands the message to Show, which lays out the buttons, texts and thumbnail and starts
 * the animation. A button or Escape leads to Close, which plays the hide animation and only then
 * runs the caller's action. open_ and closing_ hold the state between these steps: a request on an
 * open dialog overwrites its content, while one made during closing is parked in afterClose_ until
 * the hide has ended.
 */
#include "core/ui/MessageDialog.h"

#include <algorithm>

#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UtilScreen.h"
#include "platform/base/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiBuilder.h"

namespace core {

using platform::scene::Node;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace {

// Draw order of the shared overlays: the dialog stands above screens and the transition, below
// the loading overlay.
constexpr int DialogLayer = 500;
constexpr platform::Vec2 ButtonSize{220.0f, 74.0f};

}  // namespace

MessageDialog& MessageDialog::Create(Node& parent) {
    UiBuilder frame = UiBuilder(parent).Adopt(UIStyle::DialogFrame("MessageDialog", DialogWidth, 165.0f));
    frame.Layer(DialogLayer);
    MessageDialog& dialog = frame.Node().AddComponent<MessageDialog>();
    UiBuilder panel(*frame.Node().Find("Dialog"));
    dialog.dialog_ = &panel.Node();
    panel.Child("Thumb")
        .Anchor(Anchor::Top)
        .Pos(0, -18)
        .Size(140, 140)
        .Image(platform::Color::White())
        .PreserveAspect()
        .NoRaycast()
        .Keep(dialog.thumb_);
    UIStyle::Text(panel.Child("Message").Anchor(Anchor::Top).Pivot(0.5f, 1.0f).Pos(0, -30).Size(LabelWidth, 60), "",
                  34.0f)
        .NoRaycast()
        .Keep(dialog.messageLabel_);
    // The three buttons are built on the same spot; Place later shows those a layout needs and
    // moves them apart.
    const auto addButton = [&panel](const char* name, int color, platform::scene::NodeRef<UIButton>& out) {
        UiBuilder button = panel.Adopt(UIButton::Create(name, "", color, ButtonSize));
        button.Anchor(Anchor::Bottom).Pivot(0.5f, 0.5f).Pos(0, ButtonY);
        // A long button text ("Back to the title") shrinks to one line inside the button.
        if (Node* text = button.Node().Find("Label")) {
            text->Rect().sizeDelta.x = -24.0f;
            auto* label = text->GetComponent<platform::ui::Label>();
            label->SetAutoSize(true);
            label->SetWordWrap(false);
            label->fontSizeMax = ButtonSize.y * 0.4f;
        }
        out = button.Get<UIButton>();
    };
    addButton("Cancel", UIStyle::ColorIndexWhite, dialog.cancelButton_);
    addButton("Ok", UIStyle::ColorIndexNormal, dialog.okButton_);
    addButton("Back", UIStyle::ColorIndexWhite, dialog.backButton_);
    dialog.Init();
    return dialog;
}

void MessageDialog::Init() {
    if (okButton_) okButton_->AddListener([this] { OkAction(); });
    if (backButton_) backButton_->AddListener([this] { BackAction(); });
    if (cancelButton_) cancelButton_->AddListener([this] { CancelAction(); });
    open_ = false;
    closing_ = false;
    // Goes through the normal hide path without animation. When Create calls this, setInputEnabled
    // is still empty, so input is not touched.
    Hide({}, true);
}

void MessageDialog::SetInput(bool enabled) {
    if (setInputEnabled) setInputEnabled(enabled);
}

void MessageDialog::ShowMessageDialog(Message message) {
    // There is room for one waiting message. If A is closing and B waits, a request for C drops B
    // and its actions.
    if (closing_) {
        if (afterClose_)
            platform::Log::Info("MessageDialog: \"" + afterClose_->str + "\" gives way to a later message");
        afterClose_ = std::move(message);
        return;
    }
    if (open_) {
        ++replaced_;
        const platform::ui::Label* open = messageLabel_.Get();
        platform::Log::Info("MessageDialog: \"" + message.str + "\" takes the place of \"" +
                            (open != nullptr ? open->GetText() : std::string()) + "\"");
    } else {
        replaced_ = 0;
    }
    SetInput(false);
    if (!message.okAction) message.okAction = [this] { SetInput(true); };
    if (!message.cancelAction) message.cancelAction = [this] { SetInput(true); };
    Show(std::move(message), [this] { SetInput(true); });
}

void MessageDialog::Place(UIButton* button, bool shown, float x) {
    if (button == nullptr) return;
    Node& node = button->GetNode();
    node.SetActive(shown);
    if (!shown) return;
    // The pair stands either side of the middle, each button growing outwards from its x.
    node.Rect().pivot.x = x > 0 ? 0.0f : (x < 0 ? 1.0f : 0.5f);
    node.Rect().anchoredPosition = {x, ButtonY};
    // Buttons are reused, so each message starts with them at full scale and pressable, whatever
    // state the last one left.
    node.Rect().localScale = {1, 1, 1};
    button->SetInteractable(true);
}

void MessageDialog::ShowThumb(const std::string& name) {
    platform::ui::Image* image = thumb_.Get();
    if (image == nullptr) return;
    if (name.empty()) {
        image->GetNode().SetActive(false);
        return;
    }
    // The name is stored only once its sprite is there. A failed load therefore leaves it empty,
    // which hides the image below and lets the next request try again, while a repeated name
    // reuses the loaded sprite.
    if (name != currentThumbName_) {
        thumbSprite_.Release();
        image->SetOverrideSprite(nullptr);
        currentThumbName_.clear();
        if (thumbSprite_.Set(Util::GetThumbSprite(name))) {
            image->SetOverrideSprite(thumbSprite_.Get());
            currentThumbName_ = name;
        }
    }
    image->GetNode().SetActive(!currentThumbName_.empty());
}

void MessageDialog::Show(Message message, std::function<void()> action) {
    open_ = true;
    closing_ = false;
    okAction_ = std::move(message.okAction);
    cancelAction_ = std::move(message.cancelAction);
    platform::ui::Label* label = messageLabel_.Get();
    if (label != nullptr) Util::SetText(*label, message.str);

    const int mode = message.buttonMode;
    // With OK then at x = 70 and 220 wide, it covers 70 to 290 and Cancel covers -290 to -70, both
    // within the 600 wide panel. ButtonModeCancelOk swaps the sides.
    Place(okButton_.Get(), mode != ButtonModeBack,
          mode == ButtonModeOkCancel ? 70.0f : (mode == ButtonModeCancelOk ? -70.0f : 0.0f));
    Place(cancelButton_.Get(), mode == ButtonModeOkCancel || mode == ButtonModeCancelOk,
          mode == ButtonModeOkCancel ? -70.0f : 70.0f);
    Place(backButton_.Get(), mode == ButtonModeBack, 0.0f);

    const bool yesNo = mode == ButtonModeOkCancel || mode == ButtonModeCancelOk;
    if (okButton_)
        okButton_->SetLabel(!message.okStr.empty() ? message.okStr
                                                   : Util::GetLocalizeText("ReferenceSelect", yesNo ? "Yes" : "OK"));
    if (cancelButton_)
        cancelButton_->SetLabel(!message.cancelStr.empty() ? message.cancelStr
                                                           : Util::GetLocalizeText("ReferenceSelect", "No"));
    if (backButton_) backButton_->SetLabel(Util::GetLocalizeText("Flow", "TransferMessage_Back"));

    if (message.playSe) SoundManager::Play("Se_Ui_Notice");
    ShowThumb(message.thumbMode);
    if (message.isDangerMode && okButton_) okButton_->SetColor(UIButton::ColorIndexCaution);

    Util::PlayTweenAnimations(GetNode(), "Show", std::move(action));

    // Text and thumbnail must be set by now, as both decide the height. A preferred height of 115
    // gives a label of 120 and a panel of 255; a thumbnail makes the panel 405 and moves the label
    // from -30 down to -180.
    if (label != nullptr && dialog_) {
        const float labelHeight = label->PreferredHeight() + 5.0f;
        label->GetNode().Rect().sizeDelta.y = labelHeight;
        const bool withThumb = thumb_ && thumb_->GetNode().ActiveSelf();
        label->GetNode().Rect().anchoredPosition.y = withThumb ? -30.0f - ThumbHeight : -30.0f;
        dialog_->Rect().sizeDelta.y = std::max(labelHeight + 135.0f, 165.0f) + (withThumb ? ThumbHeight : 0.0f);
    }
}

void MessageDialog::Hide(std::function<void()> action, bool soon) {
    SetInput(false);
    Util::PlayTweenAnimations(
        GetNode(), "Hide",
        [this, action = std::move(action)] {
            // Runs after the animation, so OK does not change colour while it can still be seen.
            // Input comes back before action, which may lock it again by opening another message.
            if (okButton_) okButton_->SetColor(UIButton::ColorIndexNormal);
            SetInput(true);
            if (action) action();
        },
        soon);
}

void MessageDialog::Close(std::function<void()> action, std::string_view sound) {
    // A second press during the hide animation ends here, so an action runs once per closing.
    if (!open_ || closing_) return;
    closing_ = true;
    SoundManager::Play(sound);
    Hide([this, action = std::move(action)] {
        // The state is cleared before action runs, so that a message opened by it counts as opened
        // from closed and is neither parked nor logged as a replacement.
        open_ = false;
        closing_ = false;
        std::optional<Message> next = std::move(afterClose_);
        // A moved-from optional still holds a value, so it has to be emptied explicitly.
        afterClose_.reset();
        if (action) action();
        // A message the action opened came later than one asked for while closing.
        if (!next) return;
        if (open_) platform::Log::Info("MessageDialog: \"" + next->str + "\" gives way to a later message");
        else ShowMessageDialog(std::move(*next));
    });
}

// Close takes the action by value: if it opens a new message, Show overwrites okAction_ while the
// running copy stays intact.
void MessageDialog::OkAction() { Close(okAction_, "Se_Ui_Click01"); }
void MessageDialog::CancelAction() { Close(cancelAction_, "Se_Ui_Cancel"); }
// The back layout has no action of its own: its continuation is the message's okAction, with the
// cancel sound.
void MessageDialog::BackAction() { Close(okAction_, "Se_Ui_Cancel"); }

// Goes by the visible buttons, so with OK alone the key counts as OK and runs okAction.
void MessageDialog::Escape() {
    if (!open_ || closing_) return;
    if (backButton_ && backButton_->GetNode().ActiveSelf()) BackAction();
    else if (cancelButton_ && cancelButton_->GetNode().ActiveSelf()) CancelAction();
    else OkAction();
}

}  // namespace core
