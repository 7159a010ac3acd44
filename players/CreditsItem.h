#pragma once

#include <functional>

#include "core/ui/UtilAssets.h"
#include "platform/scene/Component.h"

namespace core {
class UITray;
}

namespace platform::ui {
class Image;
class Label;
}  // namespace platform::ui

namespace players {

// One credits section: its title on the tray tab, the names one per line, and two small
// pictures at its corners.
class CreditsItem : public platform::scene::Component {
public:
    static constexpr float Width = 620.0f;

    static CreditsItem& Create(platform::scene::Node& parent, int index);

    // Section `index` (0-based) with its names; returns the tray's height.
    float Init(int index, int nameCount);
    void SetAnchoredPosition(float x, float y);
    void Reset();
    void Show(std::function<void()> action = {});

    core::UITray& Tray() const { return *uiTray_; }
    platform::ui::Label& Names() const { return *nameLabel_; }

private:
    core::UITray* uiTray_ = nullptr;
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

}  // namespace players
