#include "platform/render/SpriteCache.h"

#include "platform/assets/AssetStore.h"
#include "platform/render/SpriteSheet.h"

namespace platform::render {

SpriteCache& SpriteCache::Shared() {
    static SpriteCache cache;
    return cache;
}

std::string SpriteCache::CacheKey(const assets::AssetStore& store, std::string_view key) {
    return store.Root().string() + '\n' + std::string(key);
}

void SpriteCache::DropReleased() {
    std::erase_if(sheets_, [](const auto& entry) { return entry.second.expired(); });
}

Result<std::vector<SpriteRef>> SpriteCache::LoadSheet(const assets::AssetStore& store, std::string_view key) {
    const std::string cacheKey = CacheKey(store, key);
    std::shared_ptr<const Sheet> sheet;
    if (auto it = sheets_.find(cacheKey); it != sheets_.end()) sheet = it->second.lock();
    if (!sheet) {
        Result<std::vector<SpriteRef>> loaded = SpriteSheet::Load(store, key);
        if (!loaded) return Error{loaded.error()};
        DropReleased();
        auto made = std::make_shared<Sheet>();
        made->sprites = std::move(loaded).value();
        sheet = made;
        sheets_[cacheKey] = sheet;
    }
    // Each sprite handed out shares the sheet's ownership (aliasing), so holding any one of
    // them keeps the whole picture.
    std::vector<SpriteRef> out;
    out.reserve(sheet->sprites.size());
    for (const SpriteRef& sprite : sheet->sprites) out.emplace_back(sheet, sprite.get());
    return out;
}

Result<std::vector<SpriteRef>> SpriteCache::LoadSheet(std::string_view key) {
    return LoadSheet(assets::AssetStore::Shared(), key);
}

Result<SpriteRef> SpriteCache::Load(const assets::AssetStore& store, std::string_view key) {
    Result<std::vector<SpriteRef>> sheet = LoadSheet(store, key);
    if (!sheet) return Error{sheet.error()};
    if (sheet->empty()) return Error{std::string(key) + ": the picture has no sprites"};
    return sheet->front();
}

Result<SpriteRef> SpriteCache::Load(std::string_view key) { return Load(assets::AssetStore::Shared(), key); }

long SpriteCache::UseCount(const assets::AssetStore& store, std::string_view key) const {
    auto it = sheets_.find(CacheKey(store, key));
    return it == sheets_.end() ? 0 : it->second.use_count();
}

long SpriteCache::UseCount(std::string_view key) const { return UseCount(assets::AssetStore::Shared(), key); }

}  // namespace platform::render
