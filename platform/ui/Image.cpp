#include "platform/ui/Image.h"

#include "platform/scene/Node.h"

namespace platform::ui {

void Image::SetNativeSize() {
    const render::SpriteRef& sprite = ActiveSprite();
    if (!sprite) return;
    const float unitsPerPixel = 100.0f / (sprite->PixelsPerUnit() > 0 ? sprite->PixelsPerUnit() : 100.0f);
    GetNode().Rect().sizeDelta = {sprite->Rect().width * unitsPerPixel, sprite->Rect().height * unitsPerPixel};
}

void Image::Draw(DrawContext& context) {
    Rect rect = GetNode().Rect().LocalRect();
    const render::SpriteRef& sprite = ActiveSprite();
    const render::Material* material = GetMaterial().get();
    if (!sprite) {
        context.DrawTexture(rect, nullptr, 0, 0, 0, 0, color, material);
        return;
    }
    if (preserveAspect && sprite->Rect().width > 0 && sprite->Rect().height > 0 && rect.height > 0) {
        const float aspect = sprite->Rect().width / sprite->Rect().height;
        const Vec2 center = rect.Center();
        if (rect.width / rect.height > aspect) rect.width = rect.height * aspect;
        else rect.height = rect.width / aspect;
        rect.x = center.x - rect.width * 0.5f;
        rect.y = center.y - rect.height * 0.5f;
    }
    context.DrawSprite(rect, *sprite, color, material);
}

}  // namespace platform::ui
