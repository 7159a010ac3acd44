#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/render/Sprite.h"

namespace platform::assets {
class AssetStore;
}

namespace platform::render {

// A picture cut into frames. The frames of "X.png" are listed in the sidecar "X.png.sprites.json":
//
//   { "pixelsPerUnit": 100,
//     "sprites": [ { "name": "X_0", "x": 0, "y": 320, "width": 320, "height": 320,
//                    "pivotX": 0.5, "pivotY": 0.5, "border": [24, 24, 24, 24] }, ... ] }
//
// Rectangles are in texture pixels with y growing upwards from the bottom edge; "name", the pivot
// (default 0.5, 0.5), "pixelsPerUnit" (default 100) and "border" are optional. The border is the
// nine-slice border [left, bottom, right, top] in texture pixels, each edge's pair fitting inside
// the frame. A picture without a sidecar is one frame covering the whole texture, without border.
class SpriteSheet {
public:
    // The frames in sidecar order, all sharing one texture.
    static Result<std::vector<SpriteRef>> Load(const assets::AssetStore& store, std::string_view key);
    static Result<std::vector<SpriteRef>> Parse(const TextureRef& texture, std::string_view sidecarJson);
    // The frames of a picture already read: its PNG or JPEG bytes and its sidecar's text (none:
    // one frame over the whole picture). `key` names it in the frames and in errors. Any thread
    // may decode a PNG (see Texture::Decode).
    static Result<std::vector<SpriteRef>> Decode(std::string_view key, std::span<const uint8_t> picture,
                                                 const std::optional<std::string>& sidecarJson);

    // Frames of a regular grid in reading order (top row first, each row left to right): with
    // maxX and maxY the largest left and bottom edges and w0 the first frame's width, a frame
    // (x, y, w, h) goes to x / w + (maxX / w0 + 1) * ((maxY - y) / h), truncated. A sheet that is
    // not a regular grid (indices out of range or shared) is ordered by rows from the top, then
    // by x, instead of losing frames.
    static std::vector<SpriteRef> SortReadingOrder(const std::vector<SpriteRef>& sprites);

    static std::string SidecarKey(std::string_view pictureKey);

private:
    static Result<std::vector<SpriteRef>> Frames(std::string_view key, Result<TextureRef> texture,
                                                 const std::optional<std::string>& sidecarJson);
};

}  // namespace platform::render
