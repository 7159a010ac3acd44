#pragma once

#include <functional>
#include <string>

#include "core/data/LanguageData.h"
#include "platform/scene/Component.h"

namespace platform::ui {
class Image;
class Label;
}  // namespace platform::ui

namespace players {

// One row of the language list: the language's name in its own font, and the highlight.
class LanguageSelectorItem : public platform::scene::Component {
public:
    using ClickCallback = std::function<void(LanguageSelectorItem&)>;
    static constexpr float Width = 600.0f;
    static constexpr float Height = 92.0f;

    static LanguageSelectorItem& Create(platform::scene::Node& parent, const std::string& name);

    void SetData(const core::LanguageData& row, ClickCallback callback);
    void Select(bool on, float duration = 0.0f);
    const core::LanguageData& GetLanguageData() const { return languageData_; }
    bool IsSelected() const;
    platform::ui::Label& Label() const { return *label_; }

private:
    platform::ui::Label* label_ = nullptr;
    platform::ui::Image* highlight_ = nullptr;
    core::LanguageData languageData_;
};

}  // namespace players
