#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/NodeRef.h"
#include "platform/tween/Sequence.h"

namespace core {
struct LanguageData;
}

namespace platform::ui {
class Label;
class ScrollView;
}  // namespace platform::ui

namespace core {

// A scrolling box for long texts (terms, credits). Short texts go to a plain label in the system
// font; very long ones, and texts in a forced language, to the rich-text label. It opens by
// growing from 20 to `height`, then shows its scroll view.
class UITextarea : public platform::scene::Component {
public:
    // Texts longer than this many 16-bit units go to the rich-text label.
    static constexpr size_t SystemTextLimit = 16000;

    platform::scene::NodeRef<platform::ui::Label> richTextLabel;
    platform::scene::NodeRef<platform::ui::Label> systemLabel;
    platform::scene::NodeRef<platform::ui::ScrollView> scrollView;
    int height = 300;

    // The style kit's text area, `width` wide and closed: a light panel clipping a vertical scroll
    // view whose content is the text label in use, fitted to its text's height.
    static std::unique_ptr<platform::scene::Node> Create(std::string name, float width, float fontSize = 28.0f);

    // Length of a UTF-8 text in 16-bit units (a code point above U+FFFF counts twice).
    static size_t Utf16Length(std::string_view text);

    // The plain label in the desktop's font for the language (the current one without it).
    void SetSystemText(std::string text, const core::LanguageData* language = nullptr);
    void SetRichText(std::string text, const core::LanguageData* forceLanguageData = nullptr);
    void Reset();
    void Show(std::function<void()> action = {}, float duration = 0.2f);
    void SetAnchoredPosition(platform::Vec2 position);

private:
    void UseContent(platform::ui::Label* shown, platform::ui::Label* hidden);

    platform::tween::Sequence sequence;
};

}  // namespace core
