#include "platform/render/Font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/assets/AssetStore.h"
#include "platform/base/Log.h"

namespace platform::render {

namespace {

bool EnsureTtf() {
    static const bool ready = TTF_WasInit() > 0 || TTF_Init() == 0;
    return ready;
}

// Faces stay shared while anyone holds them; the cache itself does not keep them alive.
std::map<std::pair<std::string, int>, std::weak_ptr<Font>>& FaceCache() {
    static std::map<std::pair<std::string, int>, std::weak_ptr<Font>> cache;
    return cache;
}

constexpr const char* SystemFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace

Result<std::shared_ptr<Font>> Font::Load(const assets::AssetStore& store, std::string_view key,
                                         int faceIndex) {
    Result<std::filesystem::path> path = store.ResolvePath(key);
    if (!path) return Error{path.error()};
    return LoadFile(*path, faceIndex);
}

Result<std::shared_ptr<Font>> Font::LoadFile(const std::filesystem::path& path, int faceIndex) {
    if (!EnsureTtf()) return Error{std::string("cannot start SDL2_ttf: ") + TTF_GetError()};
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    if (error) canonical = path;
    auto key = std::make_pair(canonical.string(), faceIndex);
    auto& cache = FaceCache();
    if (auto it = cache.find(key); it != cache.end())
        if (std::shared_ptr<Font> existing = it->second.lock()) return existing;

    std::shared_ptr<Font> font(new Font(canonical, faceIndex));
    // Opening once checks that the file is a font before anyone holds it.
    if (!font->AtSize(16))
        return Error{path.string() + ": cannot open font: " + TTF_GetError()};
    cache[key] = font;
    return font;
}

Result<std::shared_ptr<Font>> Font::System() { return LoadFile(SystemFontPath); }

Font::~Font() {
    for (auto& [size, handle] : sizes_) TTF_CloseFont(handle);
}

TTF_Font* Font::AtSize(int pixelSize) const {
    pixelSize = std::clamp(pixelSize, 1, 512);
    if (auto it = sizes_.find(pixelSize); it != sizes_.end()) return it->second;
    TTF_Font* handle = TTF_OpenFontIndex(path_.c_str(), pixelSize, faceIndex_);
    if (!handle) {
        Log::Error(path_.string() + ": cannot open font at size " + std::to_string(pixelSize) + ": " +
                   TTF_GetError());
        return nullptr;
    }
    sizes_[pixelSize] = handle;
    return handle;
}

bool Font::HasGlyph(char32_t codepoint) const {
    TTF_Font* handle = AtSize(16);
    return handle && TTF_GlyphIsProvided32(handle, static_cast<Uint32>(codepoint)) != 0;
}

}  // namespace platform::render
