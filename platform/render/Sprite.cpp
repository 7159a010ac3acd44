/*
 * Builds sprites and derives their texture coordinates. Both factories return null for a null
 * texture, so the coordinate methods use the texture without checking it.
 */
#include "platform/render/Sprite.h"

namespace platform::render {

std::shared_ptr<const Sprite> Sprite::Create(TextureRef texture, Frame frame, float pivotX, float pivotY,
                                             std::string name, float pixelsPerUnit, Border border) {
    if (!texture) return nullptr;
    // The constructor is private, which rules out std::make_shared.
    return std::shared_ptr<const Sprite>(
        new Sprite(std::move(texture), frame, pivotX, pivotY, std::move(name), pixelsPerUnit, border));
}

std::shared_ptr<const Sprite> Sprite::FromTexture(TextureRef texture, float pixelsPerUnit) {
    if (!texture) return nullptr;
    Frame whole{0, 0, float(texture->Width()), float(texture->Height())};
    return Create(std::move(texture), whole, 0.0f, 0.0f, {}, pixelsPerUnit);
}

float Sprite::U0() const { return frame_.x / float(texture_->Width()); }
float Sprite::U1() const { return (frame_.x + frame_.width) / float(texture_->Width()); }
// Flips the upward y axis: on a texture 512 high, a frame with y 320 and height 192 runs from v 0
// to 0.375.
float Sprite::VTop() const { return 1.0f - (frame_.y + frame_.height) / float(texture_->Height()); }
float Sprite::VBottom() const { return 1.0f - frame_.y / float(texture_->Height()); }

}  // namespace platform::render
