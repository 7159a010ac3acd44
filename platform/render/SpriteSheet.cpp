/*
 * Cuts a picture into sprites, guided by an optional JSON sidecar. Load puts off decoding the
 * pixels until they are used while Decode does it at once, and both then meet in Frames. Frames
 * makes one sprite of the whole picture when there is no sidecar and otherwise passes the text to
 * Parse, putting the picture's or sidecar's key in front of any error. Parse stops at the first
 * bad entry, so a caller gets the full list or an error. SortReadingOrder stands apart from
 * loading and reorders sprites already made.
 */
#include "platform/render/SpriteSheet.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "platform/assets/AssetStore.h"
#include "platform/base/Log.h"

namespace platform::render {

namespace {

Result<Sprite::Border> ParseBorder(const nlohmann::json& entry, const Sprite::Frame& frame) {
    auto it = entry.find("border");
    if (it == entry.end()) return Sprite::Border{};
    const auto valid = [](const nlohmann::json& v) { return v.is_number() && v.get<double>() >= 0.0; };
    // The array and its size are checked before the elements are indexed below.
    if (!it->is_array() || it->size() != 4 || !std::all_of(it->begin(), it->end(), valid))
        return Error{"\"border\" is not four numbers [left, bottom, right, top] of 0 or more"};
    const Sprite::Border border{(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                                (*it)[3].get<float>()};
    // Opposite edges may meet but not overlap: a frame 64 wide takes left 32 with right 32, but
    // not left 32 with right 33.
    if (border.left + border.right > frame.width || border.bottom + border.top > frame.height)
        return Error{"\"border\" is wider or taller than the sprite"};
    return border;
}

}  // namespace

std::string SpriteSheet::SidecarKey(std::string_view pictureKey) { return std::string(pictureKey) + ".sprites.json"; }

Result<std::vector<SpriteRef>> SpriteSheet::Load(const assets::AssetStore& store, std::string_view key) {
    std::vector<uint8_t> bytes = TRY(store.ReadBytes(key));
    const std::string sidecar = SidecarKey(key);
    std::optional<std::string> text;
    // Only a missing sidecar means one whole frame; one that exists but fails to read is an error.
    if (store.Exists(sidecar)) {
        text = TRY(store.ReadText(sidecar));
    }
    // Pictures are loaded with the screens that show them, most long before they are first drawn.
    return Frames(key, Texture::DecodeOnUse(std::move(bytes), std::string(key)), text);
}

Result<std::vector<SpriteRef>> SpriteSheet::Decode(std::string_view key, std::span<const uint8_t> picture,
                                                   const std::optional<std::string>& sidecarJson) {
    return Frames(key, Texture::Decode(picture), sidecarJson);
}

// Takes the texture as a Result so that a failure from either caller gets its key prefix in one
// place.
Result<std::vector<SpriteRef>> SpriteSheet::Frames(std::string_view key, Result<TextureRef> texture,
                                                   const std::optional<std::string>& sidecarJson) {
    if (!texture) return Error{std::string(key) + ": " + texture.error()};
    if (!sidecarJson) {
        // The pivot here is the centre, unlike Sprite::FromTexture, which puts it at the
        // lower-left corner.
        Sprite::Frame whole{0, 0, float((*texture)->Width()), float((*texture)->Height())};
        return std::vector<SpriteRef>{Sprite::Create(*texture, whole, 0.5f, 0.5f, std::string(key))};
    }
    Result<std::vector<SpriteRef>> sprites = Parse(*texture, *sidecarJson);
    if (!sprites) return Error{SidecarKey(key) + ": " + sprites.error()};
    return sprites;
}

Result<std::vector<SpriteRef>> SpriteSheet::Parse(const TextureRef& texture, std::string_view sidecarJson) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(sidecarJson, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return Error{"sprite list is not a JSON object"};
    auto list = doc.find("sprites");
    if (list == doc.end() || !list->is_array()) return Error{"sprite list has no \"sprites\" array"};
    // A value of the wrong type counts as missing: a "pivotX" given as a string quietly becomes
    // the fallback.
    const auto number = [](const nlohmann::json& object, const char* name, float fallback) -> float {
        auto it = object.find(name);
        return it != object.end() && it->is_number() ? it->get<float>() : fallback;
    };
    const float ppu = number(doc, "pixelsPerUnit", 100.0f);
    std::vector<SpriteRef> sprites;
    sprites.reserve(list->size());
    const float tw = float(texture->Width()), th = float(texture->Height());
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& entry = (*list)[i];
        if (!entry.is_object()) return Error{"sprite " + std::to_string(i) + " is not an object"};
        // The rectangle has no defaults; after this check the fallback zeros passed below are not
        // used.
        for (const char* field : {"x", "y", "width", "height"})
            if (!entry.contains(field) || !entry[field].is_number())
                return Error{"sprite " + std::to_string(i) + " lacks \"" + field + "\""};
        Sprite::Frame frame{number(entry, "x", 0), number(entry, "y", 0), number(entry, "width", 0),
                            number(entry, "height", 0)};
        // Touching the far edge is allowed: in a picture 640 wide, x 320 with width 320 fits and
        // width 321 does not.
        if (frame.width <= 0 || frame.height <= 0 || frame.x < 0 || frame.y < 0 || frame.x + frame.width > tw ||
            frame.y + frame.height > th)
            return Error{"sprite " + std::to_string(i) + " lies outside the " + std::to_string(texture->Width()) +
                         " x " + std::to_string(texture->Height()) + " picture"};
        std::string name;
        if (auto it = entry.find("name"); it != entry.end() && it->is_string()) name = it->get<std::string>();
        Result<Sprite::Border> border = ParseBorder(entry, frame);
        if (!border) return Error{"sprite " + std::to_string(i) + ": " + border.error()};
        sprites.push_back(Sprite::Create(texture, frame, number(entry, "pivotX", 0.5f), number(entry, "pivotY", 0.5f),
                                         std::move(name), ppu, *border));
    }
    return sprites;
}

std::vector<SpriteRef> SpriteSheet::SortReadingOrder(const std::vector<SpriteRef>& sprites) {
    if (sprites.empty()) return {};
    float maxX = 0, maxY = 0;
    for (const SpriteRef& sprite : sprites) {
        maxX = std::max(maxX, sprite->Rect().x);
        maxY = std::max(maxY, sprite->Rect().y);
    }
    const float w0 = sprites.front()->Rect().width;
    // In double and range-checked before the cast: a sidecar of hair-thin frames would make
    // these quotients far too large for an integer.
    const double columns = std::floor(double(maxX) / w0) + 1;
    std::vector<SpriteRef> sorted(sprites.size());
    bool grid = true;
    for (const SpriteRef& sprite : sprites) {
        const Sprite::Frame& r = sprite->Rect();
        // In a 2 x 2 sheet of 320-pixel frames, maxX and maxY are 320 and columns is 2, so the
        // frame at (320, 0) goes to 1 + 2 * 1 = 3, the last slot.
        const double place = std::trunc(double(r.x) / r.width + columns * ((double(maxY) - r.y) / r.height));
        // Written as a negated range so that NaN, which 0 / 0 gives for a frame without width,
        // fails too. There are as many slots as frames, so when no place is out of range or taken,
        // every slot is filled. A 2 x 2 sheet lacking its top-left frame gives places 1, 2 and 3
        // for three slots and so is not a grid.
        if (!(place >= 0 && place < double(sorted.size())) || sorted[size_t(place)]) {
            grid = false;
            break;
        }
        sorted[size_t(place)] = sprite;
    }
    if (grid) return sorted;

    Log::Warning("sprite sheet is not a regular grid; frames ordered by rows instead");
    // Starts again from the input, because the broken-off loop left some slots null.
    sorted = sprites;
    std::stable_sort(sorted.begin(), sorted.end(), [](const SpriteRef& a, const SpriteRef& b) {
        // Rows are compared by top edge, not by y: a frame at y 0 with height 100 comes before one
        // at y 40 with height 50, since 100 is above 90. Frames equal in both top edge and x keep
        // their input order.
        const float ta = a->Rect().y + a->Rect().height, tb = b->Rect().y + b->Rect().height;
        if (ta != tb) return ta > tb;
        return a->Rect().x < b->Rect().x;
    });
    return sorted;
}

}  // namespace platform::render
