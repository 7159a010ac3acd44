#include "platform/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "platform/assets/AssetStore.h"
#include "platform/base/Log.h"
#include "platform/base/ThreadPool.h"
#include "platform/render/PngReader.h"
#include "platform/render/Stretch.h"

namespace platform::render {

namespace {

std::atomic<uint64_t> nextTextureId{1};

Status CheckSize(int width, int height, size_t bytes) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return Error{"texture size " + std::to_string(width) + " x " + std::to_string(height) +
                     " is out of range"};
    if (bytes != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return Error{"texture of " + std::to_string(width) + " x " + std::to_string(height) +
                     " needs " + std::to_string(size_t(width) * size_t(height) * 4) +
                     " bytes, got " + std::to_string(bytes)};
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
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                    size_t(rgba->w) * 4);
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

// Pixels being made for the texture: whoever comes first (a worker, or the texture's first read)
// makes them, the other waits for them. They are a picture's file decoded (`encoded`, which must
// give `width` x `height`), or `from` (`fromWidth` x `fromHeight`) stretched to that size. A
// stretch is made in the renderer's upload format with SDL's bytes (Stretch.h), by SDL itself
// for the sizes ours does not take; SDL's surfaces over the two pictures are then made and freed
// on the texture's own thread (SDL's pixel formats are shared). The worker only decodes or
// stretches.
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
    std::condition_variable made;
    bool done = false;
    bool opaque = false;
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
            if (source && target)
                SDL_SoftStretchLinear(source, nullptr, target, nullptr);
            else
                StretchLinear({from.data(), fromWidth * 4, fromWidth, fromHeight}, width, height, {0, 0, width, height},
                              to.data(), width * 4);
        }
        std::lock_guard lock(mutex);
        opaque = allOpaque;
        error = std::move(failed);
        done = true;
        made.notify_all();
    }
    bool Done() {
        std::lock_guard lock(mutex);
        return done;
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
    ThreadPool::Shared().Submit([pending = pending_] { pending->Run(); });
}

bool Texture::Settled() const { return encoded_.empty() && (!pending_ || pending_->Done()); }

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
    Settle();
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
    Settle();
    if (fromWidth == width && fromHeight == height) return Replace(width, height, rgba);
    auto pending = std::make_shared<Pending>();
    pending->from = std::move(spareFrom_);
    pending->from.assign(rgba.begin(), rgba.end());
    // The pixels replaced are not read again: their buffer takes the new ones.
    pending->to = std::move(argb_);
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
    width_ = width;
    height_ = height;
    rgbaStale_ = true;
    pending_ = pending;
    ++version_;
    ThreadPool::Shared().Submit([pending] { pending->Run(); });
    return Status::Ok();
}

void Texture::Settle() const {
    if (!encoded_.empty()) PendDecode();
    if (!pending_) return;
    pending_->Run();
    {
        std::unique_lock lock(pending_->mutex);
        pending_->made.wait(lock, [&] { return pending_->done; });
    }
    if (pending_->decoding) {
        pixels_ = std::move(pending_->to);
    } else {
        argb_ = std::move(pending_->to);
        spareFrom_ = std::move(pending_->from);
    }
    opaque_ = pending_->opaque;
    if (!pending_->error.empty()) Log::Error(encodedName_ + ": " + pending_->error);
    if (pending_->source) SDL_FreeSurface(pending_->source);
    if (pending_->target) SDL_FreeSurface(pending_->target);
    pending_.reset();
}

void Texture::MakeRgba() const {
    rgbaStale_ = false;
    pixels_.resize(argb_.size());
    SDL_ConvertPixels(width_, height_, SDL_PIXELFORMAT_ARGB8888, argb_.data(), width_ * 4, SDL_PIXELFORMAT_RGBA32,
                      pixels_.data(), width_ * 4);
}

Texture::~Texture() {
    // A picture never used is not decoded on its way out. A decode handed to a worker is not
    // waited for (it holds nothing of this texture), and not begun when the worker has not begun.
    encoded_.clear();
    if (pending_ && pending_->decoding) {
        pending_->claimed.test_and_set();
        pending_.reset();
    }
    Settle();
}

}  // namespace platform::render
