/*
 * Shows the usage-information question and passes the answer on to the host. Create builds the
 * parts with empty labels, Init ties them to the host, and ResetLocalize fills in the texts. Show
 * starts the consent state from the stored data, colours the buttons to match and brings the parts
 * in one after another. A press records the answer in the consent object first and then tells the
 * host to move on.
 */
#include "players/InformationSetting.h"

#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIHeading.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UITextarea.h"
#include "core/ui/UtilScreen.h"
#include "platform/ui/UiBuilder.h"

using platform::scene::Node;
using platform::tween::TweenProperty;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace players {
namespace {

constexpr float ShowDuration = core::UIStyle::ShowDuration;
constexpr float TextareaTop = -116.0f;
constexpr float ButtonBottom = 22.0f;
constexpr platform::Vec2 ButtonSize{300, 88};

}  // namespace

InformationSetting& InformationSetting::Create(Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("InformationSetting");
    root.Anchor(Anchor::Stretch)
        .Size(0, 0)
        .CanvasGroup()
        .Animation("Show", TweenProperty::CanvasGroupAlpha, {0, 0, 0}, {1, 0, 0}, ShowDuration)
        .Animation("Hide", TweenProperty::CanvasGroupAlpha, {1, 0, 0}, {0, 0, 0}, 0.2f);
    auto& screen = root.Node().AddComponent<InformationSetting>();
    // Added first, so that the heading, text and buttons that follow are drawn over it.
    root.Child("Backdrop").Anchor(Anchor::Stretch).Size(0, 0).Image(core::UIStyle::Veil());
    screen.uiHeading_ = root.Adopt(core::UIHeading::Create("Heading", "")).Get<core::UIHeading>();
    UiBuilder area = root.Adopt(core::UITextarea::Create("Textarea", 660.0f, 30.0f));
    area.Anchor(Anchor::Top).Pivot(0.5f, 1.0f).Pos(0, TextareaTop);
    screen.uiTextarea_ = area.Get<core::UITextarea>();
    UiBuilder disagree =
        root.Adopt(core::UIButton::Create("Disagree", "", core::UIStyle::ColorIndexNormal, ButtonSize));
    disagree.Anchor(Anchor::Bottom).Pivot(0.5f, 0.0f).Pos(-170, ButtonBottom);
    screen.disagreeButton_ = disagree.Get<core::UIButton>();
    UiBuilder agree = root.Adopt(core::UIButton::Create("Agree", "", core::UIStyle::ColorIndexNormal, ButtonSize));
    agree.Anchor(Anchor::Bottom).Pivot(0.5f, 0.0f).Pos(170, ButtonBottom);
    screen.agreeButton_ = agree.Get<core::UIButton>();
    return screen;
}

// The host is kept as a plain pointer and must outlive the screen. Show and both buttons use it,
// so Init has to run before them.
void InformationSetting::Init(InformationSettingHost& host) {
    host_ = &host;
    // The height is worked out once, from the canvas size at this moment, and cut to a whole
    // number: a canvas 1000 high gives 1000 - 240 = 760.
    uiTextarea_->height = static_cast<int>(Util::canvasSizeDelta.y - TextareaMargin);
    agreeButton_->AddListener([this] { Agree(); });
    disagreeButton_->AddListener([this] { Disagree(); });
    Hide({}, true);
}

// Init does not call this, so the owner must do so before the first Show, and again after a
// language change.
void InformationSetting::ResetLocalize() {
    uiHeading_->SetLabel(Util::GetLocalizeText("RegardingUseInformation", "UseInformationTitle"));
    agreeButton_->SetLabel(Util::GetLocalizeText("RegardingUseInformation", "Aagree"));
    disagreeButton_->SetLabel(Util::GetLocalizeText("RegardingUseInformation", "Disagree"));
    uiTextarea_->SetRichText(Util::GetLocalizeText("RegardingUseInformation", "Information_Text"));
}

// Chosen: the sub colour with dark text; not chosen: the normal colour with white text.
void InformationSetting::SetButtonColor(core::UIButton& button, bool selected) {
    button.SetColor(selected ? core::UIStyle::ColorIndexSub : core::UIStyle::ColorIndexNormal);
    button.SetLabelColor(selected ? core::UIStyle::ColorIndexDarkGray : core::UIStyle::ColorIndexWhite);
}

void InformationSetting::Show(std::function<void()> action, bool isFirstInformationSetting) {
    uiHeading_->Reset();
    uiTextarea_->Reset();
    agreeButton_->Reset();
    disagreeButton_->Reset();
    const core::GlobalData& global = host_->Global();
    consent_.Show(global, isFirstInformationSetting);
    const std::optional<bool> chosen = UsageConsent::Highlighted(global, isFirstInformationSetting);
    // An empty optional equals neither true nor false, so with no chosen answer both buttons get
    // the normal colour.
    SetButtonColor(*agreeButton_, chosen == true);
    SetButtonColor(*disagreeButton_, chosen == false);
    // The parts follow in a chain: the screen fades in, then the heading and text start together,
    // and the buttons wait for the text. The caller's action is moved along the chain and handed
    // to the agree button alone, so it is passed on just once.
    Util::PlayTweenAnimations(GetNode(), "Show", [this, action = std::move(action)]() mutable {
        uiHeading_->Show({}, 0.3f);
        uiTextarea_->Show(
            [this, action = std::move(action)]() mutable {
                disagreeButton_->Show({}, 0.3f);
                agreeButton_->Show(std::move(action), 0.3f);
            },
            0.2f);
    });
}

void InformationSetting::Hide(std::function<void()> action, bool soon) {
    Util::PlayTweenAnimations(GetNode(), "Hide", std::move(action), soon);
}

void InformationSetting::Agree() {
    // The answer must be recorded before the host is called, because the host reads IsAgree while
    // it handles that call.
    consent_.Agree();
    host_->HideInformationSetting();
}

void InformationSetting::Disagree() {
    consent_.Disagree();
    host_->HideInformationSetting();
}

}  // namespace players
