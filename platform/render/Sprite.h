#pragma once

#include <memory>
#include <string>

#include "platform/render/Texture.h"

namespace platform::render {

// Nine-slice border of a sprite, in texture pixels from each edge of its frame.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool IsZero() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
    bool operator==(const SpriteBorder&) const = default;
};

// A picture on part of a texture: its rectangle in texture pixels with y growing upwards from the
// texture's bottom edge (the sheet convention), and its pivot as a fraction of that rectangle
// (0, 0 = lower-left). The border, in texture pixels from each edge of the frame, is what a sliced
// image keeps unstretched (rounded corners); a sprite without one has all four at 0. Sprites are
// immutable and shared; a sprite keeps its texture alive.
class Sprite {
public:
    struct Frame {
        float x = 0, y = 0, width = 0, height = 0;
    };
    using Border = SpriteBorder;

    static std::shared_ptr<const Sprite> Create(TextureRef texture, Frame frame, float pivotX = 0.5f,
                                                float pivotY = 0.5f, std::string name = {},
                                                float pixelsPerUnit = 100.0f, Border border = {});
    // The whole texture with its pivot at the lower-left corner.
    static std::shared_ptr<const Sprite> FromTexture(TextureRef texture, float pixelsPerUnit = 100.0f);

    const TextureRef& GetTexture() const { return texture_; }
    const Frame& Rect() const { return frame_; }
    const Border& GetBorder() const { return border_; }
    float PivotX() const { return pivotX_; }
    float PivotY() const { return pivotY_; }
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    const std::string& Name() const { return name_; }

    // Texture coordinates of the frame for drawing (0..1, v grows downwards as rows are stored).
    float U0() const;
    float U1() const;
    float VTop() const;
    float VBottom() const;

private:
    Sprite(TextureRef texture, Frame frame, float pivotX, float pivotY, std::string name, float ppu, Border border)
        : texture_(std::move(texture)),
          frame_(frame),
          border_(border),
          pivotX_(pivotX),
          pivotY_(pivotY),
          pixelsPerUnit_(ppu),
          name_(std::move(name)) {}

    TextureRef texture_;
    Frame frame_;
    Border border_;
    float pivotX_;
    float pivotY_;
    float pixelsPerUnit_;
    std::string name_;
};

using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace platform::render
