/*
 * Builds and runs a consent screen: a region button, two document buttons, two toggles and an OK
 * button. Create builds the nodes and stores pointers to the parts; Init must follow before Show,
 * since it supplies the host and the form. ResetLocalize fills in the texts, which start empty.
 * The form holds the screen's status and decides the layout, while the host supplies the global
 * data and handles documents and closing. The toggles' state reaches the form only when IsAgree is
 * called.
 */
#include "players/Agreement.h"

#include <algorithm>

#include "core/services/AnalyticsEventManager.h"
#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIHeading.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UITray.h"
#include "core/ui/UtilScreen.h"
#include "platform/tween/NodeTweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiBuilder.h"
#include "players/RegionSelector.h"
#include "players/SettingsKit.h"

using platform::Color;
using platform::scene::Node;
using platform::tween::AlphaKind;
using platform::tween::NodeTweens;
using platform::tween::TweenProperty;
using platform::ui::Anchor;
using platform::ui::TextAnchor;
using platform::ui::UiBuilder;

namespace players {
namespace {

constexpr float ShowDuration = core::UIStyle::ShowDuration;
constexpr float PartDuration = 0.3f;
constexpr float TogglesX = 0.0f;
constexpr float ToggleHeight = 84.0f;
// Distance between the two toggles' centres; with a height of 84 it leaves a gap of 16.
constexpr float ToggleSpacing = 100.0f;
constexpr float ToggleBox = 64.0f;
constexpr float ToggleBoxGap = 16.0f;
constexpr float RegionTrayY = 170.0f;
constexpr float DocsButtonHeight = 80.0f;
// 80 * 0.4 gives a font size of 32.
constexpr float DocsLabelSize = DocsButtonHeight * 0.4f;
constexpr float ToggleLabelSize = 30.0f;

// Long translations shrink to their box instead of spilling out of it.
void ShrinkToFit(platform::ui::Label& label) {
    // The current font size becomes the upper limit, so set the label's size before calling this.
    label.fontSizeMax = label.GetFontSize();
    label.fontSizeMin = 16.0f;
    label.SetAutoSize(true);
}

// A consent toggle: its label, fitted to the text up to the toggle's width, and left of it a box
// that fills with a check mark when on. The box hangs outside the label's rect, so the text has
// the whole width; taps on it reach the toggle all the same. The pair stands centred.
platform::ui::Toggle& ConsentToggle(UiBuilder parent, std::string name, float y, platform::ui::Label*& label) {
    // The toggle's own image is fully transparent: it gives the pointer something to hit across
    // the whole text width without being seen.
    UiBuilder toggle = parent.Child(std::move(name));
    // The box and its gap take 64 + 16 = 80 on the left, so the toggle moves right by half of
    // that, 40, to centre the pair.
    toggle.Pos(TogglesX + (ToggleBox + ToggleBoxGap) * 0.5f, y)
        .Size(Agreement::ToggleMaxWidth, ToggleHeight)
        .Image(Color(1, 1, 1, 0))
        .Toggle(false);
    auto& made = toggle.Made<platform::ui::Toggle>();
    UiBuilder box = toggle.Child("Box");
    // With the pivot on its right edge, the box ends 16 units left of the toggle's left edge.
    box.Anchor(Anchor::Left)
        .Pivot(1.0f, 0.5f)
        .Pos(-ToggleBoxGap, 0)
        .Size(ToggleBox, ToggleBox)
        .Image(core::UIStyle::ButtonSprite, Color::FromRgba255(205, 222, 230));
    UiBuilder check = box.Child("Check");
    check.Anchor(Anchor::Stretch)
        .Inset(4, 4, 4, 4)
        .Image(core::UIStyle::ButtonSprite, core::UIStyle::ButtonColor(core::UIStyle::ColorIndexNormal))
        .NoRaycast();
    check.Child("Mark").Anchor(Anchor::Stretch).Inset(6, 6, 6, 6).Image("UI/Check.png").NoRaycast();
    // The toggle shows and hides the whole check node, so the mark inside it follows without being
    // wired up.
    toggle.Check(check);
    UiBuilder text = toggle.Child("Label").Anchor(Anchor::Stretch).Inset(0, 0, 0, 0);
    core::UIStyle::Text(text, "", ToggleLabelSize, core::UIStyle::Ink(), TextAnchor::MiddleLeft).NoRaycast();
    // Handed back through the reference so that the screen can set the text later.
    label = &text.Made<platform::ui::Label>();
    // Comes after the text style, whose font size it takes as the maximum.
    ShrinkToFit(*label);
    return made;
}

}  // namespace

Agreement& Agreement::Create(Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("Agreement");
    // The canvas group is what both animations fade; the alpha travels in the first component of
    // the from and to vectors.
    root.Anchor(Anchor::Stretch)
        .Size(0, 0)
        .CanvasGroup()
        .Animation("Show", TweenProperty::CanvasGroupAlpha, {0, 0, 0}, {1, 0, 0}, ShowDuration)
        .Animation("Hide", TweenProperty::CanvasGroupAlpha, {1, 0, 0}, {0, 0, 0}, 0.2f);
    auto& screen = root.Node().AddComponent<Agreement>();
    root.Child("Backdrop").Anchor(Anchor::Stretch).Size(0, 0).Image(core::UIStyle::Veil());

    UiBuilder heading = root.Adopt(core::UIHeading::Create("Heading", ""));
    screen.uiHeading_ = heading.Get<core::UIHeading>();

    UiBuilder body = root.Child("Body").Pos(0, 110).Size(640, 640);
    UiBuilder regionTray = body.Adopt(core::UITray::Create("RegionTray", "", {600, 150}));
    regionTray.Pos(0, RegionTrayY);
    screen.regionTray_ = regionTray.Get<core::UITray>();
    // Parts of a tray go under its "Content" node, so that node has to exist once the tray is
    // created.
    UiBuilder regionButton =
        UiBuilder(*regionTray.Node().Find("Content"))
            .Adopt(core::UIButton::Create("Region", "", core::UIStyle::ColorIndexNormal, {520, 84}));
    regionButton.Pos(0, -12);
    screen.regionButton_ = regionButton.Get<core::UIButton>();

    UiBuilder docsTray = body.Adopt(core::UITray::Create("DocsTray", "", {600, 110}));
    screen.docsTray_ = docsTray.Get<core::UITray>();
    UiBuilder docs(*docsTray.Node().Find("Content"));
    UiBuilder terms =
        docs.Adopt(core::UIButton::Create("Terms", "", core::UIStyle::ColorIndexNormal, {270, DocsButtonHeight}));
    // At width 270 and centred on -140 and 140, the two buttons cover -275 to -5 and 5 to 275,
    // leaving 10 between them.
    terms.Pos(-140, 0);
    screen.termsButton_ = terms.Get<core::UIButton>();
    UiBuilder privacy =
        docs.Adopt(core::UIButton::Create("Privacy", "", core::UIStyle::ColorIndexNormal, {270, DocsButtonHeight}));
    privacy.Pos(140, 0);
    screen.privacyButton_ = privacy.Get<core::UIButton>();

    // The toggles hang from the group's origin down, so they clear the docs tray above.
    UiBuilder toggles = body.Child("Toggles").Size(600, ToggleHeight + ToggleSpacing).CanvasGroup(0.0f);
    // Read straight after the CanvasGroup call, which is the last component made. The group starts
    // at alpha 0 and Show fades it in.
    screen.toggles_ = &toggles.Made<platform::ui::CanvasGroup>();
    screen.termsAgreeToggle_ = &ConsentToggle(toggles, "TermsAgree", 0, screen.termsAgreeLabel_);
    screen.privacyAgreeToggle_ = &ConsentToggle(toggles, "PrivacyAgree", -ToggleSpacing, screen.privacyAgreeLabel_);

    UiBuilder ok = root.Adopt(core::UIButton::Create("Ok", "", core::UIStyle::ColorIndexSub, {360, 100}));
    ok.Anchor(Anchor::Bottom).Pos(0, 150);
    screen.okButton_ = ok.Get<core::UIButton>();

    // Their labels keep to the face, clear of the rounded ends and the lip.
    for (core::UIButton* button : {screen.regionButton_, screen.termsButton_, screen.privacyButton_}) {
        // KeepToFace goes first; ShrinkToFit then takes whatever font size the label has as its
        // maximum.
        SettingsKit::KeepToFace(*button->Label());
        ShrinkToFit(*button->Label());
    }
    screen.regionSelector_ = &RegionSelector::Create(root.Node());
    return screen;
}

Node& Agreement::Toggles() const { return toggles_->GetNode(); }

// The host is kept as a plain pointer and used by the button callbacks, so it must outlive the
// screen.
void Agreement::Init(AgreementHost& host, std::vector<core::RegionData> regions) {
    host_ = &host;
    form_ = std::make_unique<AgreementForm>(std::move(regions));
    // OK only asks the host to close the screen; whether the user agreed is a separate question,
    // answered by IsAgree.
    okButton_->AddListener([this] { host_->HideAgreement(); });
    regionButton_->AddListener([this] { ShowRegionSelector(); });
    docsTray_->SetLabelActive(false);
    termsButton_->AddListener([this] { host_->ShowDocument(1); });
    privacyButton_->AddListener([this] { host_->ShowDocument(2); });
    regionSelector_->Init(*this, *form_);
    // Starts the screen hidden, with `soon` set and no follow-up action.
    Hide({}, true);
}

void Agreement::ResetLocalize() {
    uiHeading_->SetLabel(Util::GetLocalizeText("Flow", "First_Flow"));
    regionTray_->SetLabel(Util::GetLocalizeText("Flow", "CountryRegion"));
    termsButton_->SetLabel(Util::GetLocalizeText("Other", "Terms"));
    privacyButton_->SetLabel(Util::GetLocalizeText("Other", "Other_Policy"));
    // Runs after both texts are set, because the two labels are fitted together.
    SettingsKit::FitAsOne({termsButton_->Label(), privacyButton_->Label()}, DocsLabelSize);
    Util::SetText(*termsAgreeLabel_, Util::GetLocalizeText("Flow", "First_Flow_02"));
    Util::SetText(*privacyAgreeLabel_, Util::GetLocalizeText("Flow", "First_Flow_03"));
    okButton_->SetLabel(Util::GetLocalizeText("Flow", "First_Flow_04"));
    // There is no form before Init, so the region label is then left alone.
    if (form_) ShowRegionLabel(form_->Marked());
    regionSelector_->ResetLocalize();
}

void Agreement::ShowRegionLabel(const core::RegionData* row) {
    // A null row, meaning no region is marked, keeps the current text.
    if (row != nullptr) regionButton_->SetLabel(Util::GetLocalizeText("Flow", "CountryRegion_" + row->label));
}

// With `reset` the form, layout, region label and toggles start afresh; without it they stay as
// the user left them and only the entrance is replayed. `action` runs at the end of the entrance,
// through the OK button's own Show.
void Agreement::Show(std::function<void()> action, bool reset) {
    uiHeading_->Reset();
    regionTray_->Reset();
    docsTray_->Reset();
    okButton_->Reset();
    toggles_->alpha = 0.0f;
    if (reset) {
        // Remembered before the form is given the global data, so that Refused can restore it.
        regionOnShow_ = host_->Global().regionId;
        // The form decides whether the region tray appears and how high the documents and toggles
        // sit.
        const AgreementForm::Layout layout = form_->Show(host_->Global());
        regionTray_->GetNode().SetActive(layout.regionTray);
        docsTray_->GetNode().Rect().anchoredPosition = {0, layout.docsY};
        Toggles().Rect().anchoredPosition = {0, layout.togglesY};
        ShowRegionLabel(form_->Marked());
        // Cleared here, ahead of the entrance callbacks that attach the toggle sounds.
        termsAgreeToggle_->SetIsOn(false);
        privacyAgreeToggle_->SetIsOn(false);
    }
    core::AnalyticsEventManager::SetScreenName("Agreement");
    // The entrance runs in stages: the screen fades in, then the trays and heading appear, and
    // once the heading is done the toggles and OK button follow. The lambdas are mutable because
    // `action` is moved out of one capture into the next.
    Util::PlayTweenAnimations(GetNode(), "Show", [this, action = std::move(action)]() mutable {
        // The layout may have switched the region tray off, in which case it is not animated.
        if (regionTray_->GetNode().ActiveSelf()) regionTray_->Show({}, PartDuration);
        docsTray_->Show({}, PartDuration);
        uiHeading_->Show(
            [this, action = std::move(action)]() mutable {
                NodeTweens::DOFade(Toggles(), 1.0f, PartDuration, AlphaKind::CanvasGroup);
                okButton_->Show(std::move(action), PartDuration);
                Util::AddToggleSound(*termsAgreeToggle_, true);
                Util::AddToggleSound(*privacyAgreeToggle_, true);
            },
            PartDuration);
    });
    // Fitted once the labels are active and laid out at the new language's font.
    Util::ResetToggleSize(*termsAgreeToggle_, *termsAgreeLabel_, ToggleMaxWidth);
    // These fitting calls stand outside the animation callback, so they do not wait for the fade
    // to finish.
    Util::ResetToggleSize(*privacyAgreeToggle_, *privacyAgreeLabel_, ToggleMaxWidth);
    SettingsKit::FitAsOne({termsAgreeLabel_, privacyAgreeLabel_}, ToggleLabelSize);
}

void Agreement::Hide(std::function<void()> action, bool soon) {
    // Show attaches the toggle sounds again on each entrance, so without this they would pile up.
    // Every other listener on these two signals goes as well.
    termsAgreeToggle_->onValueChanged.RemoveAllListeners();
    privacyAgreeToggle_->onValueChanged.RemoveAllListeners();
    Util::PlayTweenAnimations(GetNode(), "Hide", std::move(action), soon);
}

bool Agreement::Escape() {
    // An open region selector takes the escape for itself: it closes and the answer is false.
    // Otherwise the form decides.
    if (form_->status == State::REGION) {
        HideRegionSelector();
        return false;
    }
    return form_->Escape();
}

bool Agreement::IsAgree() {
    // The toggles are not tracked as they change, so both states are copied into the form just
    // before it is asked.
    form_->SetTermsAgree(termsAgreeToggle_->IsOn());
    form_->SetPrivacyAgree(privacyAgreeToggle_->IsOn());
    return form_->IsAgree();
}

// Puts back the region id saved at the last Show with `reset`, undoing a choice made since.
void Agreement::Refused() { host_->Global().regionId = regionOnShow_; }

void Agreement::ShowRegionSelector() {
    // The host stays disabled until the selector's callback enables it again, so the transition is
    // not interrupted through it.
    host_->SetEnabled(false);
    form_->status = State::REGION;
    core::SoundManager::Play("Se_Ui_Notice");
    regionSelector_->Show(host_->Global(), [this] { host_->SetEnabled(true); });
}

void Agreement::HideRegionSelector() {
    host_->SetEnabled(false);
    // Changes at once rather than when the selector has finished hiding, so a further Escape
    // already goes to the form.
    form_->status = State::MAIN;
    regionSelector_->Hide([this] { host_->SetEnabled(true); });
}

void Agreement::RegionSelected(const core::RegionData* row) {
    core::SoundManager::Play("Se_Ui_Click01");
    // `row` only tells whether something was picked; the label shows the row the form returns. On
    // null the region stays as it was, and the selector closes either way.
    if (row != nullptr) ShowRegionLabel(form_->RegionSelected(host_->Global()));
    HideRegionSelector();
}

}  // namespace players
