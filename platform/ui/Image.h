#pragma once

#include "platform/render/Sprite.h"
#include "platform/scene/Copyable.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ImageMesh.h"

namespace platform::ui {

// A sprite over its node's rect, tinted by `color` and drawn through its material's effect.
// Without a sprite it fills the rect (or the filled part of it) with the colour. The override
// sprite, when set, is shown in place of the sprite (frame animation, dialog thumbnails). The
// image holds its sprites (and so their textures) until it is given others.
//
// `type` says how the sprite covers the rect (see ImageType): stretched, nine-sliced by the
// sprite's border (a sprite without one is stretched), or filled to `fillAmount` (gauges,
// counters). preserveAspect shrinks simple and filled images to the sprite's proportions,
// centred in the rect.
class Image : public scene::Copyable<Image, Graphic> {
public:
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    FillOrigin fillOrigin = FillOrigin::Bottom;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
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

    // What Draw draws for the node's current rect, in node space; with `toPixels` (node space to
    // the target's pixels), slice edges lie on whole pixels (see ImageMesh::Sliced).
    ImageMesh Mesh(const Affine2* toPixels = nullptr) const;

    void Draw(DrawContext& context) override;
    bool HidesScreen(const Affine2& toScreen, float alpha, Vec2 screen) const override;

private:
    // Canvas units per texture pixel of the active sprite.
    float UnitsPerPixel() const;

    render::SpriteRef sprite_;
    render::SpriteRef overrideSprite_;
};

}  // namespace platform::ui
