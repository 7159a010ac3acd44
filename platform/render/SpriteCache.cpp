/*
 * Shares loaded pictures through a map of weak pointers, so what keeps a picture alive is a sprite
 * handed out or a prefetch handle. A load reuses a live sheet, or reads it through SpriteSheet and
 * files it. Prefetch does the reading and decoding on workers but posts back to the main thread to
 * file the result, because the map has no lock.
 */
#include "platform/render/SpriteCache.h"

#include <optional>

#include "platform/assets/AssetStore.h"
#include "platform/base/MainThread.h"
#include "platform/base/ThreadPool.h"
#include "platform/render/PngReader.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteSheet.h"

namespace platform::render {

SpriteCache& SpriteCache::Shared() {
    static SpriteCache cache;
    return cache;
}

// The newline keeps root and key apart; without it, root "ab" with key "c" and root "a" with key
// "bc" would share an entry.
std::string SpriteCache::CacheKey(const assets::AssetStore& store, std::string_view key) {
    return store.Root().string() + '\n' + std::string(key);
}

// Runs just before a new sheet is filed, so expired entries can stay in the map until then and a
// lookup has to lock what it finds.
void SpriteCache::DropReleased() {
    std::erase_if(sheets_, [](const auto& entry) { return entry.second.expired(); });
}

Result<std::vector<SpriteRef>> SpriteCache::LoadSheet(const assets::AssetStore& store, std::string_view key) {
    const std::string cacheKey = CacheKey(store, key);
    std::shared_ptr<const Sheet> sheet;
    if (auto it = sheets_.find(cacheKey); it != sheets_.end()) sheet = it->second.lock();
    if (!sheet) {
        // A failed load returns here with the map untouched, so the failure is not remembered and
        // the next call reads again.
        std::vector<SpriteRef> loaded = TRY(SpriteSheet::Load(store, key));
        DropReleased();
        auto made = std::make_shared<Sheet>();
        made->sprites = std::move(loaded);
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
    const std::vector<SpriteRef> sheet = TRY(LoadSheet(store, key));
    // A sidecar with an empty "sprites" array loads without error, and front() on an empty vector
    // is undefined.
    if (sheet.empty()) return Error{std::string(key) + ": the picture has no sprites"};
    return sheet.front();
}

Result<SpriteRef> SpriteCache::Load(std::string_view key) { return Load(assets::AssetStore::Shared(), key); }

SpriteCache::Held SpriteCache::Prefetch(const assets::AssetStore& store, std::vector<std::string> keys) {
    // What the returned handle owns. The jobs refer to it weakly, so letting go of the handle
    // releases the sheets and makes unfinished jobs give up.
    struct Sheets {
        std::vector<std::shared_ptr<const Sheet>> held;
    };
    auto sheets = std::make_shared<Sheets>();
    for (std::string& key : keys) {
        // Built first, because the key itself is moved into the job below.
        const std::string cacheKey = CacheKey(store, key);
        auto it = sheets_.find(cacheKey);
        if (std::shared_ptr<const Sheet> live = it != sheets_.end() ? it->second.lock() : nullptr) {
            // Loaded by a screen being built, it may not be decoded or uploaded yet.
            if (!live->sprites.empty()) Renderer::UploadAhead(live->sprites.front()->GetTexture());
            sheets->held.push_back(std::move(live));
            continue;
        }
        // Each picture is read and decoded on a worker of its own; this thread only files the
        // result and asks for its upload.
        ThreadPool::Shared().Submit([store, key = std::move(key), cacheKey, weakSheets = std::weak_ptr<Sheets>(sheets),
                                     weakCache = std::weak_ptr<SpriteCache*>(self_)] {
            // The handle was dropped before this job began, so the read and decode are skipped.
            if (weakSheets.expired()) return;
            Result<std::vector<uint8_t>> bytes = store.ReadBytes(key);
            if (!bytes || !PngReader::IsPng(*bytes)) return;
            std::optional<std::string> sidecar;
            if (const std::string sidecarKey = SpriteSheet::SidecarKey(key); store.Exists(sidecarKey)) {
                Result<std::string> text = store.ReadText(sidecarKey);
                // A sidecar that exists but cannot be read ends the job; going on without it would
                // file the picture as one whole frame.
                if (!text) return;
                sidecar = std::move(text).value();
            }
            Result<std::vector<SpriteRef>> sprites = SpriteSheet::Decode(key, *bytes, sidecar);
            if (!sprites) return;
            auto made = std::make_shared<Sheet>();
            made->sprites = std::move(sprites).value();
            MainThread::Post([made = std::shared_ptr<const Sheet>(std::move(made)), cacheKey, weakSheets, weakCache] {
                const std::shared_ptr<Sheets> holder = weakSheets.lock();
                const std::shared_ptr<SpriteCache*> cache = weakCache.lock();
                // Without the holder nothing would keep the new sheet alive, and without the cache
                // there is no map to file it in.
                if (!holder || !cache) return;
                auto& cached = (*cache)->sheets_;
                // Looked up afresh, since the map may have changed while the worker ran. If a key
                // was listed twice, the second job to arrive finds the first one's sheet here and
                // holds that.
                const auto found = cached.find(cacheKey);
                // A Load that came first keeps its picture; two copies of one picture never live.
                std::shared_ptr<const Sheet> live = found != cached.end() ? found->second.lock() : nullptr;
                if (!live) {
                    (*cache)->DropReleased();
                    cached[cacheKey] = made;
                    live = made;
                    if (!made->sprites.empty()) Renderer::UploadAhead(made->sprites.front()->GetTexture());
                }
                holder->held.push_back(std::move(live));
            });
        });
    }
    // Returned at once, perhaps before any picture has arrived; the posted callbacks fill it
    // later, on the same thread as the loop above.
    return sheets;
}

SpriteCache::Held SpriteCache::Prefetch(std::vector<std::string> keys) {
    return Prefetch(assets::AssetStore::Shared(), std::move(keys));
}

// Counts owners of the sheet, so a live prefetch handle adds to the sprites: three frames from one
// LoadSheet call give 3, and a handle holding the same picture makes it 4.
long SpriteCache::UseCount(const assets::AssetStore& store, std::string_view key) const {
    auto it = sheets_.find(CacheKey(store, key));
    return it == sheets_.end() ? 0 : it->second.use_count();
}

long SpriteCache::UseCount(std::string_view key) const { return UseCount(assets::AssetStore::Shared(), key); }

}  // namespace platform::render
