/*
 * Declares the medal award screen, which keeps pointers to the nodes it builds and a reference to
 * the current medal's sprite. Create fills those pointers, and the accessors dereference them
 * unchecked, so a screen is usable only when it comes from Create.
 */
#pragma once

#include <functional>

#include "collection/AwardPanel.h"
#include "core/data/TitleData.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"

namespace platform::ui {
class Image;
class Label;
}  // namespace platform::ui

namespace collection {

// The medal award: the new medal, its name on a plate and the award message.
class TitleAcquired : public platform::scene::Component {
public:
    static constexpr float MedalSize = AwardPanel::PictureSize;

    struct Host {
        std::function<void()> hideTitleAcquired;
    };

    static TitleAcquired& Create(platform::scene::Node& parent);

    // Filled in by the owner. The OK button only calls it and does not hide the screen itself.
    Host host;

    void Init();
    void ResetLocalize();
    // Releases the previous medal's picture and loads this one's.
    void Reset(const core::TitleData& title);
    void Show(std::function<void()> callback);
    void Hide(std::function<void()> callback, bool soon = false);

    platform::ui::Image& Title() const { return *title_; }
    platform::ui::Label& Label() const { return *parts_.label; }
    const AwardPanel::NameBox& Name() const { return name_; }
    core::UIButton& OkButton() const { return *parts_.okButton; }
    const AwardPanel::Parts& Parts() const { return parts_; }
    // Null before the first Reset and after one whose picture failed to load.
    const platform::render::SpriteRef& TitleSprite() const { return titleSprite_; }

    std::unique_ptr<platform::scene::Component> Clone() const override { return nullptr; }

private:
    AwardPanel::Parts parts_;
    AwardPanel::NameBox name_;
    platform::ui::Image* title_ = nullptr;
    platform::render::SpriteRef titleSprite_;
};

}  // namespace collection
