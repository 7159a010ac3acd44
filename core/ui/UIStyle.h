#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/Math.h"
#include "platform/scene/Node.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiBuilder.h"

namespace core {

// The app's look, for screens built with platform::ui::UiBuilder: the button palette, the
// pictures of the pack's rounded pieces, text in the current language's font, and the parts
// every screen shares (a palette button, the dialog frame, the heading bar). Parts are built
// detached; a screen adopts them where they go:
//
//   UiBuilder dialog = root.Adopt(UIStyle::DialogFrame("Confirm", 600, 315));
//   dialog.Node().Find("Dialog")...
class UIStyle {
public:
    // Palette indices of the app's buttons (and their labels).
    static constexpr int ColorIndexWhite = 0;
    static constexpr int ColorIndexDarkGray = 1;
    static constexpr int ColorIndexNormal = 2;
    static constexpr int ColorIndexSub = 3;
    static constexpr int ColorIndexCaution = 4;
    static constexpr int ColorCount = 5;

    // The pack's white pieces, tinted by their image colour; each has a nine-slice border.
    static constexpr std::string_view PanelSprite = "UI/Panel.png";
    static constexpr std::string_view ButtonSprite = "UI/Button.png";
    static constexpr std::string_view CircleSprite = "UI/Circle.png";
    static constexpr std::string_view BarSprite = "UI/Bar.png";
    static constexpr std::string_view HeadingSprite = "UI/Heading.png";

    // Opaque, in index order: white, dark grey, normal, sub, caution.
    static const std::array<platform::Color, ColorCount>& ButtonColors();
    // An index outside the palette is logged and gives white.
    static platform::Color ButtonColor(int colorIndex);
    // Text on the pack's light panels.
    static platform::Color Ink() { return ButtonColor(ColorIndexDarkGray); }
    // The pale veil a full screen lays over home's landscape, which shows through faintly.
    static platform::Color Veil() { return platform::Color::FromRgba255(236, 246, 252, 225); }

    // Text in the node (see UiBuilder::Label) set through Util::SetText, so it takes the current
    // language's font.
    static platform::ui::UiBuilder& Text(platform::ui::UiBuilder& node, std::string text, float size,
                                         platform::Color color = Ink(),
                                         platform::ui::TextAnchor alignment = platform::ui::TextAnchor::MiddleCenter);
    static platform::ui::UiBuilder Text(platform::ui::UiBuilder&& node, std::string text, float size,
                                        platform::Color color = Ink(),
                                        platform::ui::TextAnchor alignment = platform::ui::TextAnchor::MiddleCenter);

    // Texts of every language fit their control: the font shrinks from `size` as far as needed. A
    // button's label (stretched over the button) keeps `margin` clear at each side.
    static void FitText(platform::ui::Label* label, float size, float margin = 0.0f);

    // A rounded button in a palette colour with its text ("Label"); a white button has dark
    // text, the others white.
    static std::unique_ptr<platform::scene::Node> Button(std::string name, std::string text, int colorIndex,
                                                         platform::Vec2 size);

    // The standard dialog: a full-screen dim "Backdrop" that takes every touch, and the white
    // rounded "Dialog" panel in the middle. The frame's canvas group and the panel carry "Show"
    // (fade in, the panel growing from 0.8 with a small overshoot) and "Hide" (fade out) for
    // AnimationSet::Play.
    static std::unique_ptr<platform::scene::Node> DialogFrame(std::string name, float width, float height);
    // Seconds a dialog, screen or panel takes to show and to hide: every screen fades at this pace.
    static constexpr float ShowDuration = 0.3f;
    static constexpr float HideDuration = 0.2f;

    // The heading bar at the top of a screen: the pack's heading picture in the normal colour,
    // `width` wide, with white text ("Label") in the middle.
    static std::unique_ptr<platform::scene::Node> Heading(std::string name, std::string text, float width);
    static constexpr float HeadingHeight = 84.0f;
    static constexpr float HeadingTop = 18.0f;
};

}  // namespace core
