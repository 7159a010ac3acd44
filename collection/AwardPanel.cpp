#include "collection/AwardPanel.h"

#include <algorithm>

#include "core/ui/UIButton.h"
#include "core/ui/UIStyle.h"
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
constexpr float LabelTop = -30.0f;
constexpr float LabelWidth = 520.0f;
// Longer messages shrink their font rather than take more of the panel than this.
constexpr float LabelMaxHeight = 130.0f;
constexpr platform::Vec2 OkSize{260.0f, 80.0f};
// The button stands this far inside the open panel's foot.
constexpr float OkBottom = 22.0f;
constexpr float Gap = 12.0f;
constexpr float NameBoxHeight = 56.0f;
constexpr float NameFontSize = 32.0f;
constexpr float MessageFontSize = 30.0f;

}  // namespace

AwardPanel::Parts AwardPanel::Build(Node& parent, std::string name) {
    UiBuilder frame = UiBuilder(parent).Adopt(core::UIStyle::DialogFrame(std::move(name), Width, OpenHeight));
    frame.Layer(AwardLayer);
    Parts parts;
    parts.root = &frame.Node();
    UiBuilder dialog(*frame.Node().Find("Dialog"));
    parts.dialog = &dialog.Node();
    // The message hangs from the open panel's top edge, measured from its centre so that the
    // panel's growth does not move it.
    UiBuilder label = dialog.Child("Label").Pivot(0.5f, 1.0f).Pos(0, OpenHeight / 2 + LabelTop);
    label.Size(LabelWidth, LabelMaxHeight);
    parts.label = &core::UIStyle::Text(label, "", MessageFontSize).NoRaycast().Made<platform::ui::Label>();
    // Longer languages shrink the message rather than run into the picture.
    parts.label->SetWordWrap(true);
    parts.label->SetAutoSize(true);
    parts.label->fontSizeMax = MessageFontSize;
    parts.picture = &dialog.Child("Picture").Size(0, 0).Node();
    UiBuilder ok = dialog.Adopt(core::UIButton::Create("Ok", "", core::UIStyle::ColorIndexNormal, OkSize));
    ok.Pos(0, -OpenHeight / 2 + OkBottom + OkSize.y / 2);
    parts.okButton = ok.Get<core::UIButton>();
    return parts;
}

void AwardPanel::Layout(const Parts& parts, float above, float below, const NameBox* name) {
    auto& label = parts.label->GetNode().Rect();
    const float measured = parts.label->GetPreferredHeight(label.sizeDelta.x);
    label.sizeDelta.y = std::clamp(measured, MessageFontSize, LabelMaxHeight);
    const float top = OpenHeight / 2 + LabelTop - label.sizeDelta.y - Gap;
    float bottom = -OpenHeight / 2 + OkBottom + OkSize.y + Gap;
    if (name != nullptr) {
        name->box->Rect().anchoredPosition = {0, bottom + NameBoxHeight / 2};
        bottom += NameBoxHeight + Gap;
    }
    // The picture keeps its size where it fits and shrinks where a long message needs the room.
    const float room = std::max(top - bottom, 0.0f);
    const float height = above + below;
    const float fit = height > room ? room / height : 1.0f;
    auto& picture = parts.picture->Rect();
    picture.anchoredPosition = {0, (top + bottom) / 2 + (below - above) * fit / 2};
    picture.localScale = {fit, fit, 1};
}

AwardPanel::NameBox AwardPanel::BuildNameBox(UiBuilder dialog) {
    UiBuilder box = dialog.Child("NameBox")
                        .Size(NameBoxWidth, NameBoxHeight)
                        .Image(core::UIStyle::BarSprite, core::UIStyle::ButtonColor(core::UIStyle::ColorIndexSub))
                        .NoRaycast();
    NameBox name;
    name.box = &box.Node();
    // The text keeps the open plate's width, so the plate's growth only uncovers it; a long name
    // shrinks its font to fit.
    name.label = &core::UIStyle::Text(box.Child("NameLabel").Size(NameBoxWidth - 24.0f, NameBoxHeight), "",
                                      NameFontSize, core::UIStyle::ButtonColor(core::UIStyle::ColorIndexWhite))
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
    return NodeTweens::DOFade(label.GetNode(), 1.0f, StepDuration)
        .SetEase(Ease::InQuad)
        .SetDelay(delay)
        .SetUpdate(true);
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
