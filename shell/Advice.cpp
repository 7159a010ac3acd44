/*
 * Builds and drives the advice panel. Create lays out the nodes, keeps pointers to the ones that
 * change, and calls Init, which wires the OK button, sets the fixed texts and leaves the panel
 * hidden. Show refreshes the picture if the partner changed, fits the panel to its message and
 * starts the animations; Hide plays the way out and then stops the sparkles. The owner fills
 * `host` after Create, so its callbacks are looked up at the time of use.
 */
#include "shell/Advice.h"

#include <algorithm>
#include <array>

#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UtilAssets.h"
#include "core/ui/UtilScreen.h"
#include "platform/base/Random.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiBuilder.h"

using platform::Color;
using platform::scene::Node;
using platform::tween::Ease;
using platform::tween::NodeTweens;
using platform::tween::Tweens;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace shell {
namespace {

constexpr int AdviceLayer = 450;
constexpr float DialogY = -80.0f;
constexpr float MessageWidth = 520.0f;
constexpr float HeadingWidth = 520.0f;
// The heading's rounded ends, kept clear of its text.
constexpr float HeadingTextMargin = 30.0f;
constexpr platform::Vec2 OkSize{260.0f, Advice::OkHeight};

// The sparkles around the partner: place from the panel's top centre, size and tint.
struct Sparkle {
    platform::Vec2 pos;
    float size;
    Color tint;
};
const std::array<Sparkle, 6> Sparkles{{
    {{-160, 70}, 56, Color::FromRgba255(255, 214, 70)},
    {{165, 110}, 46, Color::FromRgba255(120, 210, 255)},
    {{-120, 190}, 40, Color::FromRgba255(255, 150, 190)},
    {{135, 205}, 58, Color::FromRgba255(255, 214, 70)},
    {{-205, 150}, 34, Color::FromRgba255(140, 230, 150)},
    {{210, 40}, 38, Color::FromRgba255(255, 150, 190)},
}};

}  // namespace

Advice& Advice::Create(Node& parent) {
    UiBuilder frame = UiBuilder(parent).Adopt(core::UIStyle::DialogFrame("Advice", DialogWidth, MinHeight));
    frame.Layer(AdviceLayer);
    Advice& advice = frame.Node().AddComponent<Advice>();
    // The component sits on the outer frame, while `dialog_` is the panel inside it, the node that
    // Show resizes. DialogFrame has to supply a child of this name.
    UiBuilder dialog(*frame.Node().Find("Dialog"));
    dialog.Pos(0, DialogY);
    advice.dialog_ = &dialog.Node();
    for (size_t i = 0; i < Sparkles.size(); ++i) {
        const Sparkle& sparkle = Sparkles[i];
        advice.fxList_.push_back(&dialog.Child("Fx" + std::to_string(i))
                                      .Anchor(Anchor::Top)
                                      .Pos(sparkle.pos.x, sparkle.pos.y)
                                      .Size(sparkle.size, sparkle.size)
                                      .Image("UI/Sparkle.png", sparkle.tint)
                                      .NoRaycast()
                                      .Node());
    }
    // The partner stands on the panel's top edge, behind the heading.
    dialog.Child("Critter")
        .Anchor(Anchor::Top)
        .Pivot(0.5f, 0.0f)
        .Pos(0, -10)
        .Size(CritterSize, CritterSize)
        .Image(Color::White())
        .PreserveAspect()
        .NoRaycast()
        .Keep(advice.critterImage_);
    UiBuilder heading = dialog.Adopt(core::UIStyle::Heading("Heading", "", HeadingWidth));
    advice.headingLabel_ = heading.Node().Find("Label")->GetComponent<platform::ui::Label>();
    // The heading is a one-line plate: a long title shrinks on it rather than wrap off it.
    core::UIStyle::FitText(advice.headingLabel_, core::UIStyle::HeadingHeight * 0.45f, HeadingTextMargin);
    // The pivot is on the label's top edge, so when Show sets the real height the text grows
    // downwards and its top stays at MessageTop. The height of 60 given here lasts only until
    // then.
    advice.messageLabel_ =
        &core::UIStyle::Text(
             dialog.Child("Message").Anchor(Anchor::Top).Pivot(0.5f, 1.0f).Pos(0, -MessageTop).Size(MessageWidth, 60),
             "", 34.0f)
             .NoRaycast()
             .Made<platform::ui::Label>();
    advice.messageLabel_->SetWordWrap(true);
    UiBuilder ok = dialog.Adopt(core::UIButton::Create("Ok", "", core::UIStyle::ColorIndexNormal, OkSize));
    // Tied to the bottom edge, the button follows the panel's foot as the height changes.
    ok.Anchor(Anchor::Bottom).Pivot(0.5f, 0.0f).Pos(0, OkBottom);
    advice.okButton_ = ok.Get<core::UIButton>();
    // Init uses the button and the heading label, so it has to come after both are set.
    advice.Init();
    return advice;
}

void Advice::Init() {
    // The listener reads `host` at each press; at this point the owner has not yet been able to
    // set it.
    okButton_->AddListener([this] {
        if (host.hideAdvice) host.hideAdvice();
    });
    ResetLocalize();
    Hide({}, true);
}

void Advice::ResetLocalize() {
    Util::SetText(*headingLabel_, Util::GetLocalizeText("Advice", "Advice_Title"));
    okButton_->SetLabel(Util::GetLocalizeText("Advice", "Advice_OK"));
}

void Advice::Reset() {
    // The image lets go of the old sprite before the reference to it is dropped.
    critterImage_->SetOverrideSprite(nullptr);
    critterSprite_.reset();
    // The number is remembered even if loading fails, so Show does not try again until the partner
    // changes. A missing callback counts as no partner.
    loadedRosterNumber_ = host.partnerRosterNumber ? host.partnerRosterNumber() : 0;
    if (loadedRosterNumber_ > 0) {
        Util::SpriteResult loaded = Util::GetCritterAdviceSprite(loadedRosterNumber_);
        if (loaded) critterSprite_ = *loaded;
    }
    critterImage_->SetOverrideSprite(critterSprite_);
    // Without a picture the node is switched off, so no empty image is left on the panel.
    critterImage_->GetNode().SetActive(critterSprite_ != nullptr);
}

void Advice::Show(const std::string& label, std::function<void()> action) {
    // The partner may have changed since the picture was loaded.
    if (host.partnerRosterNumber && host.partnerRosterNumber() != loadedRosterNumber_) Reset();
    Util::SetText(*messageLabel_, Util::GetLocalizeText("Advice", label));
    // The height can be measured only once the new text is set, and the panel's height follows
    // from it. Margin is 118 + 28 + 80 + 30 = 256, so a message 90 high gives a panel of 346.
    const float messageHeight = messageLabel_->PreferredHeight();
    messageLabel_->GetNode().Rect().sizeDelta.y = messageHeight;
    dialog_->Rect().sizeDelta.y = std::max(messageHeight + Margin, MinHeight);
    okButton_->Reset();
    core::SoundManager::Play("Se_Ui_Notice");
    // The button was reset above and is shown again only from this animation's callback, which
    // also hands it `action`.
    Util::PlayTweenAnimations(GetNode(), "Show", [this, action = std::move(action)] { okButton_->Show(action); });

    // A sequence left from an earlier Show would go on scaling the same nodes against the new one.
    sequence_.Kill();
    sequence_ = Tweens::CreateSequence();
    platform::Random& random = platform::Random::Cosmetic();
    for (Node* fx : fxList_) {
        fx->Rect().localScale = {0, 0, 1};
        const float duration = random.Range(1.0f, 2.0f);
        const float delay = random.Range(0.0f, 0.1f);
        // Insert places each tween at its own time instead of after the one before, so the
        // sparkles overlap: each starts within the first 0.1 seconds, and all are done by 2.1 at
        // the latest.
        sequence_.Insert(delay, NodeTweens::DOScale(*fx, 1.0f, duration).SetEase(Ease::OutElastic, 0.5f));
    }
    sequence_.SetUpdate(true);
}

void Advice::Hide(std::function<void()> action, bool soon) {
    Util::PlayTweenAnimations(
        GetNode(), "Hide",
        [this, action = std::move(action)] {
            // The sparkles run on until this callback and are stopped before `action` is called.
            // An empty `action` is allowed, and Init passes one.
            sequence_.Kill();
            if (action) action();
        },
        soon);
}

}  // namespace shell
