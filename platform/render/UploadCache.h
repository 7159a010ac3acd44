#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/render/Texture.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace platform::render {

enum class TextureVariant;

// What the renderer keeps of the pictures it draws: each texture's upload (itself and its alpha
// mask), what is known of the regions drawn from it, and the stretched, tinted and turned copies
// made of it, which share one byte budget. An entry lives while its texture does; the end of
// each frame drops the entries of textures let go of and the notes of drawings not drawn again.
class UploadCache {
public:
    // The copies kept: the bytes they hold, how many, and how many were made and drawn so far.
    struct CopyStats {
        size_t bytes = 0;
        size_t count = 0;
        uint64_t made = 0;
        uint64_t drawn = 0;
    };
    // The bytes of copies one frame makes: what would go past them is drawn as before in this
    // frame and copied in the next, so that no frame carries all of the making.
    static constexpr size_t CopiesMadePerFrame = size_t(4) << 20;
    // A copy not drawn for this many frames (5 s at 60 a second) goes, though the budget has
    // room: what a screen left behind (a session's land under the result) is not held for the
    // next, and what is drawn again gets its copy again, CopiesMadePerFrame at a time.
    static constexpr uint64_t CopyKeptUndrawnFrames = 300;
    // A copy of a picture region drawn this recently at another size or turn is a moving
    // drawing's last step (DropPassedSteps).
    static constexpr uint64_t MovedWithinFrames = 8;

    // What one rectangle of texels holds, found on its first draw and kept with the upload.
    struct RegionFacts {
        bool opaque = false;   // every texel has alpha 255
        bool uniform = false;  // every texel is the same colour
        std::array<uint8_t, 4> rgba{};
    };
    // One rectangle of a copy, blitted on its own: unblended where every pixel is opaque.
    struct CopyPiece {
        int x = 0, y = 0, width = 0, height = 0;
        bool opaque = false;
    };
    // A texture region stretched and tinted once as it keeps being drawn, so that frames copy it
    // unscaled and untinted. A region, size and tint seen for the first time is only noted
    // (`texture` null), and the note is dropped when the next frame does not draw it again:
    // animations never get a copy. It is blitted in pieces: its opaque rows (or columns) without
    // blending, as the middle and edges of a rounded panel, whose corners are not; the rest cut to
    // where anything shows, since blending nothing leaves the target as it is.
    struct Baked {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::vector<CopyPiece> pieces;
        // The frame that last drew it (or noted it), and how often it was drawn while a note.
        uint64_t lastDrawn = 0;
        int sightings = 0;
    };
    // What a turned picture was baked from: its six corners (position from the corner of the
    // rectangle around them, texture coordinates), its tint, and the part of that rectangle
    // kept (x, y, width, height).
    using TurnedKey = std::tuple<std::array<float, 24>, uint32_t, std::array<int, 4>>;
    // One uploaded picture of a texture (itself or its alpha mask) and what is known of it.
    struct Uploaded {
        SDL_Texture* texture = nullptr;
        uint32_t version = 0;
        // The SDL texture still holds older pixels than the picture: they go up when SDL first
        // draws from it, so a picture our own blitter copies in every frame (a camera's, replaced
        // in every other) is never uploaded.
        bool stale = false;
        std::unordered_map<uint64_t, RegionFacts> regions;
        std::map<std::array<uint64_t, 4>, Baked> baked;
        // Turned pictures drawn again and again the same way, drawn once into a copy of the
        // rectangle around them (transparent outside the picture).
        std::map<TurnedKey, Baked> turned;
        // Drops what was found and baked (the pixels changed), taking the copies' bytes off
        // `stats`.
        void Forget(CopyStats& stats);
        // Forget, and the upload itself.
        void Release(CopyStats& stats);
        // Drops the notes of drawings the frame `frame` did not draw again.
        void DropStaleNotes(uint64_t frame);
        // Destroys the copies last drawn before `frame`, taking their bytes off `stats`.
        void DestroyCopiesUndrawnSince(uint64_t frame, CopyStats& stats);
    };

    explicit UploadCache(size_t copyBudget) : copyBudget_(copyBudget) {}
    ~UploadCache();
    UploadCache(const UploadCache&) = delete;
    UploadCache& operator=(const UploadCache&) = delete;

    // The texture's upload on `renderer` for drawing, made or marked stale when its pixels are
    // newer; null when SDL cannot make one.
    Uploaded* Upload(SDL_Renderer* renderer, const TextureRef& texture, TextureVariant variant);
    // The SDL texture of an upload with the picture's current pixels, for SDL to draw from.
    SDL_Texture* Current(Uploaded& uploaded, const Texture& texture, TextureVariant variant);
    const RegionFacts& Facts(Uploaded& uploaded, const Texture& texture, const SDL_Rect& source);

    // The note of a drawing seen `before` times already, or null before that (noting each
    // sighting) or when the picture has too many notes already.
    template <typename Drawings, typename Key>
    typename Drawings::mapped_type* SeenBefore(Drawings& copies, const Key& key, int before);
    // Before a drawing's copy is made: the copies of the same picture region drawn otherwise (at
    // another size, turn or part, `same` telling which keys are of one region) in the last
    // MovedWithinFrames frames and not in this one go. That drawing is moving (a pulse, a wobble,
    // a zoom) and pauses on each step long enough to be copied: it holds one copy, not one for
    // every step it passed through, which would fill the budget with steps never drawn again.
    template <typename Drawings, typename Key, typename Same>
    void DropPassedSteps(Drawings& copies, const Key& key, Same same);
    // Makes room for a copy of `bytes` by dropping the copies least recently drawn before this
    // frame; false when even that leaves too little.
    bool MakeRoom(size_t bytes);
    // Whether a copy of `bytes` may still be made this frame (the first always may).
    bool MayMakeNow(size_t bytes) const;
    // Counts a new copy in; false (and nothing made) when SDL could not make it.
    bool KeepCopy(Baked& copy, SDL_Texture* texture, int width, int height);
    void SetCopyBudget(size_t bytes);

    // Drops the entries of textures nobody holds any more, the copies not drawn for
    // CopyKeptUndrawnFrames, and the notes this frame left.
    void PurgeUnused();
    // Purges, and starts the next frame.
    void EndFrame();
    size_t Count() const { return entries_.size(); }
    CopyStats Copies() const { return copyStats_; }

    // A texel rectangle as a key; texture sides are at most 16384, which fits 16 bits.
    static uint64_t RegionKey(const SDL_Rect& region);
    // A region of the texture's texels in the upload format: the picture itself, or white with
    // its alpha for the mask.
    static void ToPictureFormat(const Texture& texture, TextureVariant variant, const SDL_Rect& region,
                                std::vector<uint8_t>& out);

private:
    struct Entry {
        std::weak_ptr<const Texture> owner;
        Uploaded normal;
        Uploaded mask;
        int width = 0;
        int height = 0;
    };
    void DropCopy(Baked& copy);
    // Far more copies of one picture than a page shows: something is animating; leave it to SDL.
    static constexpr size_t MostCopies = 256;

    std::unordered_map<uint64_t, Entry> entries_;
    std::vector<uint8_t> scratch_;
    // Frames ended so far, plus one: the frame being drawn.
    uint64_t frame_ = 1;
    size_t copyBudget_;
    size_t madeThisFrame_ = 0;
    CopyStats copyStats_;
};

// A copy is made at a later sighting of a drawing: the first ones only note it, so what is
// drawn once costs nothing more.
template <typename Drawings, typename Key>
typename Drawings::mapped_type* UploadCache::SeenBefore(Drawings& copies, const Key& key, int before) {
    auto it = copies.find(key);
    if (it == copies.end()) {
        if (copies.size() >= MostCopies) return nullptr;
        it = copies.emplace(key, typename Drawings::mapped_type{}).first;
    }
    auto& seen = it->second;
    seen.lastDrawn = frame_;
    if (seen.texture) {
        ++copyStats_.drawn;
        return &seen;
    }
    return seen.sightings++ >= before ? &seen : nullptr;
}

template <typename Drawings, typename Key, typename Same>
void UploadCache::DropPassedSteps(Drawings& copies, const Key& key, Same same) {
    for (auto& [other, copy] : copies)
        if (copy.texture && copy.lastDrawn < frame_ && copy.lastDrawn + MovedWithinFrames >= frame_ && other != key &&
            same(other, key))
            DropCopy(copy);
}

}  // namespace platform::render
