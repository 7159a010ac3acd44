#pragma once

#include <functional>
#include <vector>

#include "core/UtilAssets.h"
#include "platform/scene/Component.h"

class UIButton;
class UIHeading;
class UITray;

namespace platform::ui {
class Image;
class Label;
class ScrollView;
}  // namespace platform::ui

namespace players {

class SettingsHost;

// One credits section: its title on the tray tab, the names one per line, and two small
// pictures at its corners.
class CreditsItem : public platform::scene::Component {
public:
    static CreditsItem& Create(platform::scene::Node& parent, int index);

    // Section `index` (0-based) with its names; returns the tray's height.
    float Init(int index, int nameCount);
    void SetAnchoredPosition(float x, float y);
    void Reset();
    void Show(std::function<void()> action = {});

    UITray& Tray() const { return *uiTray_; }
    platform::ui::Label& Names() const { return *nameLabel_; }

private:
    UITray* uiTray_ = nullptr;
    platform::ui::Image* top_ = nullptr;
    platform::ui::Image* bottom_ = nullptr;
    platform::ui::Label* nameLabel_ = nullptr;
    Util::SpriteHolder topSprite_;
    Util::SpriteHolder bottomSprite_;
};

// A completion picture above or below the credits.
class CreditsImageItem : public platform::scene::Component {
public:
    static CreditsImageItem& Create(platform::scene::Node& parent, const char* name);

    // Returns its height.
    float Init(int id, bool isTop);
    void SetAnchoredPosition(float x, float y);
    void Reset();
    void Show(std::function<void()> action, float duration);

private:
    platform::ui::Image* image_ = nullptr;
    Util::SpriteHolder sprite_;
};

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
    UIButton& BackButton() const { return *backButton_; }

private:
    SettingsHost* host_ = nullptr;
    UIHeading* uiHeading_ = nullptr;
    platform::ui::ScrollView* scrollView_ = nullptr;
    platform::scene::Node* content_ = nullptr;
    UIButton* backButton_ = nullptr;
    platform::scene::Node* footer_ = nullptr;
    platform::ui::Label* footerLabel_ = nullptr;
    std::vector<CreditsItem*> creditsItemList_;
    CreditsImageItem* topItem_ = nullptr;
    CreditsImageItem* bottomItem_ = nullptr;
};

}  // namespace players
