/*
 * Keeps SDL textures for the pictures drawn and accounts for the copies made of them. Upload finds
 * or creates the SDL texture and marks it stale when the pixels are newer; Current then sends the
 * pixels, and Facts scans a region once and remembers the answer. KeepCopy counts copies in and
 * DestroyCopy counts them out of copyStats_, whose byte total MakeRoom holds against the budget.
 * EndFrame purges and then advances frame_, the clock that lastDrawn is compared with.
 */
#include "platform/render/UploadCache.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/base/Log.h"
#include "platform/render/PictureFormat.h"
#include "platform/render/Renderer.h"

namespace platform::render {

namespace {

// The texture's texels, as RGBA bytes or, where they were made so, in the upload format.
std::pair<const uint8_t*, Uint32> Texels(const Texture& texture) {
    if (const std::vector<uint8_t>* made = texture.UploadPixels()) return {made->data(), PictureFormat};
    return {texture.Pixels().data(), SDL_PIXELFORMAT_RGBA32};
}

// The map entry stays behind with a null texture, which makes it a note that DropStale can erase
// later. Width and height are those KeepCopy stored, so exactly the bytes added then come off: a
// 100 by 50 copy gives back 20000.
template <typename Copy>
void DestroyCopy(Copy& copy, UploadCache::CopyStats& stats) {
    if (!copy.texture) return;
    SDL_DestroyTexture(copy.texture);
    copy.texture = nullptr;
    stats.bytes -= size_t(copy.width) * size_t(copy.height) * 4;
    --stats.count;
}

template <typename Copies>
void DestroyCopies(Copies& copies, UploadCache::CopyStats& stats) {
    for (auto& [key, copy] : copies) DestroyCopy(copy, stats);
    copies.clear();
}

template <typename Copies>
void DestroyUndrawn(Copies& copies, uint64_t drawnBefore, UploadCache::CopyStats& stats) {
    for (auto& [key, copy] : copies)
        if (copy.texture && copy.lastDrawn < drawnBefore) DestroyCopy(copy, stats);
}

// Entries that hold a texture are kept whatever their age: erasing one here would leak the texture
// and leave its bytes counted.
template <typename Copies>
void DropStale(Copies& copies, uint64_t frame) {
    std::erase_if(copies,
                  [frame](const auto& entry) { return !entry.second.texture && entry.second.lastDrawn < frame; });
}

}  // namespace

// Sixteen bits per field, x lowest: x 1, y 2, w 3, h 4 gives 0x0004000300020001.
uint64_t UploadCache::RegionKey(const SDL_Rect& r) {
    return uint64_t(uint16_t(r.x)) | uint64_t(uint16_t(r.y)) << 16 | uint64_t(uint16_t(r.w)) << 32 |
           uint64_t(uint16_t(r.h)) << 48;
}

void UploadCache::ToPictureFormat(const Texture& texture, TextureVariant variant, const SDL_Rect& region,
                                  std::vector<uint8_t>& out) {
    out.resize(size_t(region.w) * size_t(region.h) * 4);
    const size_t pitch = size_t(texture.Width()) * 4;
    const auto [texels, format] = Texels(texture);
    // Rows are stepped by the whole texture's pitch, not the region's: in a texture 10 wide, the
    // region at (2, 3) starts at byte 3 * 40 + 2 * 4 = 128.
    const uint8_t* first = texels + size_t(region.y) * pitch + size_t(region.x) * 4;
    if (variant == TextureVariant::AlphaMask) {
        const size_t alpha = format == PictureFormat ? PictureAlphaByte : 3;
        uint8_t* to = out.data();
        for (int y = 0; y < region.h; ++y) {
            const uint8_t* row = first + size_t(y) * pitch;
            for (int x = 0; x < region.w; ++x, to += 4) {
                const Uint32 texel = (Uint32(row[x * 4 + alpha]) << 24) | 0xFFFFFFu;
                std::memcpy(to, &texel, 4);
            }
        }
    } else {
        SDL_ConvertPixels(region.w, region.h, format, first, int(pitch), PictureFormat, out.data(), region.w * 4);
    }
}

void UploadCache::Uploaded::Forget(CopyStats& stats) {
    regions.clear();
    DestroyCopies(baked, stats);
    DestroyCopies(turned, stats);
}

void UploadCache::Uploaded::Release(CopyStats& stats) {
    Forget(stats);
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
}

void UploadCache::Uploaded::DestroyCopiesUndrawnSince(uint64_t frame, CopyStats& stats) {
    DestroyUndrawn(baked, frame, stats);
    DestroyUndrawn(turned, frame, stats);
}

void UploadCache::Uploaded::DropStaleNotes(uint64_t frame) {
    DropStale(baked, frame);
    DropStale(turned, frame);
}

UploadCache::~UploadCache() {
    for (auto& [id, entry] : entries_) {
        entry.normal.Release(copyStats_);
        entry.mask.Release(copyStats_);
    }
}

// A copy larger than the whole budget is refused before anything is dropped, as no eviction could
// fit it. With a budget of 100, 90 held and 30 wanted, the oldest go until 70 or less is held. A
// false result may still have dropped copies.
bool UploadCache::MakeRoom(size_t bytes) {
    if (bytes > copyBudget_) return false;
    if (copyStats_.bytes + bytes <= copyBudget_) return true;
    // The copies drawn before this frame go, least recently drawn first, until the new one fits;
    // what this frame drew stays: dropping it would make it again in the next.
    std::vector<Baked*> older;
    // The pointers stay good through the loop below, because DestroyCopy changes entries but
    // erases none.
    const auto consider = [&](auto& copies) {
        for (auto& [key, copy] : copies)
            if (copy.texture && copy.lastDrawn < frame_) older.push_back(&copy);
    };
    for (auto& [id, entry] : entries_)
        for (Uploaded* uploaded : {&entry.normal, &entry.mask}) {
            consider(uploaded->baked);
            consider(uploaded->turned);
        }
    std::stable_sort(older.begin(), older.end(),
                     [](const Baked* a, const Baked* b) { return a->lastDrawn < b->lastDrawn; });
    // Each is left as a note, dropped with the notes at the end of the frame.
    for (auto oldest = older.begin(); oldest != older.end() && copyStats_.bytes + bytes > copyBudget_; ++oldest)
        DestroyCopy(**oldest, copyStats_);
    return copyStats_.bytes + bytes <= copyBudget_;
}

void UploadCache::DropCopy(Baked& copy) { DestroyCopy(copy, copyStats_); }

// With 3 MiB made this frame, a 2 MiB copy has to wait. The first copy skips the limit, or one
// larger than 4 MiB could never be made.
bool UploadCache::MayMakeNow(size_t bytes) const {
    return madeThisFrame_ == 0 || madeThisFrame_ + bytes <= CopiesMadePerFrame;
}

// Takes over the texture, which DestroyCopy later destroys. `copy` must not hold one already, or
// the old one would be lost with its bytes still counted. The budget is not checked here, so
// MakeRoom has to be asked before.
bool UploadCache::KeepCopy(Baked& copy, SDL_Texture* texture, int width, int height) {
    if (!texture) return false;
    copy.texture = texture;
    copy.width = width;
    copy.height = height;
    copyStats_.bytes += size_t(width) * size_t(height) * 4;
    madeThisFrame_ += size_t(width) * size_t(height) * 4;
    ++copyStats_.count;
    ++copyStats_.made;
    return true;
}

// A smaller budget takes effect at once through the eviction in MakeRoom, though copies drawn this
// frame stay and may hold the total above it.
void UploadCache::SetCopyBudget(size_t bytes) {
    copyBudget_ = bytes;
    (void)MakeRoom(0);
}

UploadCache::Uploaded* UploadCache::Upload(SDL_Renderer* renderer, const TextureRef& texture, TextureVariant variant) {
    Entry& entry = entries_[texture->Id()];
    if (entry.owner.expired()) entry.owner = texture;
    const bool wantMask = variant == TextureVariant::AlphaMask;
    Uploaded& uploaded = wantMask ? entry.mask : entry.normal;
    const int w = texture->Width(), h = texture->Height();
    if (uploaded.texture && uploaded.version == texture->Version() && entry.width == w && entry.height == h)
        return &uploaded;

    uploaded.Forget(copyStats_);
    if (uploaded.texture && (entry.width != w || entry.height != h)) {
        entry.normal.Release(copyStats_);
        entry.mask.Release(copyStats_);
    }
    if (!uploaded.texture) {
        uploaded.texture = SDL_CreateTexture(renderer, PictureFormat, SDL_TEXTUREACCESS_STATIC, w, h);
        // The new version and size are not recorded yet and the texture is null, so the next call
        // tries again.
        if (!uploaded.texture) {
            Log::Error(std::string("cannot upload texture: ") + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(uploaded.texture, SDL_BLENDMODE_BLEND);
    }
    SDL_SetTextureScaleMode(uploaded.texture, texture->linearFilter ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    uploaded.stale = true;
    entry.width = w;
    entry.height = h;
    uploaded.version = texture->Version();
    return &uploaded;
}

SDL_Texture* UploadCache::Current(Uploaded& uploaded, const Texture& texture, TextureVariant variant) {
    if (!uploaded.stale) return uploaded.texture;
    uploaded.stale = false;
    const int w = texture.Width(), h = texture.Height();
    // Pixels made in the upload format (a camera picture a worker stretched) go up as they are.
    if (const std::vector<uint8_t>* made = variant == TextureVariant::Normal ? texture.UploadPixels() : nullptr) {
        SDL_UpdateTexture(uploaded.texture, nullptr, made->data(), w * 4);
    } else {
        ToPictureFormat(texture, variant, SDL_Rect{0, 0, w, h}, scratch_);
        SDL_UpdateTexture(uploaded.texture, nullptr, scratch_.data(), w * 4);
    }
    return uploaded.texture;
}

const UploadCache::RegionFacts& UploadCache::Facts(Uploaded& uploaded, const Texture& texture, const SDL_Rect& source) {
    // References into an unordered_map survive later insertions, so the result stays valid until
    // Forget clears the regions.
    const auto [it, added] = uploaded.regions.try_emplace(RegionKey(source));
    RegionFacts& facts = it->second;
    if (!added) return facts;
    const size_t pitch = size_t(texture.Width()) * 4;
    const auto [texels, format] = Texels(texture);
    const uint8_t* first = texels + size_t(source.y) * pitch + size_t(source.x) * 4;
    const size_t alpha = format == PictureFormat ? PictureAlphaByte : 3;
    // A camera frame is opaque as a whole and rarely one colour: its scan ends at once.
    bool opaque = true, uniform = true;
    const bool looking = !texture.Opaque();
    // The scan goes on while either answer can still change. For a texture known to be opaque only
    // uniformity counts, so a second texel of another colour ends it after two; a uniform region
    // is read to its end.
    for (int y = 0; y < source.h && ((looking && opaque) || uniform); ++y) {
        const uint8_t* row = first + size_t(y) * pitch;
        for (int x = 0; x < source.w && ((looking && opaque) || uniform); ++x) {
            const uint8_t* texel = row + size_t(x) * 4;
            opaque = opaque && texel[alpha] == 255;
            uniform = uniform && std::memcmp(texel, first, 4) == 0;
        }
    }
    facts.opaque = opaque;
    facts.uniform = uniform;
    if (format == PictureFormat) {
        Uint32 word = 0;
        std::memcpy(&word, first, 4);
        // 0x80FF4000 unpacks to red 0xFF, green 0x40, blue 0 and alpha 0x80.
        facts.rgba = {uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word), uint8_t(word >> 24)};
    } else {
        std::memcpy(facts.rgba.data(), first, 4);
    }
    return facts;
}

void UploadCache::PurgeUnused() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            it->second.normal.Release(copyStats_);
            it->second.mask.Release(copyStats_);
            it = entries_.erase(it);
        } else {
            // The check keeps the unsigned subtraction from wrapping in early frames, which would
            // make every copy look old. At frame 1000, copies last drawn before frame 700 go, and
            // DropStaleNotes below erases their entries in the same pass.
            if (frame_ > CopyKeptUndrawnFrames) {
                it->second.normal.DestroyCopiesUndrawnSince(frame_ - CopyKeptUndrawnFrames, copyStats_);
                it->second.mask.DestroyCopiesUndrawnSince(frame_ - CopyKeptUndrawnFrames, copyStats_);
            }
            it->second.normal.DropStaleNotes(frame_);
            it->second.mask.DropStaleNotes(frame_);
            ++it;
        }
    }
}

// The purge must come before the increment: notes made in this frame have lastDrawn equal to
// frame_ and survive, whereas afterwards they would all look stale and no drawing could collect
// sightings.
void UploadCache::EndFrame() {
    PurgeUnused();
    ++frame_;
    madeThisFrame_ = 0;
}

}  // namespace platform::render
