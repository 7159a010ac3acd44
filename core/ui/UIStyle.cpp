/*
 * Builds the shared pieces of a screen's look. Button, DialogFrame and Heading each create a node,
 * configure it through a UiBuilder that refers to it, and return it with its ownership to the
 * caller. The text of Button and Heading goes through Text, and their colours come from the one
 * palette behind ButtonColor, so a change there reaches both.
 */
#include "core/ui/UIStyle.h"

#include "core/text/UtilText.h"
#include "platform/base/Log.h"
#include "platform/tween/NodeProperty.h"

namespace core {

using platform::Color;
using platform::Vec2;
using platform::scene::Node;
using platform::tween::Ease;
using platform::tween::TweenProperty;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

// The array is built on the first call and lives for the rest of the run, so the returned
// reference stays valid. Its order must match the ColorIndex constants.
const std::array<Color, UIStyle::ColorCount>& UIStyle::ButtonColors() {
    static const std::array<Color, ColorCount> colors{Color::FromRgba255(255, 255, 255), Color::FromRgba255(60, 60, 60),
                                                      Color::FromRgba255(60, 200, 220), Color::FromRgba255(250, 200, 0),
                                                      Color::FromRgba255(250, 60, 60)};
    return colors;
}

Color UIStyle::ButtonColor(int colorIndex) {
    if (colorIndex < 0 || colorIndex >= ColorCount) {
        platform::Log::Warning("UIStyle: no button colour " + std::to_string(colorIndex) + "; white instead");
        return ButtonColors()[ColorIndexWhite];
    }
    // The range check has to come first: cast to size_t, -1 would become a huge index.
    return ButtonColors()[size_t(colorIndex)];
}

UiBuilder& UIStyle::Text(UiBuilder& node, std::string text, float size, Color color,
                         platform::ui::TextAnchor alignment) {
    node.Label({}, size, color, alignment);
    Util::SetText(node.Made<platform::ui::Label>(), std::move(text));
    return node;
}

// Inside this overload the named parameter is an lvalue, so the call picks the reference overload
// instead of recursing. Returning by value lets a chain that began on a temporary go on.
UiBuilder UIStyle::Text(UiBuilder&& node, std::string text, float size, Color color,
                        platform::ui::TextAnchor alignment) {
    return Text(node, std::move(text), size, color, alignment);
}

void UIStyle::FitText(platform::ui::Label* label, float size, float margin) {
    if (label == nullptr) return;
    // This relies on the label being stretched across its parent: a margin of 12 gives -24, which
    // leaves 12 at each side. A margin of 0 keeps the width as it is.
    if (margin > 0) label->GetNode().Rect().sizeDelta.x = -2.0f * margin;
    label->SetAutoSize(true);
    label->SetWordWrap(false);
    label->fontSizeMax = size;
    label->SetFontSize(size);
}

std::unique_ptr<Node> UIStyle::Button(std::string name, std::string text, int colorIndex, Vec2 size) {
    auto node = std::make_unique<Node>(std::move(name));
    UiBuilder button(*node);
    button.Size(size.x, size.y).Image(ButtonSprite, ButtonColor(colorIndex)).Button();
    const Color ink = colorIndex == ColorIndexWhite ? Ink() : ButtonColor(ColorIndexWhite);
    Text(button, std::move(text), size.y * 0.4f, ink);
    return node;
}

std::unique_ptr<Node> UIStyle::DialogFrame(std::string name, float width, float height) {
    auto node = std::make_unique<Node>(std::move(name));
    UiBuilder frame(*node);
    // The fade in takes 0.3 * 0.6 = 0.18 s, so the frame is fully opaque before the panel's 0.3 s
    // growth ends.
    frame.Anchor(Anchor::Stretch)
        .CanvasGroup()
        .Animation("Show", TweenProperty::CanvasGroupAlpha, {0, 0, 0}, {1, 0, 0}, ShowDuration * 0.6f)
        .Animation("Hide", TweenProperty::CanvasGroupAlpha, {1, 0, 0}, {0, 0, 0}, HideDuration);
    frame.Child("Backdrop").Anchor(Anchor::Stretch).Image(Color(0, 0, 0, 0.5f));
    frame.Child("Dialog")
        .Size(width, height)
        .Image(PanelSprite)
        .Animation("Show", TweenProperty::Scale, {0.8f, 0, 0}, {1, 0, 0}, ShowDuration, 0.0f, Ease::OutBack)
        .Animation("Hide", TweenProperty::Scale, {1, 0, 0}, {0.9f, 0, 0}, HideDuration, 0.0f, Ease::InQuad);
    return node;
}

std::unique_ptr<Node> UIStyle::Heading(std::string name, std::string text, float width) {
    auto node = std::make_unique<Node>(std::move(name));
    UiBuilder heading(*node);
    heading.Anchor(Anchor::Top)
        .Pos(0, -HeadingTop)
        .Size(width, HeadingHeight)
        .Image(HeadingSprite, ButtonColor(ColorIndexNormal))
        .NoRaycast();
    Text(heading, std::move(text), HeadingHeight * 0.45f, ButtonColor(ColorIndexWhite));
    return node;
}

}  // namespace core
