#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace platform::assets {
class AssetStore;
}

namespace platform::render {

// RGBA pixels, 4 bytes per pixel, rows top-down.
struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// A picture held in memory as RGBA rows (top-down). Textures are shared through
// std::shared_ptr: everything that shows one keeps it alive, and the renderer uploads it on first
// draw and drops its copy once the last owner lets go. The pixels only change through Replace
// (camera frames); every change bumps Version so the renderer re-uploads.
class Texture {
public:
    static Result<std::shared_ptr<Texture>> Create(int width, int height, std::vector<uint8_t> rgba);
    static Result<std::shared_ptr<Texture>> Create(PixelBuffer buffer);
    // PNG (PngReader) or JPEG (SDL2_image).
    static Result<std::shared_ptr<Texture>> Load(const assets::AssetStore& store, std::string_view key);
    static Result<std::shared_ptr<Texture>> LoadFile(const std::filesystem::path& path);
    // Any thread may decode a PNG; other pictures go through SDL2_image, on the main thread only.
    static Result<std::shared_ptr<Texture>> Decode(std::span<const uint8_t> encoded);
    // A PNG whose size is read from its header now and whose pixels are decoded where they are
    // first asked for (its first draw), so that pictures of screens not yet shown cost nothing at
    // start-up. Other formats are decoded at once. A picture that then fails to decode is logged
    // under `name` and stays transparent. Main thread only.
    static Result<std::shared_ptr<Texture>> DecodeOnUse(std::vector<uint8_t> encoded, std::string name);
    // Decodes the oldest picture still waiting for its first use; false when none waits. Idle
    // frames call it, so that a screen shown later finds its pictures made.
    static bool DecodeOneWaiting();
    // Starts decoding a picture still waiting for its first use on a worker, so that a frame
    // that shows it later finds its pixels made instead of decoding them itself. Main thread only.
    void DecodeAhead();
    // Whether the pixels can be read without decoding them, and no worker is still making them.
    bool Settled() const;
    // Whether there are pixels of the picture's size to read. Nothing waits for a worker: while
    // one still makes a picture's first pixels (decoded ahead) or those of a new size, there are
    // none, and the renderer draws nothing of the picture until they land.
    bool HasPixels() const;

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // While a worker still makes new pixels, those held before: the previous picture of the same
    // size, or none (HasPixels).
    const std::vector<uint8_t>& Pixels() const {
        Settle();
        if (rgbaStale_) MakeRgba();
        return pixels_;
    }
    // The pixels as the renderer uploads them (32-bit 0xAARRGGBB words in the machine's byte
    // order, SDL's ARGB8888), where they were made so; null where the picture is held as RGBA.
    const std::vector<uint8_t>* UploadPixels() const {
        Settle();
        return argb_.empty() ? nullptr : &argb_;
    }
    // Unique for the life of the process; the renderer's cache key.
    uint64_t Id() const { return id_; }
    uint32_t Version() const { return version_; }
    // Every pixel has alpha 255: the renderer draws such a picture without blending. Found once
    // when the pixels are set.
    bool Opaque() const {
        Settle();
        return opaque_;
    }

    // New content, possibly of a new size (a camera's first real frame replaces its 16 x 16
    // stand-in).
    Status Replace(int width, int height, std::span<const uint8_t> rgba);
    // New content: `rgba` (`fromWidth` x `fromHeight`) stretched to `width` x `height` with the
    // software renderer's own linear filter, on a worker. The result is posted back to the main
    // thread and lands there at the next frame's start, or at a read that finds it done; a read
    // before any worker has begun makes it itself. Until it lands the picture keeps its previous
    // pixels and version where it keeps its size (a camera's next frame), and has none where the
    // size changes. A picture still being stretched when the next comes lets it go. The worker
    // makes the pixels as the renderer uploads them, so that a picture replaced in every other
    // frame (a camera's) is copied up as it is; Pixels makes RGBA rows of them only when asked.
    // The buffers of the pictures replaced are used again.
    Status ReplaceScaled(int fromWidth, int fromHeight, std::span<const uint8_t> rgba, int width, int height);
    // The size in target pixels at which the whole picture was last drawn screen-aligned, so that
    // a picture that changes every frame can be made at that size; 0 x 0 before such a draw.
    int DrawnWidth() const { return drawnWidth_; }
    int DrawnHeight() const { return drawnHeight_; }

    // Smooth (linear) sampling by default; pixel art and glyph sprites may want nearest.
    bool linearFilter = true;

private:
    friend class Renderer;
    struct Pending;
    Texture(int width, int height, std::vector<uint8_t> rgba);
    // Takes up the pixels a worker has made, or makes them (decodes the picture's bytes) where no
    // worker has begun; never waits for one.
    void Settle() const;
    void TakeUp() const;
    // Lets the pending pixels go: a worker not yet begun skips them, one begun finishes unheeded.
    void Abandon() const;
    // Moves the picture's bytes into a pending decode, for a worker or Settle to run.
    void PendDecode() const;
    void MakeRgba() const;

    int width_;
    int height_;
    mutable std::vector<uint8_t> pixels_;
    // The pixels in the renderer's upload format, as a worker stretched them (empty otherwise);
    // pixels_ is then made from them when first asked for (rgbaStale_).
    mutable std::vector<uint8_t> argb_;
    mutable bool rgbaStale_ = false;
    // The source rows of the last stretch and the pixels it replaced, kept for the next one's.
    mutable std::vector<uint8_t> spareFrom_;
    mutable std::vector<uint8_t> spareTo_;
    uint64_t id_;
    mutable uint32_t version_ = 0;
    mutable bool opaque_;
    mutable std::shared_ptr<Pending> pending_;
    // The picture's file, and what it is called, while its pixels wait for their first use.
    mutable std::vector<uint8_t> encoded_;
    std::string encodedName_;
    mutable int drawnWidth_ = 0, drawnHeight_ = 0;
};

using TextureRef = std::shared_ptr<Texture>;

}  // namespace platform::render
