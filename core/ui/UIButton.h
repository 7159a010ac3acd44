#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/ui/UIStyle.h"
#include "platform/scene/Component.h"
#include "platform/scene/NodeRef.h"
#include "platform/tween/TweenHandle.h"

namespace core {
struct LanguageData;
}

namespace platform::ui {
class Button;
class CanvasGroup;
class Image;
class Label;
}  // namespace platform::ui

namespace core {

// The app's button: a palette colour, an optional label, and its motion. It shows by growing
// out of nothing (clickable only once grown), hides by shrinking, and bounces when clicked. It
// plays no sound: callers add the one their press needs. On a node with a platform Button and
// an Image (UIStyle::Button makes one); the label is the child "Label" when there is one, the
// control group the node's CanvasGroup when there is one.
class UIButton : public platform::scene::Component {
public:
    static constexpr int ColorIndexWhite = UIStyle::ColorIndexWhite;
    static constexpr int ColorIndexDarkGray = UIStyle::ColorIndexDarkGray;
    static constexpr int ColorIndexNormal = UIStyle::ColorIndexNormal;
    static constexpr int ColorIndexSub = UIStyle::ColorIndexSub;
    static constexpr int ColorIndexCaution = UIStyle::ColorIndexCaution;

    bool clickAnimation = true;
    const std::array<platform::Color, UIStyle::ColorCount>& colorList = UIStyle::ButtonColors();

    // A styled button node with this component on it.
    static std::unique_ptr<platform::scene::Node> Create(std::string name, std::string text, int colorIndex,
                                                         platform::Vec2 size);
    // A picture button (no label) as a new child of `parent`.
    static UIButton& CreateIcon(platform::scene::Node& parent, std::string name, std::string_view picture,
                                platform::Vec2 size);

    // Replaces every click listener by one that bounces the button (when clickAnimation) and
    // runs `action` at once.
    void AddListener(std::function<void()> action);
    // The text in the forced language's font, else the current one (Util::SetText).
    void SetLabel(std::string text, const core::LanguageData* forcedLanguage = nullptr);
    void SetLabelAlpha(float alpha);
    void SetLabelColor(int colorIndex);
    void SetColor(int colorIndex);
    void SetInteractable(bool on);
    // Present but visibly disabled when off (control group at alpha 0.2).
    void SetActive(bool on);
    // Grows to scale 1 (OutBack, real time), then clickable, then `action`.
    void Show(std::function<void()> action = {}, float duration = 0.3f);
    // Unclickable at once; shrinks to 0 (InBack, real time) and then runs `action`. With a
    // duration of 0 or less it is Reset at once and `action` is NOT run: chain nothing on it.
    void Hide(std::function<void()> action = {}, float duration = 0.2f);
    void Reset();

    platform::ui::Label* Label() const;
    platform::ui::Button* GetButton() const;
    bool IsInteractable() const;

protected:
    void Awake() override;

private:
    void StopScale();

    // Found on first use rather than only in Awake: screens build and label their buttons while
    // still hidden, before Awake has run.
    mutable platform::scene::NodeRef<platform::ui::Label> label_;
    platform::tween::TweenHandle scale_;
};

}  // namespace core
