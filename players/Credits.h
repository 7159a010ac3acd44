#pragma once

#include <functional>
#include <vector>

#include "core/ui/UtilAssets.h"
#include "platform/scene/Component.h"
#include "players/CreditsItem.h"

namespace core {
class UIButton;
}
namespace core {
class UIHeading;
}
namespace core {
class UITray;
}

namespace platform::ui {
class Image;
class Label;
class ScrollView;
}  // namespace platform::ui

namespace players {

class SettingsHost;

// The credits: sections of names from the message texts with a footer, and for a player who has
// caught the whole first collection a picture above and one below.
class Credits : public platform::scene::Component {
public:
    static Credits& Create(platform::scene::Node& parent);

    void Init(SettingsHost& host);
    void ResetLocalize();
    void Show(std::function<void()> action);
    void Hide(std::function<void()> action, bool soon = false);
    void Clear();

    const std::vector<CreditsItem*>& Sections() const { return creditsItemList_; }
    CreditsImageItem* TopItem() const { return topItem_; }
    CreditsImageItem* BottomItem() const { return bottomItem_; }
    platform::ui::ScrollView& Scroll() const { return *scrollView_; }
    platform::scene::Node& Footer() const { return *footer_; }
    core::UIButton& BackButton() const { return *backButton_; }

private:
    SettingsHost* host_ = nullptr;
    core::UIHeading* uiHeading_ = nullptr;
    platform::ui::ScrollView* scrollView_ = nullptr;
    platform::scene::Node* content_ = nullptr;
    core::UIButton* backButton_ = nullptr;
    platform::scene::Node* footer_ = nullptr;
    platform::ui::Label* footerLabel_ = nullptr;
    std::vector<CreditsItem*> creditsItemList_;
    CreditsImageItem* topItem_ = nullptr;
    CreditsImageItem* bottomItem_ = nullptr;
};

}  // namespace players
