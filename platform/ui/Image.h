#pragma once

#include "platform/render/Sprite.h"
#include "platform/scene/Copyable.h"
#include "platform/ui/Graphic.h"

namespace platform::ui {

// A sprite stretched over its node's rect, tinted by `color` and drawn through its material's
// effect. Without a sprite it fills the rect with the colour. The override sprite, when set,
// is shown in place of the sprite (frame animation, dialog thumbnails). The image holds its
// sprites (and so their textures) until it is given others.
class Image : public scene::Copyable<Image, Graphic> {
public:
    bool preserveAspect = false;

    const render::SpriteRef& GetSprite() const { return sprite_; }
    void SetSprite(render::SpriteRef sprite) { sprite_ = std::move(sprite); }
    const render::SpriteRef& GetOverrideSprite() const { return overrideSprite_; }
    void SetOverrideSprite(render::SpriteRef sprite) { overrideSprite_ = std::move(sprite); }
    // The sprite drawn: the override when set, else the sprite.
    const render::SpriteRef& ActiveSprite() const { return overrideSprite_ ? overrideSprite_ : sprite_; }

    // Sizes the node to the active sprite's pixel size (one canvas unit per pixel at the
    // reference 100 pixels per unit).
    void SetNativeSize();

    void Draw(DrawContext& context) override;

private:
    render::SpriteRef sprite_;
    render::SpriteRef overrideSprite_;
};

}  // namespace platform::ui
