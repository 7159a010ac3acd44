#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/Result.h"
#include "platform/render/Sprite.h"

namespace platform::assets {
class AssetStore;
}

namespace platform::render {

// Pictures shared by asset key. Every screen that shows "UI/Panel.png" gets sprites of one
// texture, read once; the texture is released when the last sprite handed out for it is let
// go, and the next load reads it again. The cache itself holds nothing alive. Keys are per
// asset root, so a changed root never serves a picture of the old one. Main thread only.
class SpriteCache {
public:
    // The app's cache over AssetStore::Shared().
    static SpriteCache& Shared();

    // All frames of the picture in sidecar order (see SpriteSheet).
    Result<std::vector<SpriteRef>> LoadSheet(const assets::AssetStore& store, std::string_view key);
    Result<std::vector<SpriteRef>> LoadSheet(std::string_view key);
    // The picture's first frame (the whole picture when it has no sidecar).
    Result<SpriteRef> Load(const assets::AssetStore& store, std::string_view key);
    Result<SpriteRef> Load(std::string_view key);

    // Loads the pictures ahead of the frames that show them (the next album page, a screen behind
    // its transition) and keeps them in the cache while the returned handle lives: each is read
    // and decoded on a worker, then filed here and handed to Renderer::UploadAhead. What is
    // loaded already is held and handed to Renderer::UploadAhead too (which decodes it on a
    // worker first when its pixels still wait for their first use); a Load that comes before a
    // picture is filed reads it itself.
    // Pictures that fail to load, and pictures other than PNG (which only the main thread may
    // decode), are left to the Load that shows them.
    using Held = std::shared_ptr<const void>;
    Held Prefetch(const assets::AssetStore& store, std::vector<std::string> keys);
    Held Prefetch(std::vector<std::string> keys);

    // How many sprites handed out for the picture are still held; 0 once it is released.
    long UseCount(const assets::AssetStore& store, std::string_view key) const;
    long UseCount(std::string_view key) const;

private:
    // One loaded picture. Sprites handed out share ownership of it, so it (and its texture)
    // lives exactly as long as one of them is held.
    struct Sheet {
        std::vector<SpriteRef> sprites;
    };

    static std::string CacheKey(const assets::AssetStore& store, std::string_view key);
    void DropReleased();

    std::unordered_map<std::string, std::weak_ptr<const Sheet>> sheets_;
    // Gone with the cache, so that a worker's picture coming back late finds no cache to fill.
    std::shared_ptr<SpriteCache*> self_ = std::make_shared<SpriteCache*>(this);
};

}  // namespace platform::render
