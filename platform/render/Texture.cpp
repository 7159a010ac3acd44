#include "platform/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "platform/assets/AssetStore.h"
#include "platform/base/Log.h"
#include "platform/base/MainThread.h"
#include "platform/base/ThreadPool.h"
#include "platform/render/PngReader.h"
#include "platform/render/Stretch.h"

namespace platform::render {

namespace {

std::atomic<uint64_t> nextTextureId{1};

Status CheckSize(int width, int height, size_t bytes) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return Error{"texture size " + std::to_string(width) + " x " + std::to_string(height) + " is out of range"};
    if (bytes != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return Error{"texture of " + std::to_string(width) + " x " + std::to_string(height) + " needs " +
                     std::to_string(size_t(width) * size_t(height) * 4) + " bytes, got " + std::to_string(bytes)};
    return Status::Ok();
}

bool AllOpaque(std::span<const uint8_t> rgba) {
    for (size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 255) return false;
    return true;
}

// RGBA rows turned, in place, into 32-bit 0xAARRGGBB words in the machine's byte order.
void RgbaToArgb(std::span<uint8_t> pixels) {
    for (size_t i = 0; i + 4 <= pixels.size(); i += 4) {
        const Uint32 word = Uint32(pixels[i + 3]) << 24 | Uint32(pixels[i]) << 16 | Uint32(pixels[i + 1]) << 8 |
                            Uint32(pixels[i + 2]);
        std::memcpy(&pixels[i], &word, 4);
    }
}

Result<PixelBuffer> SurfaceToPixels(SDL_Surface* loaded) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return Error{std::string("cannot convert picture: ") + SDL_GetError()};
    PixelBuffer buffer{rgba->w, rgba->h, {}};
    buffer.pixels.resize(size_t(rgba->w) * size_t(rgba->h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(buffer.pixels.data() + size_t(y) * size_t(rgba->w) * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return buffer;
}

Result<PixelBuffer> DecodePixels(std::span<const uint8_t> encoded) {
    if (PngReader::IsPng(encoded)) return PngReader::Decode(encoded);
    SDL_RWops* rw = SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size()));
    if (!rw) return Error{std::string("cannot read picture bytes: ") + SDL_GetError()};
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return Error{std::string("cannot decode picture: ") + IMG_GetError()};
    return SurfaceToPixels(loaded);
}

// Pictures made by DecodeOnUse whose pixels nobody has asked for yet, oldest first.
std::deque<std::weak_ptr<Texture>>& Waiting() {
    static std::deque<std::weak_ptr<Texture>> waiting;
    return waiting;
}

}  // namespace

// Pixels being made for the texture: whoever comes first (a worker, or a read of the texture
// before any worker has begun) makes them; a read finds a worker's pixels once they are done, and
// the worker posts them back to the main thread, where they land. They are a picture's file
// decoded (`encoded`, which must give `width` x `height`), or `from` (`fromWidth` x
// `fromHeight`) stretched to that size. A stretch is made in the renderer's upload format with
// SDL's bytes (Stretch.h), by SDL itself for the sizes ours does not take; SDL's surfaces over the
// two pictures are then made and freed on the texture's own thread (SDL's pixel formats are
// shared). The worker only decodes or stretches.
struct Texture::Pending {
    bool decoding = false;
    std::vector<uint8_t> encoded;
    int width = 0, height = 0;
    int fromWidth = 0, fromHeight = 0;
    std::vector<uint8_t> from;
    std::vector<uint8_t> to;
    SDL_Surface* source = nullptr;
    SDL_Surface* target = nullptr;
    std::atomic_flag claimed;
    std::mutex mutex;
    bool done = false;
    bool opaque = false;
    // The stretch is of a new size: the texture took the size and a new version when it began.
    bool resized = false;
    // Why the file gave no pixels; they are left transparent then.
    std::string error;

    void Run() {
        if (claimed.test_and_set()) return;
        std::string failed;
        bool allOpaque = true;
        if (decoding) {
            Result<PixelBuffer> decoded = DecodePixels(encoded);
            encoded = {};
            if (decoded && decoded->width == width && decoded->height == height) {
                to = std::move(decoded->pixels);
            } else {
                failed = decoded ? "the picture decodes to another size than its header gives" : decoded.error();
                to.assign(size_t(width) * size_t(height) * 4, 0);
            }
            allOpaque = AllOpaque(to);
        } else {
            // Each stretched texel blends texels with weights that sum to one: opaque ones stay so.
            allOpaque = AllOpaque(from);
            RgbaToArgb(from);
            if (source && target) SDL_SoftStretchLinear(source, nullptr, target, nullptr);
            else
                StretchLinear({from.data(), fromWidth * 4, fromWidth, fromHeight}, width, height, {0, 0, width, height},
                              to.data(), width * 4);
        }
        std::lock_guard lock(mutex);
        opaque = allOpaque;
        error = std::move(failed);
        done = true;
    }
    bool Done() {
        std::lock_guard lock(mutex);
        return done;
    }

    // The texture the pixels are for, until it takes them up or lets them go. Main thread only.
    const Texture* owner = nullptr;
    void FreeSurfaces() {
        if (source) SDL_FreeSurface(source);
        if (target) SDL_FreeSurface(target);
        source = target = nullptr;
    }
    // Makes way for the texture's new content: pixels pending for older content are let go of
    // (their buffers kept when they are done), and a picture not yet decoded is not decoded.
    static void Supersede(const Texture& texture) {
        texture.encoded_.clear();
        if (!texture.pending_) return;
        Pending& older = *texture.pending_;
        if (!older.decoding && older.Done()) {
            older.FreeSurfaces();
            texture.spareFrom_ = std::move(older.from);
            texture.spareTo_ = std::move(older.to);
        }
        texture.Abandon();
    }
    // On a worker: makes the pixels and posts them back to the main thread, which takes them up
    // (or frees what was made for a texture that let them go). The post holds the last reference
    // but the texture's, so that nothing of SDL's is freed off the main thread.
    static void RunAndPost(std::shared_ptr<Pending> pending) {
        pending->Run();
        MainThread::Post([pending = std::move(pending)] {
            if (pending->owner) pending->owner->Settle();
            else pending->FreeSurfaces();
        });
    }
};

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)), id_(nextTextureId++), opaque_(AllOpaque(pixels_)) {}

Result<std::shared_ptr<Texture>> Texture::Create(int width, int height, std::vector<uint8_t> rgba) {
    TRY(CheckSize(width, height, rgba.size()));
    return std::shared_ptr<Texture>(new Texture(width, height, std::move(rgba)));
}

Result<std::shared_ptr<Texture>> Texture::Create(PixelBuffer buffer) {
    return Create(buffer.width, buffer.height, std::move(buffer.pixels));
}

Result<std::shared_ptr<Texture>> Texture::Decode(std::span<const uint8_t> encoded) {
    return Create(TRY(DecodePixels(encoded)));
}

Result<std::shared_ptr<Texture>> Texture::DecodeOnUse(std::vector<uint8_t> encoded, std::string name) {
    const auto [width, height] = PngReader::HeaderSize(encoded);
    if (width == 0) return Decode(encoded);
    std::shared_ptr<Texture> texture(new Texture(width, height, {}));
    texture->opaque_ = false;
    texture->encoded_ = std::move(encoded);
    texture->encodedName_ = std::move(name);
    Waiting().push_back(texture);
    return texture;
}

bool Texture::DecodeOneWaiting() {
    auto& waiting = Waiting();
    while (!waiting.empty()) {
        std::shared_ptr<Texture> texture = waiting.front().lock();
        waiting.pop_front();
        if (texture && !texture->encoded_.empty()) {
            texture->Settle();
            return true;
        }
    }
    return false;
}

void Texture::PendDecode() const {
    auto pending = std::make_shared<Pending>();
    pending->owner = this;
    pending->decoding = true;
    pending->encoded = std::move(encoded_);
    encoded_.clear();
    pending->width = width_;
    pending->height = height_;
    pending_ = std::move(pending);
}

void Texture::DecodeAhead() {
    if (encoded_.empty()) return;
    PendDecode();
    ThreadPool::Shared().Submit([pending = pending_]() mutable { Pending::RunAndPost(std::move(pending)); });
}

bool Texture::Settled() const { return encoded_.empty() && (!pending_ || pending_->Done()); }

bool Texture::HasPixels() const {
    Settle();
    const size_t bytes = size_t(width_) * size_t(height_) * 4;
    return (argb_.empty() ? pixels_.size() : argb_.size()) == bytes;
}

Result<std::shared_ptr<Texture>> Texture::Load(const assets::AssetStore& store, std::string_view key) {
    const std::vector<uint8_t> bytes = TRY(store.ReadBytes(key));
    Result<std::shared_ptr<Texture>> texture = Decode(bytes);
    if (!texture) return Error{std::string(key) + ": " + texture.error()};
    return texture;
}

Result<std::shared_ptr<Texture>> Texture::LoadFile(const std::filesystem::path& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return Error{path.string() + ": cannot decode picture: " + IMG_GetError()};
    return Create(TRY(SurfaceToPixels(loaded)));
}

Status Texture::Replace(int width, int height, std::span<const uint8_t> rgba) {
    if (Status status = CheckSize(width, height, rgba.size()); !status) return status;
    Pending::Supersede(*this);
    width_ = width;
    height_ = height;
    pixels_.assign(rgba.begin(), rgba.end());
    argb_.clear();
    rgbaStale_ = false;
    opaque_ = AllOpaque(pixels_);
    ++version_;
    return Status::Ok();
}

Status Texture::ReplaceScaled(int fromWidth, int fromHeight, std::span<const uint8_t> rgba, int width, int height) {
    if (Status status = CheckSize(fromWidth, fromHeight, rgba.size()); !status) return status;
    if (Status status = CheckSize(width, height, size_t(width) * size_t(height) * 4); !status) return status;
    if (fromWidth == width && fromHeight == height) return Replace(width, height, rgba);
    Pending::Supersede(*this);
    auto pending = std::make_shared<Pending>();
    pending->owner = this;
    pending->from = std::move(spareFrom_);
    pending->from.assign(rgba.begin(), rgba.end());
    pending->to = std::move(spareTo_);
    pending->to.resize(size_t(width) * size_t(height) * 4);
    pending->width = width;
    pending->height = height;
    pending->fromWidth = fromWidth;
    pending->fromHeight = fromHeight;
    if (!CanStretchLinear(fromWidth, fromHeight, width, height)) {
        pending->source = SDL_CreateRGBSurfaceWithFormatFrom(pending->from.data(), fromWidth, fromHeight, 32,
                                                             fromWidth * 4, SDL_PIXELFORMAT_ARGB8888);
        pending->target = SDL_CreateRGBSurfaceWithFormatFrom(pending->to.data(), width, height, 32, width * 4,
                                                             SDL_PIXELFORMAT_ARGB8888);
    }
    if (width != width_ || height != height_) {
        // The pixels held are of another size: there are none to draw until the new ones land,
        // which then keep this version.
        pending->resized = true;
        spareTo_ = std::move(argb_);
        argb_.clear();
        pixels_.clear();
        rgbaStale_ = false;
        width_ = width;
        height_ = height;
        ++version_;
    }
    pending_ = pending;
    ThreadPool::Shared().Submit([pending = std::move(pending)]() mutable { Pending::RunAndPost(std::move(pending)); });
    return Status::Ok();
}

void Texture::Settle() const {
    if (!encoded_.empty()) PendDecode();
    if (!pending_) return;
    pending_->Run();
    if (pending_->Done()) TakeUp();
}

void Texture::TakeUp() const {
    const std::shared_ptr<Pending> pending = std::move(pending_);
    pending->owner = nullptr;
    if (pending->decoding) {
        pixels_ = std::move(pending->to);
    } else {
        // The pixels replaced take the next stretch.
        spareTo_ = std::move(argb_);
        argb_ = std::move(pending->to);
        spareFrom_ = std::move(pending->from);
        rgbaStale_ = true;
        if (!pending->resized) ++version_;
    }
    opaque_ = pending->opaque;
    if (!pending->error.empty()) Log::Error(encodedName_ + ": " + pending->error);
    pending->FreeSurfaces();
}

void Texture::Abandon() const {
    pending_->claimed.test_and_set();
    pending_->owner = nullptr;
    pending_.reset();
}

void Texture::MakeRgba() const {
    rgbaStale_ = false;
    pixels_.resize(argb_.size());
    SDL_ConvertPixels(width_, height_, SDL_PIXELFORMAT_ARGB8888, argb_.data(), width_ * 4, SDL_PIXELFORMAT_RGBA32,
                      pixels_.data(), width_ * 4);
}

Texture::~Texture() {
    // A picture never used is not decoded on its way out; pixels a worker makes are not waited for
    // (they hold nothing of this texture), nor begun when the worker has not begun.
    if (pending_) Abandon();
}

}  // namespace platform::render
