#include "collection/AwardPanel.h"

#include "core/UIButton.h"
#include "core/UIStyle.h"
#include "platform/tween/NodeTweens.h"
#include "platform/ui/Label.h"

using platform::scene::Node;
using platform::tween::Ease;
using platform::tween::NodeTweens;
using platform::tween::TweenHandle;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace collection {
namespace {

// Above the screens and the transition, under the message dialog, which may open over an award.
constexpr int AwardLayer = 450;
constexpr float LabelTop = -34.0f;
constexpr platform::Vec2 LabelSize{500.0f, 96.0f};
constexpr platform::Vec2 OkSize{260.0f, 80.0f};
// The button's centre, from the panel's centre: it overhangs the open panel's foot a little.
constexpr float OkY = -AwardPanel::OpenHeight / 2 + 30.0f;
constexpr float NameBoxHeight = 56.0f;
constexpr float NameFontSize = 32.0f;
constexpr float MessageFontSize = 34.0f;

}  // namespace

AwardPanel::Parts AwardPanel::Build(Node& parent, std::string name) {
    UiBuilder frame = UiBuilder(parent).Adopt(UIStyle::DialogFrame(std::move(name), Width, OpenHeight));
    frame.Layer(AwardLayer);
    Parts parts;
    parts.root = &frame.Node();
    UiBuilder dialog(*frame.Node().Find("Dialog"));
    parts.dialog = &dialog.Node();
    // The message hangs from the open panel's top edge, measured from its centre so that the
    // panel's growth does not move it.
    UiBuilder label = dialog.Child("Label").Pos(0, OpenHeight / 2 + LabelTop - LabelSize.y / 2);
    label.Size(LabelSize.x, LabelSize.y);
    parts.label = &UIStyle::Text(label, "", MessageFontSize).NoRaycast().Made<platform::ui::Label>();
    // Longer languages shrink the message rather than run into the picture.
    parts.label->SetWordWrap(true);
    parts.label->SetAutoSize(true);
    parts.label->fontSizeMax = MessageFontSize;
    UiBuilder ok = dialog.Adopt(UIButton::Create("Ok", "", UIStyle::ColorIndexNormal, OkSize));
    ok.Pos(0, OkY);
    parts.okButton = ok.Get<UIButton>();
    return parts;
}

AwardPanel::NameBox AwardPanel::BuildNameBox(UiBuilder dialog, float y) {
    UiBuilder box = dialog.Child("NameBox").Pos(0, y).Size(NameBoxWidth, NameBoxHeight)
                        .Image(UIStyle::BarSprite, UIStyle::ButtonColor(UIStyle::ColorIndexSub))
                        .NoRaycast();
    NameBox name;
    name.box = &box.Node();
    // The text keeps the open plate's width, so the plate's growth only uncovers it; a long name
    // shrinks its font to fit.
    name.label = &UIStyle::Text(box.Child("NameLabel").Size(NameBoxWidth - 24.0f, NameBoxHeight), "", NameFontSize,
                                UIStyle::ButtonColor(UIStyle::ColorIndexWhite))
                      .NoRaycast()
                      .Made<platform::ui::Label>();
    name.label->SetWordWrap(false);
    name.label->SetAutoSize(true);
    name.label->fontSizeMax = NameFontSize;
    return name;
}

void AwardPanel::Clear(platform::ui::Label& label) {
    platform::Color color = label.GetColor();
    color.a = 0.0f;
    label.SetColor(color);
}

TweenHandle AwardPanel::FadeIn(platform::ui::Label& label, float delay) {
    return NodeTweens::DOFade(label.GetNode(), 1.0f, StepDuration).SetEase(Ease::InQuad).SetDelay(delay).SetUpdate(true);
}

TweenHandle AwardPanel::Pop(Node& node, float delay) {
    return NodeTweens::DOScale(node, 1.0f, StepDuration).SetEase(Ease::OutBack).SetDelay(delay).SetUpdate(true);
}

TweenHandle AwardPanel::Open(Node& dialog, float delay) {
    return NodeTweens::DOHeight(dialog, OpenHeight, StepDuration).SetDelay(delay).SetUpdate(true);
}

void AwardPanel::RevealName(const NameBox& name) {
    NodeTweens::DOWidth(*name.box, NameBoxWidth, StepDuration).SetEase(Ease::OutQuad).SetUpdate(true);
    FadeIn(*name.label);
}

void AwardPanel::ResetName(const NameBox& name) {
    name.box->Rect().sizeDelta.x = 0.0f;
    Clear(*name.label);
}

}  // namespace collection
