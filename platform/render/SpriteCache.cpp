#include "platform/render/SpriteCache.h"

#include <deque>
#include <functional>
#include <optional>

#include "platform/assets/AssetStore.h"
#include "platform/base/MainThread.h"
#include "platform/base/ThreadPool.h"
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

SpriteCache::Held SpriteCache::Prefetch(const assets::AssetStore& store, std::vector<std::string> keys) {
    struct Sheets {
        std::vector<std::shared_ptr<const Sheet>> held;
    };
    auto sheets = std::make_shared<Sheets>();
    std::vector<std::string> missing;
    for (std::string& key : keys) {
        auto it = sheets_.find(CacheKey(store, key));
        if (std::shared_ptr<const Sheet> live = it != sheets_.end() ? it->second.lock() : nullptr)
            sheets->held.push_back(std::move(live));
        else
            missing.push_back(std::move(key));
    }
    if (missing.empty()) return sheets;
    // Files are read on the worker; SDL's picture decoding shares its pixel formats between
    // threads unguarded, so the pictures are decoded here, one a frame, that no frame carries
    // more than one.
    struct File {
        std::string key;
        std::string cacheKey;
        std::vector<uint8_t> bytes;
        std::optional<std::string> sidecar;
    };
    using Files = std::deque<File>;
    // The step runs from a copy, so that the last one may clear the chain it belongs to.
    static constexpr auto Next = [](const std::shared_ptr<std::function<void()>>& step) {
        MainThread::Post([step] {
            if (const std::function<void()> run = *step) run();
        });
    };
    ThreadPool::Shared().Submit([store, missing = std::move(missing), weakSheets = std::weak_ptr<Sheets>(sheets),
                                 weakCache = std::weak_ptr<SpriteCache*>(self_)] {
        auto files = std::make_shared<Files>();
        for (const std::string& key : missing) {
            Result<std::vector<uint8_t>> bytes = store.ReadBytes(key);
            if (!bytes) continue;
            File& file = files->emplace_back(File{key, CacheKey(store, key), std::move(bytes).value(), std::nullopt});
            if (const std::string sidecar = SpriteSheet::SidecarKey(key); store.Exists(sidecar)) {
                Result<std::string> text = store.ReadText(sidecar);
                if (!text) {
                    files->pop_back();  // left to the Load that shows it to report
                    continue;
                }
                file.sidecar = std::move(text).value();
            }
        }
        auto decodeNext = std::make_shared<std::function<void()>>();
        *decodeNext = [files, weakSheets, weakCache, decodeNext] {
            const std::shared_ptr<Sheets> holder = weakSheets.lock();
            const std::shared_ptr<SpriteCache*> cache = weakCache.lock();
            if (!holder || !cache || files->empty()) {
                // Nothing left to make or keep: the chain lets go of itself.
                *decodeNext = nullptr;
                return;
            }
            const File file = std::move(files->front());
            files->pop_front();
            auto& cached = (*cache)->sheets_;
            const auto found = cached.find(file.cacheKey);
            // A Load that came first keeps its picture; two copies of one picture never live.
            std::shared_ptr<const Sheet> live = found != cached.end() ? found->second.lock() : nullptr;
            if (!live) {
                if (Result<std::vector<SpriteRef>> sprites = SpriteSheet::Decode(file.key, file.bytes, file.sidecar)) {
                    (*cache)->DropReleased();
                    auto made = std::make_shared<Sheet>();
                    made->sprites = std::move(sprites).value();
                    live = made;
                    cached[file.cacheKey] = live;
                }
            }
            if (live) holder->held.push_back(std::move(live));
            Next(decodeNext);
        };
        Next(decodeNext);
    });
    return sheets;
}

SpriteCache::Held SpriteCache::Prefetch(std::vector<std::string> keys) {
    return Prefetch(assets::AssetStore::Shared(), std::move(keys));
}

long SpriteCache::UseCount(const assets::AssetStore& store, std::string_view key) const {
    auto it = sheets_.find(CacheKey(store, key));
    return it == sheets_.end() ? 0 : it->second.use_count();
}

long SpriteCache::UseCount(std::string_view key) const { return UseCount(assets::AssetStore::Shared(), key); }

}  // namespace platform::render
