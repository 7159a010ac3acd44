#pragma once

#include <functional>
#include <string_view>

#include "collection/AwardPanel.h"
#include "core/data/StampData.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"

namespace platform::ui {
class Image;
class Label;
}  // namespace platform::ui

namespace collection {

// The sticker award: the new sticker on a golden shine and the award message.
class StampAcquired : public platform::scene::Component {
public:
    static constexpr float ShadowSize = 230.0f;
    // Sticker sheets are drawn at 320 pixels a frame; the dialog shows a frame at 120 units.
    static constexpr float StampUnits = 120.0f;
    static constexpr float StampPixels = 320.0f;

    struct Host {
        std::function<void()> hideStampAcquired;
    };

    static StampAcquired& Create(platform::scene::Node& parent);
    // The message label of a sticker; empty for a collection that has none.
    static std::string_view MessageLabel(const core::StampData& stamp);

    Host host;

    void Init();
    void ResetLocalize();
    void Reset(const core::StampData& stamp);
    void Show(std::function<void()> callback);
    void Hide(std::function<void()> callback, bool soon = false);

    platform::scene::Node& Dialog() const { return *parts_.dialog; }
    platform::scene::Node& Shadow() const { return *shadow_; }
    platform::ui::Image& Stamp() const { return *stamp_; }
    platform::ui::Label& Label() const { return *parts_.label; }
    core::UIButton& OkButton() const { return *parts_.okButton; }
    const AwardPanel::Parts& Parts() const { return parts_; }

    std::unique_ptr<platform::scene::Component> Clone() const override { return nullptr; }

private:
    AwardPanel::Parts parts_;
    platform::scene::Node* shadow_ = nullptr;
    platform::ui::Image* stamp_ = nullptr;
    platform::render::SpriteRef stampSprite_;
};

}  // namespace collection
