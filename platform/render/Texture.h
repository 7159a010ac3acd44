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
    // Whether the pixels can be read without decoding them or waiting for a worker.
    bool Settled() const;

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<uint8_t>& Pixels() const {
        Settle();
        return pixels_;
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
    // software renderer's own linear filter, on a worker. The first read of the pixels (the
    // renderer's upload at the next draw) takes the result, or makes it when no worker has
    // started yet, so the frame loop only waits for what is left of the work.
    Status ReplaceScaled(int fromWidth, int fromHeight, std::vector<uint8_t> rgba, int width, int height);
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
    // Takes up the pixels a worker makes, or decodes the picture's bytes, once they are asked for.
    void Settle() const;
    // Moves the picture's bytes into a pending decode, for a worker or Settle to run.
    void PendDecode() const;

    int width_;
    int height_;
    mutable std::vector<uint8_t> pixels_;
    uint64_t id_;
    uint32_t version_ = 0;
    mutable bool opaque_;
    mutable std::shared_ptr<Pending> pending_;
    // The picture's file, and what it is called, while its pixels wait for their first use.
    mutable std::vector<uint8_t> encoded_;
    std::string encodedName_;
    mutable int drawnWidth_ = 0, drawnHeight_ = 0;
};

using TextureRef = std::shared_ptr<Texture>;

}  // namespace platform::render
