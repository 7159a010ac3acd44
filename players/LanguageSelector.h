#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/data/LanguageData.h"
#include "platform/scene/Component.h"
#include "players/LanguageList.h"
#include "players/LanguageSelectorItem.h"

namespace core {
class UIButton;
}
namespace core {
class UIHeading;
}

namespace platform::ui {
class CanvasGroup;
class Image;
class Label;
class ScrollView;
}  // namespace platform::ui

namespace players {

class Settings;

// The language list of the settings: one row per language, the current one highlighted and
// scrolled to about the middle. The choice is applied when the list closes (OK or Back).
class LanguageSelector : public platform::scene::Component {
public:
    static constexpr float ViewHeight = 820.0f;

    static LanguageSelector& Create(platform::scene::Node& parent);

    void Init(Settings& settings);
    void ResetLocalize();
    void Show(std::function<void()> action);
    void Hide(std::function<void()> action, bool soon = false);

    void LanguageClicked(LanguageSelectorItem& item);
    // Highlights the chosen row; the chosen row's offset from the top.
    float UpdateSelectedItem();
    // The highlighted row, or null.
    const core::LanguageData* GetLanguageData() const { return list_ ? list_->Selected() : nullptr; }
    const LanguageList& List() const { return *list_; }

    const std::vector<LanguageSelectorItem*>& Items() const { return languageSelectorItemList_; }
    platform::ui::ScrollView& Scroll() const { return *scrollRect_; }
    core::UIButton& OkButton() const { return *okButton_; }

private:
    Settings* settings_ = nullptr;
    platform::ui::CanvasGroup* box_ = nullptr;
    platform::ui::ScrollView* scrollRect_ = nullptr;
    core::UIHeading* uiHeading_ = nullptr;
    core::UIButton* okButton_ = nullptr;
    platform::scene::Node* content_ = nullptr;
    std::unique_ptr<LanguageList> list_;
    std::vector<LanguageSelectorItem*> languageSelectorItemList_;
    float overflowHeight_ = 0;
};

}  // namespace players
