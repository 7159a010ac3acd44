/*
 * Turns the active sprite, the node's rect and the fill settings into quads or a fan, then draws
 * them in the image's colour. Mesh chooses the geometry, and Draw hands it the current transform
 * so that slice edges can meet whole pixels. HidesScreen answers without building a mesh.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/scene/Node.h"

namespace platform::ui {

namespace {

// The largest rect of the sprite's proportions centred in `rect`.
Rect FitAspect(Rect rect, const render::Sprite& sprite) {
    // Keeps the divisions below from meeting a zero height or aspect; the rect is then used
    // unchanged.
    if (sprite.Rect().width <= 0 || sprite.Rect().height <= 0 || rect.height <= 0) return rect;
    const float aspect = sprite.Rect().width / sprite.Rect().height;
    const Vec2 center = rect.Center();
    // In a 200 by 100 rect, a square sprite gets 100 by 100 and a 4:1 sprite gets 200 by 50.
    if (rect.width / rect.height > aspect) rect.width = rect.height * aspect;
    else rect.height = rect.width / aspect;
    rect.x = center.x - rect.width * 0.5f;
    rect.y = center.y - rect.height * 0.5f;
    return rect;
}

}  // namespace

float Image::UnitsPerPixel() const {
    const render::SpriteRef& sprite = ActiveSprite();
    // A sprite of 200 pixels per unit gives 0.5; no sprite, or a value not above zero, gives 1.
    return 100.0f / (sprite && sprite->PixelsPerUnit() > 0 ? sprite->PixelsPerUnit() : 100.0f);
}

void Image::SetNativeSize() {
    const render::SpriteRef& sprite = ActiveSprite();
    if (!sprite) return;
    const float unitsPerPixel = UnitsPerPixel();
    GetNode().Rect().sizeDelta = {sprite->Rect().width * unitsPerPixel, sprite->Rect().height * unitsPerPixel};
}

ImageMesh Image::Mesh(const Affine2* toPixels) const {
    Rect rect = GetNode().Rect().LocalRect();
    const render::Sprite* sprite = ActiveSprite().get();
    if (sprite != nullptr && preserveAspect && type != ImageType::Sliced) rect = FitAspect(rect, *sprite);
    switch (type) {
        case ImageType::Sliced:
            // Without a sprite there are no borders to slice by, so the plain quad below is used.
            if (sprite != nullptr) return ImageMesh::Sliced(rect, *sprite, UnitsPerPixel(), toPixels);
            break;
        case ImageType::Filled:
            return ImageMesh::Filled(rect, sprite, fillMethod, fillOrigin, fillAmount, fillClockwise, UnitsPerPixel(),
                                     toPixels);
        case ImageType::Simple: break;
    }
    return ImageMesh::Simple(rect, sprite);
}

void Image::Draw(DrawContext& context) {
    const render::SpriteRef& sprite = ActiveSprite();
    const render::TextureRef noTexture;
    const render::TextureRef& texture = sprite ? sprite->GetTexture() : noTexture;
    const render::Material* material = GetMaterial().get();
    const ImageMesh mesh = Mesh(&context.LocalToScreen());
    // Each piece goes to the renderer as its own axis-aligned quad, which it draws fastest.
    for (const ImageMesh::Quad& quad : mesh.quads)
        context.DrawTexture(quad.rect, texture, quad.u0, quad.vTop, quad.u1, quad.vBottom, color, material);
    // Only a radial fill makes a fan, and it then has no quads; a fill amount of zero leaves both
    // empty.
    if (mesh.fan.size() >= 3) context.DrawFan(texture, mesh.fan, color);
}

bool Image::HidesScreen(const Affine2& toScreen, float alpha, Vec2 screen) const {
    // A plain opaque picture or fill, unturned and untinted by an effect, in full alpha.
    const render::Sprite* sprite = ActiveSprite().get();
    // Fitting to the sprite's proportions may leave part of the rect bare, so it rules the image
    // out.
    if (GetMaterial() || type != ImageType::Simple || (sprite && preserveAspect)) return false;
    if (Color::To255(color.a * alpha) != 255 || toScreen.b != 0 || toScreen.c != 0) return false;
    const Rect rect = GetNode().Rect().LocalRect();
    // Two opposite corners bound the rect only because turned transforms were rejected above; a
    // flipped axis may swap them, hence min and max below.
    const Vec2 a = toScreen.Apply(rect.Min()), b = toScreen.Apply(rect.Max());
    if (!(std::min(a.x, b.x) <= 0 && std::min(a.y, b.y) <= 0 && std::max(a.x, b.x) >= screen.x &&
          std::max(a.y, b.y) >= screen.y))
        return false;
    // Last: asking whether a picture is opaque decodes it, if it was not yet.
    return !sprite || sprite->GetTexture()->Opaque();
}

}  // namespace platform::ui
