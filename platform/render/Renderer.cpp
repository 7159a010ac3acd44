#include "platform/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/base/Guard.h"
#include "platform/base/Log.h"

namespace platform::render {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex), "Vertex must match SDL_Vertex");
static_assert(offsetof(Vertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {

std::string SdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

bool VideoDriverIsOffscreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") == 0;
}

}  // namespace

Result<std::unique_ptr<Renderer>> Renderer::Create(const RendererConfig& config) {
    if (config.width <= 0 || config.height <= 0) return Error{"renderer size must be positive"};
    std::unique_ptr<Renderer> self(new Renderer());
    if (config.window) {
        // Video stays started for the rest of the process (the host's SDL_Quit ends it): stopping
        // it unloads the GL drivers SDL opened, and starting it again per window is slow.
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return Error{SdlError("cannot start video")};
        Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (config.resizable ? SDL_WINDOW_RESIZABLE : 0);
        self->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                         SDL_WINDOWPOS_CENTERED, config.width, config.height, flags);
        if (!self->window_) return Error{SdlError("cannot open window")};
        if (!VideoDriverIsOffscreen()) {
            Uint32 rflags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE |
                            (config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
            self->renderer_ = SDL_CreateRenderer(self->window_, -1, rflags);
        }
        if (!self->renderer_) {
            // The software renderer draws into the window's own pixels; without this SDL would
            // put a GL texture behind them, which the offscreen driver cannot read back.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            self->renderer_ = SDL_CreateRenderer(self->window_, -1,
                                                 SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        }
        if (!self->renderer_) return Error{SdlError("cannot create renderer")};
    } else {
        self->surface_ = SDL_CreateRGBSurfaceWithFormat(0, config.width, config.height, 32,
                                                        SDL_PIXELFORMAT_RGBA32);
        if (!self->surface_) return Error{SdlError("cannot create drawing surface")};
        self->renderer_ = SDL_CreateSoftwareRenderer(self->surface_);
        if (!self->renderer_) return Error{SdlError("cannot create software renderer")};
    }
    SDL_SetRenderDrawBlendMode(self->renderer_, SDL_BLENDMODE_BLEND);
    return self;
}

Renderer::~Renderer() {
    for (auto& [id, entry] : cache_) {
        if (entry.normal) SDL_DestroyTexture(entry.normal);
        if (entry.mask) SDL_DestroyTexture(entry.mask);
    }
    for (RenderTarget* target : targets_) {
        if (target->texture_) SDL_DestroyTexture(target->texture_);
        target->texture_ = nullptr;
        target->owner_ = nullptr;
    }
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
}

int Renderer::Width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Renderer::Height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void Renderer::BeginFrame(uint8_t r, uint8_t g, uint8_t b) {
    SetTarget(nullptr, false);
    clipStack_.clear();
    ApplyClip();
    SDL_SetRenderDrawColor(renderer_, r, g, b, 255);
    SDL_RenderClear(renderer_);
}

void Renderer::CaptureAtEndOfFrame(CaptureCallback callback) {
    captures_.push_back(std::move(callback));
}

void Renderer::EndFrame() {
    SetTarget(nullptr, false);
    if (!captures_.empty()) {
        // Callbacks may ask for the next frame's capture; those wait for that frame.
        std::vector<CaptureCallback> due;
        due.swap(captures_);
        Result<PixelBuffer> frame = ReadPixels();
        // Each asker gets its answer, and the frame is shown, whatever one callback does.
        for (CaptureCallback& callback : due) RunGuarded("a screen capture callback", [&] { callback(frame); });
    }
    if (window_) SDL_RenderPresent(renderer_);
    PurgeUnusedTextures();
}

SDL_Texture* Renderer::Upload(const TextureRef& texture, TextureVariant variant) {
    CacheEntry& entry = cache_[texture->Id()];
    if (entry.owner.expired()) entry.owner = texture;
    const bool wantMask = variant == TextureVariant::AlphaMask;
    SDL_Texture*& slot = wantMask ? entry.mask : entry.normal;
    uint32_t& version = wantMask ? entry.maskVersion : entry.normalVersion;
    const int w = texture->Width(), h = texture->Height();
    if (slot && version == texture->Version() && entry.width == w && entry.height == h) return slot;

    if (slot && (entry.width != w || entry.height != h)) {
        SDL_DestroyTexture(slot);
        slot = nullptr;
        SDL_Texture*& other = wantMask ? entry.normal : entry.mask;
        if (other) SDL_DestroyTexture(other);
        other = nullptr;
    }
    if (!slot) {
        slot = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!slot) {
            Log::Error(SdlError("cannot upload texture"));
            return nullptr;
        }
        SDL_SetTextureBlendMode(slot, SDL_BLENDMODE_BLEND);
    }
    SDL_SetTextureScaleMode(slot, texture->linearFilter ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    const uint8_t* pixels = texture->Pixels().data();
    if (wantMask) {
        scratch_.resize(texture->Pixels().size());
        for (size_t i = 0; i < scratch_.size(); i += 4) {
            scratch_[i] = scratch_[i + 1] = scratch_[i + 2] = 255;
            scratch_[i + 3] = pixels[i + 3];
        }
        pixels = scratch_.data();
    }
    SDL_UpdateTexture(slot, nullptr, pixels, w * 4);
    entry.width = w;
    entry.height = h;
    version = texture->Version();
    return slot;
}

void Renderer::DrawTriangles(const TextureRef& texture, std::span<const Vertex> vertices,
                             std::span<const int> indices, BlendMode blend, TextureVariant variant) {
    if (vertices.empty()) return;
    SDL_Texture* sdlTexture = nullptr;
    if (texture) {
        sdlTexture = Upload(texture, variant);
        if (!sdlTexture) return;
    }
    const SDL_BlendMode mode = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (sdlTexture) SDL_SetTextureBlendMode(sdlTexture, mode);
    else SDL_SetRenderDrawBlendMode(renderer_, mode);
    SDL_RenderGeometry(renderer_, sdlTexture, reinterpret_cast<const SDL_Vertex*>(vertices.data()),
                       static_cast<int>(vertices.size()), indices.empty() ? nullptr : indices.data(),
                       static_cast<int>(indices.size()));
    if (sdlTexture && blend != BlendMode::Alpha) SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
    if (!sdlTexture) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Renderer::PushClip(const PixelRect& rect) {
    PixelRect clip = rect;
    if (!clipStack_.empty()) {
        const PixelRect& outer = clipStack_.back();
        const int x0 = std::max(clip.x, outer.x), y0 = std::max(clip.y, outer.y);
        const int x1 = std::min(clip.x + clip.width, outer.x + outer.width);
        const int y1 = std::min(clip.y + clip.height, outer.y + outer.height);
        clip = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    clipStack_.push_back(clip);
    ApplyClip();
}

void Renderer::PopClip() {
    if (clipStack_.empty()) {
        Log::Warning("Renderer::PopClip without a matching PushClip");
        return;
    }
    clipStack_.pop_back();
    ApplyClip();
}

void Renderer::ApplyClip() {
    if (clipStack_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const PixelRect& clip = clipStack_.back();
    // SDL treats an empty clip rectangle as "no clipping"; a one-pixel rectangle off the target
    // keeps "nothing visible" meaning nothing.
    SDL_Rect rect = clip.width > 0 && clip.height > 0 ? SDL_Rect{clip.x, clip.y, clip.width, clip.height}
                                                     : SDL_Rect{-2, -2, 1, 1};
    SDL_RenderSetClipRect(renderer_, &rect);
}

Result<std::unique_ptr<RenderTarget>> Renderer::CreateRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0) return Error{"render target size must be positive"};
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture) return Error{SdlError("cannot create render target")};
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    std::unique_ptr<RenderTarget> target(new RenderTarget(this, texture, width, height));
    targets_.push_back(target.get());
    return target;
}

void Renderer::ForgetTarget(RenderTarget* target) {
    if (target_ == target) SetTarget(nullptr, false);
    std::erase(targets_, target);
}

void Renderer::SetTarget(RenderTarget* target, bool clear) {
    if (target && !target->texture_) target = nullptr;
    target_ = target;
    SDL_SetRenderTarget(renderer_, target ? target->texture_ : nullptr);
    clipStack_.clear();
    ApplyClip();
    if (target && clear) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
}

Result<PixelBuffer> Renderer::ReadPixels() {
    int w = 0, h = 0;
    if (target_) {
        w = target_->width_;
        h = target_->height_;
    } else if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
        return Error{SdlError("cannot read output size")};
    }
    PixelBuffer buffer{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4)};
    // The clip rectangle would limit the read; reading is of the whole target.
    SDL_RenderSetClipRect(renderer_, nullptr);
    const int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32,
                                        buffer.pixels.data(), w * 4);
    ApplyClip();
    if (rc != 0) return Error{SdlError("cannot read pixels")};
    if (!target_)
        for (size_t i = 3; i < buffer.pixels.size(); i += 4) buffer.pixels[i] = 255;
    return buffer;
}

void Renderer::PurgeUnusedTextures() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.owner.expired()) {
            if (it->second.normal) SDL_DestroyTexture(it->second.normal);
            if (it->second.mask) SDL_DestroyTexture(it->second.mask);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform::render
