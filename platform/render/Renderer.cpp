#include "platform/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <optional>
#include <tuple>

#include "platform/base/Guard.h"
#include "platform/base/Log.h"
#include "platform/render/Blend.h"
#include "platform/render/PictureFormat.h"
#include "platform/render/Rasterise.h"
#include "platform/render/RectPath.h"
#include "platform/render/Stretch.h"

namespace platform::render {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex), "Vertex must match SDL_Vertex");
static_assert(offsetof(Vertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord));

// A screen-aligned rectangle in target pixels with a texture region mapped onto it unturned.
struct ScreenRect {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

namespace {

std::string SdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

bool VideoDriverIsOffscreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") == 0;
}

// The name of the GL driver a window of this machine would draw with, or empty when it has none.
// A hidden 1 x 1 window with a context of its own, gone again before the real window opens.
// Hardware GL needs a GPU's device node. Without one GL can only be a software rasteriser, and
// asking its name (a GL window and context, which loads the whole driver) would cost a tenth of
// a second or more of the start for nothing.
bool HasGpuDevice() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("renderD") || name.starts_with("card")) return true;
    }
    return std::filesystem::exists("/dev/nvidia0", error);
}

std::string GlDriverName() {
    SDL_Window* probe = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                         SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) return {};
    std::string name;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        constexpr unsigned GlRendererName = 0x1F01;  // GL_RENDERER
        using GetString = const unsigned char* (*)(unsigned);
        if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
            if (const unsigned char* text = get(GlRendererName)) name = reinterpret_cast<const char*>(text);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return name;
}

bool SameColour(const Vertex& a, const Vertex& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The rectangle that two triangles cover when they are exactly one rectangle of one colour
// whose texture coordinates change along x and y alone (no turn, no skew).
std::optional<ScreenRect> AsScreenRect(const Vertex* const (&corners)[6]) {
    float x0 = corners[0]->x, x1 = x0, y0 = corners[0]->y, y1 = y0;
    for (const Vertex* p : corners) {
        x0 = std::min(x0, p->x), x1 = std::max(x1, p->x);
        y0 = std::min(y0, p->y), y1 = std::max(y1, p->y);
    }
    if (!(x0 < x1 && y0 < y1)) return std::nullopt;
    float u[2] = {}, v[2] = {};
    bool seenU[2] = {}, seenV[2] = {};
    int missing[2] = {};
    for (int t = 0; t < 2; ++t) {
        unsigned covered = 0;
        for (int k = 0; k < 3; ++k) {
            const Vertex& p = *corners[t * 3 + k];
            const int cx = p.x == x0 ? 0 : p.x == x1 ? 1 : -1;
            const int cy = p.y == y0 ? 0 : p.y == y1 ? 1 : -1;
            if (cx < 0 || cy < 0 || !SameColour(p, *corners[0])) return std::nullopt;
            if (seenU[cx] && u[cx] != p.u) return std::nullopt;
            if (seenV[cy] && v[cy] != p.v) return std::nullopt;
            u[cx] = p.u, v[cy] = p.v;
            seenU[cx] = seenV[cy] = true;
            covered |= 1u << (cx + 2 * cy);
        }
        if (std::popcount(covered) != 3) return std::nullopt;
        missing[t] = std::countr_zero(~covered & 0xFu);
    }
    // Corners 0..3 are top-left, top-right, bottom-left, bottom-right: the triangles tile the
    // rectangle only when each leaves out the corner opposite the other's.
    if (missing[0] + missing[1] != 3) return std::nullopt;
    return ScreenRect{x0, y0, x1, y1, u[0], v[0], u[1], v[1]};
}

// The software rasteriser cuts triangle corners to whole pixels toward zero; a rectangle drawn in
// their place covers the same pixels.
int PixelEdge(float edge) { return static_cast<int>(edge); }

// A texture coordinate as a whole texel, when it is one (sprite frames and glyph strips are).
std::optional<int> WholeTexel(float coordinate, int size) {
    const float texel = coordinate * static_cast<float>(size);
    const float whole = std::round(texel);
    if (std::abs(texel - whole) > 1e-3f || whole < 0 || whole > static_cast<float>(size)) return std::nullopt;
    return static_cast<int>(whole);
}

SDL_BlendMode SdlBlend(BlendMode blend, bool opaque) {
    if (blend == BlendMode::Additive) return SDL_BLENDMODE_ADD;
    return opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
}

// The pixels the software renderer draws into, where our blender can blend translucent copies
// onto them as SDL's blitters would, only faster: the windowless surface or the window's, in the
// formats it knows (a render target's surface is SDL's own). What SDL still has queued is drawn
// first.
std::optional<BlendTarget> ScreenPixels(SDL_Renderer* renderer, SDL_Surface* own, SDL_Window* window, bool software,
                                        bool intoTarget) {
    if (!software || intoTarget) return std::nullopt;
    SDL_Surface* surface = own ? own : window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface || SDL_MUSTLOCK(surface) || !surface->pixels) return std::nullopt;
    const Uint32 format = surface->format->format;
    if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) return std::nullopt;
    if (SDL_RenderFlush(renderer) != 0) return std::nullopt;
    return BlendTarget{static_cast<uint8_t*>(surface->pixels), surface->pitch, surface->w, surface->h,
                       format == SDL_PIXELFORMAT_ARGB8888};
}

// The clip as SDL's software renderer applies it to its surface.
PixelRect ClipOn(const BlendTarget& target, const PixelRect* clip) {
    return clip ? *clip : PixelRect{0, 0, target.width, target.height};
}

// A translucent copy on the software renderer is a streaming texture, whose pixels (SDL's own
// surface) DrawBaked can lock and read in place.
int CopyAccess(bool software) { return software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC; }

// A picture larger than any screen is not kept twice.
constexpr int64_t MostBakedPixels = 2048 * 2048;

// Whether two triangles of one colour share one edge and lie on either side of it, making one
// quadrilateral that no pixel is drawn twice in.
bool OneQuad(const Vertex* const (&corners)[6]) {
    const auto same = [](const Vertex* a, const Vertex* b) { return a->x == b->x && a->y == b->y; };
    int shared = 0;
    const Vertex* edge[2] = {};
    const Vertex* apart[2] = {};
    for (int i = 0; i < 3; ++i) {
        if (same(corners[i], corners[(i + 1) % 3]) || !SameColour(*corners[i], *corners[0]) ||
            !SameColour(*corners[3 + i], *corners[0]))
            return false;
        bool onEdge = false;
        for (int k = 3; k < 6; ++k)
            if (same(corners[i], corners[k])) onEdge = true;
        if (onEdge && shared < 2) edge[shared] = corners[i];
        if (!onEdge) apart[0] = corners[i];
        shared += onEdge ? 1 : 0;
    }
    if (shared != 2) return false;
    for (int k = 3; k < 6; ++k)
        if (!same(corners[k], edge[0]) && !same(corners[k], edge[1])) apart[1] = corners[k];
    if (!apart[1]) return false;
    const auto side = [&](const Vertex* p) {
        return (edge[1]->x - edge[0]->x) * (p->y - edge[0]->y) - (edge[1]->y - edge[0]->y) * (p->x - edge[0]->x);
    };
    return side(apart[0]) * side(apart[1]) < 0;
}

// Pixels tinted in place as SDL's colour modulation tints each texel; ARGB8888 words or RGBA bytes.
void Tint(uint8_t* pixels, size_t pitch, int width, int height, SourcePixels layout, const Vertex& tint) {
    const bool argb = layout == SourcePixels::Argb8888;
    const uint8_t first = argb ? tint.b : tint.r, third = argb ? tint.r : tint.b;
    for (int y = 0; y < height; ++y)
        for (uint8_t *p = pixels + size_t(y) * pitch, *end = p + size_t(width) * 4; p < end; p += 4) {
            p[0] = uint8_t(Modulate(p[0], first));
            p[1] = uint8_t(Modulate(p[1], tint.g));
            p[2] = uint8_t(Modulate(p[2], third));
        }
}

// Whether triangles of an opaque picture (or flat ones) come out opaque: every corner in full alpha.
bool OpaqueCorners(std::span<const Vertex> vertices, std::span<const int> indices, bool opaquePicture) {
    bool opaque = opaquePicture;
    for (size_t i = 0; opaque && i < indices.size(); ++i) opaque = vertices[size_t(indices[i])].a == 255;
    return opaque;
}

// The picture's own pixels as the blender reads them, when it holds them all: those made in the
// upload format (a camera picture a worker stretched), or its RGBA texels.
std::optional<BlendSource> OwnPixels(const Texture& picture, TextureVariant variant) {
    const std::vector<uint8_t>* made = variant == TextureVariant::Normal ? picture.UploadPixels() : nullptr;
    const std::vector<uint8_t>& held = made ? *made : picture.Pixels();
    const int w = picture.Width(), h = picture.Height();
    if (held.size() != size_t(w) * size_t(h) * 4) return std::nullopt;
    return BlendSource{held.data(), w * 4, w, h,
                       made                                ? SourcePixels::Argb8888
                       : variant == TextureVariant::Normal ? SourcePixels::Rgba32
                                                           : SourcePixels::Rgba32Alpha};
}

void DrawGeometry(SDL_Renderer* renderer, SDL_Texture* texture, std::span<const Vertex> vertices,
                  std::span<const int> indices, BlendMode blend, bool opaquePicture) {
    if (indices.empty()) return;
    const SDL_BlendMode mode = SdlBlend(blend, OpaqueCorners(vertices, indices, opaquePicture));
    if (texture) {
        // Triangles take their colour from the vertices alone.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_SetTextureBlendMode(texture, mode);
    } else {
        SDL_SetRenderDrawBlendMode(renderer, mode);
    }
    SDL_RenderGeometry(renderer, texture, reinterpret_cast<const SDL_Vertex*>(vertices.data()),
                       static_cast<int>(vertices.size()), indices.data(), static_cast<int>(indices.size()));
}

// Where the window opens: as large as the first display's usable area allows (a 1280 x 1024
// screen holds a 576 x 1024 portrait window, not a 720 x 1280 one hanging off its top).
PixelRect WindowPlace(int width, int height) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        return {static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), width, height};
    return FitWindow(width, height, {usable.x, usable.y, usable.w, usable.h});
}

// Once the window manager has framed the window, its frame comes out of the usable area too.
void FitFrame(SDL_Window* window, int width, int height) {
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_Rect usable{};
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0 || top + left + bottom + right == 0 ||
        SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window), &usable) != 0)
        return;
    const PixelRect fit =
        FitWindow(width, height, {usable.x + left, usable.y + top, usable.w - left - right, usable.h - top - bottom});
    SDL_SetWindowSize(window, fit.width, fit.height);
    SDL_SetWindowPosition(window, fit.x, fit.y);
}

}  // namespace

PixelRect FitWindow(int width, int height, const PixelRect& area) {
    PixelRect fit{0, 0, width, height};
    if (area.width > 0 && area.height > 0 && (width > area.width || height > area.height)) {
        // Whichever side limits the scale; rounding down keeps both sides inside the area.
        if (static_cast<int64_t>(area.width) * height <= static_cast<int64_t>(area.height) * width) {
            fit.width = area.width;
            fit.height = static_cast<int>(static_cast<int64_t>(area.width) * height / width);
        } else {
            fit.height = area.height;
            fit.width = static_cast<int>(static_cast<int64_t>(area.height) * width / height);
        }
    }
    fit.x = area.x + (area.width - fit.width) / 2;
    fit.y = area.y + (area.height - fit.height) / 2;
    return fit;
}

Result<std::unique_ptr<Renderer>> Renderer::Create(const RendererConfig& config) {
    if (config.width <= 0 || config.height <= 0) return Error{"renderer size must be positive"};
    std::unique_ptr<Renderer> self(new Renderer());
    if (config.window) {
        // Video stays started for the rest of the process (the host's SDL_Quit ends it): stopping
        // it unloads the GL drivers SDL opened, and starting it again per window is slow.
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return Error{SdlError("cannot start video")};
        Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (config.resizable ? SDL_WINDOW_RESIZABLE : 0);
        const PixelRect place = WindowPlace(config.width, config.height);
        self->window_ = SDL_CreateWindow(config.title.c_str(), place.x, place.y, place.width, place.height, flags);
        if (!self->window_) return Error{SdlError("cannot open window")};
        FitFrame(self->window_, config.width, config.height);
        // SDL_RENDER_DRIVER chooses for itself; otherwise a window without a real GPU draws in
        // software.
        const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        const bool chooseHere = chosen == nullptr || *chosen == '\0';
        const bool accelerated = !VideoDriverIsOffscreen() && (!chooseHere || [] {
            if (!HasGpuDevice()) {
                Log::Info("GL driver: none (no GPU device)");
                return false;
            }
            const std::string driver = GlDriverName();
            Log::Info("GL driver: " + (driver.empty() ? std::string("none") : driver));
            return !driver.empty() && !IsSoftwareGl(driver);
        }());
        if (accelerated) {
            Uint32 rflags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE |
                            (config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
            self->renderer_ = SDL_CreateRenderer(self->window_, -1, rflags);
        }
        if (!self->renderer_) {
            // The software renderer draws into the window's own pixels (X shared memory); without
            // this SDL would put a GL texture behind them, which costs a software GL more than
            // the drawing, and which the offscreen driver cannot read back.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            self->renderer_ = SDL_CreateRenderer(self->window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        }
        if (!self->renderer_) return Error{SdlError("cannot create renderer")};
    } else {
        self->surface_ = SDL_CreateRGBSurfaceWithFormat(0, config.width, config.height, 32, ScreenFormat);
        if (!self->surface_) return Error{SdlError("cannot create drawing surface")};
        self->renderer_ = SDL_CreateSoftwareRenderer(self->surface_);
        if (!self->renderer_) return Error{SdlError("cannot create software renderer")};
    }
    SDL_SetRenderDrawBlendMode(self->renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    const bool known = SDL_GetRendererInfo(self->renderer_, &info) == 0;
    self->software_ = known && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // SDL's software renderer reports vsync in a window, but its present copies the pixels to the
    // window and waits for nothing.
    self->presentsOnVsync_ = known && self->window_ && !self->software_ &&
                             (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    return self;
}

bool Renderer::IsSoftwareGl(std::string_view glRenderer) {
    for (std::string_view cpu : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (glRenderer.find(cpu) != std::string_view::npos) return true;
    return false;
}

Renderer::~Renderer() {
    // The uploads and copies go before the SDL renderer that made them.
    cache_.reset();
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
    // Screens mostly start with an opaque full-screen picture or colour, which makes clearing a
    // wasted pass over every pixel: the clear waits for the first draw and is dropped when that
    // draw hides all of it.
    clearColour_ = {r, g, b};
    clearPending_ = true;
}

void Renderer::ClearIfPending() {
    if (!clearPending_) return;
    clearPending_ = false;
    SDL_SetRenderDrawColor(renderer_, clearColour_[0], clearColour_[1], clearColour_[2], 255);
    SDL_RenderClear(renderer_);
}

bool Renderer::HidesPendingClear(float x0, float y0, float x1, float y1, bool opaque) const {
    if (!clearPending_ || !opaque || target_ || !clipStack_.empty()) return false;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return PixelEdge(x0) <= 0 && PixelEdge(y0) <= 0 && PixelEdge(x1) >= w && PixelEdge(y1) >= h;
}

void Renderer::CaptureAtEndOfFrame(CaptureCallback callback) { captures_.push_back(std::move(callback)); }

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
    cache_->EndFrame();
    UploadAsked();
}

namespace {

struct AskedUpload {
    std::weak_ptr<Texture> texture;
    TextureVariant variant;
};

std::deque<AskedUpload>& AskedUploads() {
    static std::deque<AskedUpload> asked;
    return asked;
}

}  // namespace

void Renderer::UploadAhead(const TextureRef& texture, TextureVariant variant) {
    if (!texture) return;
    texture->DecodeAhead();
    AskedUploads().push_back({texture, variant});
}

size_t Renderer::UploadsAheadPending() { return AskedUploads().size(); }

void Renderer::UploadAsked() {
    std::deque<AskedUpload>& asked = AskedUploads();
    const auto began = std::chrono::steady_clock::now();
    bool uploaded = false;
    // Pictures a worker still decodes wait for a later frame, in their turn.
    std::deque<AskedUpload> decoding;
    while (!asked.empty()) {
        if (uploaded && std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count() >=
                            UploadAheadMs)
            break;
        const AskedUpload next = asked.front();
        asked.pop_front();
        const TextureRef texture = next.texture.lock();
        if (!texture) continue;
        if (!texture->Settled()) {
            decoding.push_back(next);
            continue;
        }
        if (Uploaded* made = cache_->Upload(renderer_, texture, next.variant))
            cache_->Current(*made, *texture, next.variant);
        uploaded = true;
    }
    asked.insert(asked.begin(), decoding.begin(), decoding.end());
}

void Renderer::SetCopyBudget(size_t bytes) { cache_->SetCopyBudget(bytes); }

namespace {

// Rows of a copy's translucent part blitted together, cut to the columns where any of them shows.
constexpr int BandRows = 16;

// The pieces a copy of ARGB8888 pixels is blitted in: its longest run of opaque rows, or of
// opaque columns where that covers more, and the rest.
template <typename Piece>
std::vector<Piece> CopyPieces(const SDL_Surface& copy) {
    const int width = copy.w, height = copy.h;
    std::vector<int> opaqueInColumn(size_t(width), 0);
    std::vector<bool> opaqueRow(size_t(height), true);
    // Per row, the columns [first, second) that are not wholly transparent.
    std::vector<std::pair<int, int>> shown(size_t(height), {width, 0});
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(copy.pixels) + size_t(y) * size_t(copy.pitch));
        auto& [first, last] = shown[size_t(y)];
        for (int x = 0; x < width; ++x) {
            const uint8_t a = uint8_t(row[x] >> 24);
            if (a == 255) ++opaqueInColumn[size_t(x)];
            else opaqueRow[size_t(y)] = false;
            if (a != 0) first = std::min(first, x), last = x + 1;
        }
    }
    const auto longestRun = [](int count, auto&& opaqueAt) {
        std::pair<int, int> best{0, 0};
        for (int start = 0, at = 0; at <= count; ++at) {
            if (at < count && opaqueAt(size_t(at))) continue;
            if (at - start > best.second - best.first) best = {start, at};
            start = at + 1;
        }
        return best;
    };
    const auto rows = longestRun(height, [&](size_t y) { return bool(opaqueRow[y]); });
    const auto columns = longestRun(width, [&](size_t x) { return opaqueInColumn[x] == height; });
    std::vector<Piece> pieces;
    const auto add = [&](int x, int y, int w, int h, bool opaque) {
        if (w > 0 && h > 0) pieces.push_back(Piece{x, y, w, h, opaque});
    };
    if ((rows.second - rows.first) * width < (columns.second - columns.first) * height) {
        add(0, 0, columns.first, height, false);
        add(columns.first, 0, columns.second - columns.first, height, true);
        add(columns.second, 0, width - columns.second, height, false);
        return pieces;
    }
    const auto bands = [&](int from, int to) {
        for (int y = from; y < to; y += BandRows) {
            const int end = std::min(to, y + BandRows);
            int x0 = width, x1 = 0;
            for (int r = y; r < end; ++r)
                x0 = std::min(x0, shown[size_t(r)].first), x1 = std::max(x1, shown[size_t(r)].second);
            add(x0, y, x1 - x0, end - y, false);
        }
    };
    bands(0, rows.first);
    add(0, rows.first, width, rows.second - rows.first, true);
    bands(rows.second, height);
    return pieces;
}

}  // namespace

const Renderer::Baked* Renderer::BakedCopy(Uploaded& uploaded, const Texture& texture, TextureVariant variant,
                                           const SDL_Rect& source, int width, int height, const Vertex& tint,
                                           const PixelRect* part) {
    if (part && !CanStretchLinear(source.w, source.h, width, height)) return nullptr;
    const PixelRect kept = part ? *part : PixelRect{0, 0, width, height};
    if (int64_t(kept.width) * int64_t(kept.height) > MostBakedPixels) return nullptr;
    const std::array<uint64_t, 4> key{UploadCache::RegionKey(source),
                                      uint64_t(uint32_t(width)) << 32 | uint32_t(height),
                                      uint64_t(tint.r) << 16 | uint64_t(tint.g) << 8 | tint.b,
                                      part ? UploadCache::RegionKey(SDL_Rect{kept.x, kept.y, kept.width, kept.height})
                                           : 0};
    Baked* seen = cache_->SeenBefore(uploaded.baked, key, 1);
    if (seen == nullptr || seen->texture) return seen;
    cache_->DropPassedSteps(uploaded.baked, key,
                            [](const auto& a, const auto& b) { return a[0] == b[0] && a[2] == b[2]; });
    const size_t bytes = size_t(kept.width) * size_t(kept.height) * 4;
    if (!cache_->MayMakeNow(bytes) || !cache_->MakeRoom(bytes)) return nullptr;
    Baked& copy = *seen;
    // SDL stretches a blended or tinted copy into a picture of the target's size and then copies
    // that; doing the first half once gives the very same pixels. Our own stretch gives them, for
    // the part alone where only a part is kept; SDL's only for the sizes ours does not take.
    UploadCache::ToPictureFormat(texture, variant, source, scratch_);
    SDL_Surface* from =
        SDL_CreateRGBSurfaceWithFormatFrom(scratch_.data(), source.w, source.h, 32, source.w * 4, PictureFormat);
    copyScratch_.resize(size_t(kept.width) * size_t(kept.height) * 4);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(copyScratch_.data(), kept.width, kept.height, 32,
                                                         kept.width * 4, PictureFormat);
    bool made = from && to;
    if (made && !part && source.w == width && source.h == height) {
        SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
        made = SDL_BlitSurface(from, nullptr, to, nullptr) == 0;
    } else if (made && CanStretchLinear(source.w, source.h, width, height)) {
        StretchLinear({scratch_.data(), source.w * 4, source.w, source.h}, width, height, kept,
                      static_cast<uint8_t*>(to->pixels), to->pitch);
    } else if (made) {
        made = SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0;
    }
    width = kept.width, height = kept.height;
    if (made) {
        // Tinted as SDL's colour modulation would at each copy.
        if (tint.r != 255 || tint.g != 255 || tint.b != 255)
            Tint(static_cast<uint8_t*>(to->pixels), size_t(to->pitch), width, height, SourcePixels::Argb8888, tint);
        copy.pieces = CopyPieces<CopyPiece>(*to);
        // Opaque all over, it is kept in the screen's format, which SDL copies row by row as it is.
        const bool opaque = copy.pieces.size() == 1 && copy.pieces[0].opaque && copy.pieces[0].width == width &&
                            copy.pieces[0].height == height;
        SDL_Texture* made = SDL_CreateTexture(renderer_, opaque ? ScreenFormat : PictureFormat,
                                              opaque ? SDL_TEXTUREACCESS_STATIC : CopyAccess(software_), width, height);
        if (made) SDL_UpdateTexture(made, nullptr, to->pixels, to->pitch);
        cache_->KeepCopy(copy, made, width, height);
    }
    if (from) SDL_FreeSurface(from);
    if (to) SDL_FreeSurface(to);
    return copy.texture ? &copy : nullptr;
}

void Renderer::DrawBaked(const Baked& copy, const SDL_Rect& target, uint8_t alpha, BlendMode blend, bool opaque) {
    SDL_SetTextureColorMod(copy.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(copy.texture, alpha);
    // Blended pieces of a translucent copy go through our blender where it reaches the target,
    // reading the copy's pixels in place; the rest are SDL's.
    std::optional<BlendTarget> onto;
    BlendSource pixels{nullptr, 0, copy.width, copy.height, SourcePixels::Argb8888};
    bool looked = false;
    for (const CopyPiece& piece : copy.pieces) {
        const SDL_Rect source{piece.x, piece.y, piece.width, piece.height};
        const SDL_Rect placed{target.x + piece.x, target.y + piece.y, piece.width, piece.height};
        const SDL_BlendMode mode = SdlBlend(blend, (opaque || piece.opaque) && alpha == 255);
        if (mode != SDL_BLENDMODE_NONE && !looked) {
            looked = true;
            Uint32 format = 0;
            int access = 0;
            void* locked = nullptr;
            if (SDL_QueryTexture(copy.texture, &format, &access, nullptr, nullptr) == 0 && format == PictureFormat &&
                access == SDL_TEXTUREACCESS_STREAMING &&
                (onto = ScreenPixels(renderer_, surface_, window_, software_, target_ != nullptr)) &&
                SDL_LockTexture(copy.texture, nullptr, &locked, &pixels.pitch) == 0)
                pixels.pixels = static_cast<const uint8_t*>(locked);
        }
        if (mode != SDL_BLENDMODE_NONE && pixels.pixels) {
            BlendPixels(pixels, {source.x, source.y, source.w, source.h}, *onto, placed.x, placed.y,
                        ClipOn(*onto, CurrentClip()), alpha, blend);
            continue;
        }
        SDL_SetTextureBlendMode(copy.texture, mode);
        SDL_RenderCopy(renderer_, copy.texture, &source, &placed);
    }
    if (pixels.pixels) SDL_UnlockTexture(copy.texture);
}

const Renderer::Baked* Renderer::TurnedCopy(Uploaded& uploaded, const Texture& texture, TextureVariant variant,
                                            const Vertex* const (&corners)[6], int& atX, int& atY) {
    float x0 = corners[0]->x, x1 = x0, y0 = corners[0]->y, y1 = y0;
    for (const Vertex* p : corners) {
        if (!std::isfinite(p->x) || !std::isfinite(p->y) || !std::isfinite(p->u) || !std::isfinite(p->v))
            return nullptr;
        x0 = std::min(x0, p->x), x1 = std::max(x1, p->x);
        y0 = std::min(y0, p->y), y1 = std::max(y1, p->y);
    }
    if (std::max({std::abs(x0), std::abs(x1), std::abs(y0), std::abs(y1)}) > 16384) return nullptr;
    // The rasteriser takes the corners at whole pixels (PixelEdge); the copy's corners are those
    // pixels, moved to its own origin.
    atX = PixelEdge(x0);
    atY = PixelEdge(y0);
    // Only what shows inside the target and the clip is rasterised and kept: a picture reaching
    // far past the screen's edges (a spotlight zoomed in with the land) would otherwise cost the
    // frame that bakes it several times the pixels it shows. Whole corners move every pixel by the
    // same whole amount, so the part holds the very pixels a copy of all of it would hold there.
    const std::optional<PixelRect> shown =
        ShownPart(SDL_Rect{atX, atY, PixelEdge(x1) - atX + 1, PixelEdge(y1) - atY + 1});
    if (!shown) return nullptr;
    const int width = shown->width, height = shown->height;
    if (int64_t(width) * int64_t(height) > MostBakedPixels) return nullptr;
    TurnedKey key;
    for (size_t k = 0; k < 6; ++k) {
        const Vertex& p = *corners[k];
        std::get<0>(key)[k * 4] = p.x - float(atX);
        std::get<0>(key)[k * 4 + 1] = p.y - float(atY);
        std::get<0>(key)[k * 4 + 2] = p.u;
        std::get<0>(key)[k * 4 + 3] = p.v;
    }
    std::get<1>(key) = uint32_t(corners[0]->r) << 16 | uint32_t(corners[0]->g) << 8 | corners[0]->b;
    std::get<2>(key) = {shown->x, shown->y, width, height};
    atX += shown->x;
    atY += shown->y;
    Baked* seen = cache_->SeenBefore(uploaded.turned, key, 2);
    if (seen == nullptr || seen->texture) return seen;
    // One picture region in one tint: the same texture coordinates at every corner.
    cache_->DropPassedSteps(uploaded.turned, key, [](const TurnedKey& a, const TurnedKey& b) {
        for (size_t k = 0; k < 6; ++k)
            if (std::get<0>(a)[k * 4 + 2] != std::get<0>(b)[k * 4 + 2] ||
                std::get<0>(a)[k * 4 + 3] != std::get<0>(b)[k * 4 + 3])
                return false;
        return std::get<1>(a) == std::get<1>(b);
    });
    const size_t bytes = size_t(width) * size_t(height) * 4;
    if (!cache_->MayMakeNow(bytes) || !cache_->MakeRoom(bytes)) return nullptr;
    Baked& copy = *seen;
    // The same triangles through the same rasteriser, on a transparent picture of the part, unblended
    // and in full alpha: each covered pixel holds the tinted texel the target would blend, and the
    // copy blends it there with the draw's alpha.
    const std::optional<BlendSource> texels = OwnPixels(texture, variant);
    if (texels) copyScratch_.assign(size_t(width) * size_t(height) * 4, 0);
    SDL_Surface* canvas =
        texels ? SDL_CreateRGBSurfaceWithFormatFrom(copyScratch_.data(), width, height, 32, width * 4, PictureFormat)
               : nullptr;
    if (canvas) {
        std::array<Vertex, 6> placed;
        for (size_t k = 0; k < 6; ++k) {
            placed[k] = *corners[k];
            placed[k].x = float(PixelEdge(placed[k].x) - atX);
            placed[k].y = float(PixelEdge(placed[k].y) - atY);
            placed[k].a = 255;
        }
        constexpr int InOrder[6] = {0, 1, 2, 3, 4, 5};
        const BlendTarget onto{static_cast<uint8_t*>(canvas->pixels), canvas->pitch, width, height, true};
        if (RasteriseTriangles(*texels, placed, InOrder, onto, {0, 0, width, height}, BlendMode::Alpha, true)) {
            SDL_Texture* made = SDL_CreateTexture(renderer_, PictureFormat, CopyAccess(software_), width, height);
            if (made) SDL_UpdateTexture(made, nullptr, canvas->pixels, canvas->pitch);
            copy.pieces = CopyPieces<CopyPiece>(*canvas);
            cache_->KeepCopy(copy, made, width, height);
        }
        SDL_FreeSurface(canvas);
    }
    return copy.texture ? &copy : nullptr;
}

bool Renderer::Unclipped(const SDL_Rect& rect) const {
    const auto inside = [&](int x, int y, int w, int h) {
        return rect.x >= x && rect.y >= y && rect.x + rect.w <= x + w && rect.y + rect.h <= y + h;
    };
    if (const PixelRect* clip = CurrentClip(); clip && !inside(clip->x, clip->y, clip->width, clip->height))
        return false;
    return inside(0, 0, Width(), Height());
}

std::optional<PixelRect> Renderer::ShownPart(const SDL_Rect& rect) const {
    const PixelRect* clip = CurrentClip();
    const int x0 = std::max({rect.x, clip ? clip->x : 0, 0}), y0 = std::max({rect.y, clip ? clip->y : 0, 0});
    const int x1 = std::min({rect.x + rect.w, clip ? clip->x + clip->width : rect.x + rect.w, Width()});
    const int y1 = std::min({rect.y + rect.h, clip ? clip->y + clip->height : rect.y + rect.h, Height()});
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return PixelRect{x0 - rect.x, y0 - rect.y, x1 - x0, y1 - y0};
}

bool Renderer::StretchedWhole(const SDL_Rect& rect) const {
    const bool acrossEdges = rect.x < 0 || rect.y < 0 || rect.x + rect.w > Width() || rect.y + rect.h > Height();
    return acrossEdges || Unclipped(rect);
}

bool Renderer::CutToClip(const Texture& picture, const SDL_Rect& source, const SDL_Rect& target, SDL_Rect& from,
                         SDL_Rect& to) const {
    // The clip as SDL holds it: within the target.
    const PixelRect* pushed = CurrentClip();
    const int width = Width(), height = Height();
    int cx0 = 0, cy0 = 0, cx1 = width, cy1 = height;
    if (pushed) {
        cx0 = std::max(0, pushed->x), cy0 = std::max(0, pushed->y);
        cx1 = std::min(width, pushed->x + pushed->width), cy1 = std::min(height, pushed->y + pushed->height);
    }
    if (cx1 <= cx0 || cy1 <= cy0) return false;
    // The region's edges move by what the clip cuts off the rectangle, in texels; SDL rounds the
    // edges it reaches so to whole texels.
    const double scaleX = double(target.w) / source.w, scaleY = double(target.h) / source.h;
    double sx0 = source.x, sy0 = source.y, sx1 = double(source.x) + source.w, sy1 = double(source.y) + source.h;
    int dx0 = target.x, dy0 = target.y, dx1 = target.x + target.w, dy1 = target.y + target.h;
    if (dx0 < cx0) sx0 += double(cx0 - dx0) / scaleX, dx0 = cx0;
    if (dx1 > cx1) sx1 -= double(dx1 - cx1) / scaleX, dx1 = cx1;
    if (dy0 < cy0) sy0 += double(cy0 - dy0) / scaleY, dy0 = cy0;
    if (dy1 > cy1) sy1 -= double(dy1 - cy1) / scaleY, dy1 = cy1;
    from = {int(std::round(sx0)), int(std::round(sy0)), int(std::round(sx1 - sx0)), int(std::round(sy1 - sy0))};
    from.w = std::min(from.w, picture.Width() - from.x);
    from.h = std::min(from.h, picture.Height() - from.y);
    to = {dx0, dy0, dx1 - dx0, dy1 - dy0};
    return from.w > 0 && from.h > 0 && to.w > 0 && to.h > 0;
}

// One rectangle's draw as the paths take it: what it draws from and where, and what chose its path.
struct Renderer::RectDraw {
    Uploaded* uploaded = nullptr;
    const Texture* picture = nullptr;
    TextureVariant variant = TextureVariant::Normal;
    ScreenRect rect{};
    SDL_Rect target{};  // whole pixels
    SDL_Rect source{};  // whole texels
    Vertex colour;
    BlendMode blend = BlendMode::Alpha;
    // Opaque wherever the region is drawn, whatever the draw's alpha.
    bool opaque = false;
    RectFacts facts;
    // Our blender's view of the picture and of the target, where it has one.
    std::optional<BlendSource> texels;
    std::optional<BlendTarget> onto;
};

bool Renderer::DrawScreenRect(Uploaded* uploaded, const Texture* picture, TextureVariant variant,
                              const ScreenRect& rect, const Vertex& colour, BlendMode blend, bool opaquePicture) {
    RectDraw draw;
    draw.uploaded = uploaded;
    draw.picture = picture;
    draw.variant = variant;
    draw.rect = rect;
    draw.target = {PixelEdge(rect.x0), PixelEdge(rect.y0), PixelEdge(rect.x1) - PixelEdge(rect.x0),
                   PixelEdge(rect.y1) - PixelEdge(rect.y0)};
    draw.colour = colour;
    draw.blend = blend;
    draw.opaque = opaquePicture;
    const SDL_Rect& target = draw.target;
    RectFacts& facts = draw.facts;
    facts.textured = uploaded != nullptr;
    facts.covers = target.w > 0 && target.h > 0;
    facts.mask = variant == TextureVariant::AlphaMask;
    facts.alphaBlend = blend == BlendMode::Alpha;
    facts.tinted = colour.r != 255 || colour.g != 255 || colour.b != 255;
    facts.software = software_;
    const UploadCache::RegionFacts* region = nullptr;
    if (uploaded) {
        const int w = picture->Width(), h = picture->Height();
        const std::optional<int> sx0 = WholeTexel(rect.u0, w), sx1 = WholeTexel(rect.u1, w);
        const std::optional<int> sy0 = WholeTexel(rect.v0, h), sy1 = WholeTexel(rect.v1, h);
        facts.wholeTexels = sx0 && sx1 && sy0 && sy1 && *sx1 > *sx0 && *sy1 > *sy0;
        if (facts.wholeTexels && facts.covers) {
            const SDL_Rect& source = draw.source = {*sx0, *sy0, *sx1 - *sx0, *sy1 - *sy0};
            if (source.w == w && source.h == h) {
                picture->drawnWidth_ = target.w;
                picture->drawnHeight_ = target.h;
            }
            if (!facts.mask) {
                region = &cache_->Facts(*uploaded, *picture, source);
                facts.uniform = region->uniform;
                // The middle and edges of a rounded panel are opaque though its corners are not.
                draw.opaque = draw.opaque || region->opaque;
            }
            facts.unblended = facts.alphaBlend && draw.opaque && colour.a == 255;
            facts.scaled = source.w != target.w || source.h != target.h;
            facts.linearFilter = picture->linearFilter;
            facts.clipped = Clipped();
            // Where it lands matters to a stretch alone.
            if (facts.scaled) {
                facts.inside = Unclipped(target);
                facts.stretchedWhole = StretchedWhole(target);
                facts.ownStretches = CanStretchLinear(source.w, source.h, target.w, target.h);
                facts.largerThanScreen = int64_t(target.w) * target.h > int64_t(Width()) * Height();
            }
            draw.texels = OwnPixels(*picture, variant);
            draw.onto = ScreenPixels(renderer_, surface_, window_, software_, target_ != nullptr);
            facts.ownPixels = draw.texels.has_value();
            facts.screenPixels = draw.onto.has_value();
        }
    }
    RectPath path = Choose(facts);
    if (path == RectPath::Copy && !DrawRectCopy(draw)) {
        facts.copyDeclined = true;
        path = Choose(facts);
    }
    switch (path) {
        case RectPath::Triangles: return false;
        case RectPath::Flat: FillRect(target, colour.r, colour.g, colour.b, colour.a, blend); break;
        case RectPath::Uniform:
            if (const uint8_t a = uint8_t(Modulate(region->rgba[3], colour.a)); a > 0)
                FillRect(target, uint8_t(Modulate(region->rgba[0], colour.r)),
                         uint8_t(Modulate(region->rgba[1], colour.g)), uint8_t(Modulate(region->rgba[2], colour.b)), a,
                         blend);
            break;
        case RectPath::OwnBlit: BlitRect(draw); break;
        case RectPath::OwnStretch: StretchRect(draw); break;
        case RectPath::Sdl: CopyRectBySdl(draw); break;
        case RectPath::Nothing:
        case RectPath::Copy: break;
    }
    return true;
}

void Renderer::FillRect(const SDL_Rect& target, uint8_t r, uint8_t g, uint8_t b, uint8_t a, BlendMode blend) {
    if (target.w <= 0 || target.h <= 0) return;
    SDL_SetRenderDrawColor(renderer_, r, g, b, a);
    SDL_SetRenderDrawBlendMode(renderer_, SdlBlend(blend, a == 255));
    SDL_RenderFillRect(renderer_, &target);
}

bool Renderer::DrawRectCopy(const RectDraw& draw) {
    const RectFacts& facts = draw.facts;
    const SDL_Rect &source = draw.source, &target = draw.target;
    // Where SDL stretches only the part the clip keeps, the copy is of that part.
    SDL_Rect from = source, to = target;
    std::optional<PixelRect> part;
    if (facts.scaled && !facts.stretchedWhole) {
        if (!CutToClip(*draw.picture, source, target, from, to)) return true;
    } else if (facts.scaled && facts.clipped && !facts.inside &&
               int64_t(target.w) * target.h > int64_t(CurrentClip()->width) * CurrentClip()->height) {
        // Stretched whole past the target's edges, cut by a clip and larger than the clip (a
        // land zoomed into its band): the copy holds only what shows. Any other is copied
        // whole, which serves it wherever it moves (the time-up cover sliding in).
        part = ShownPart(target);
        if (!part) return true;
    } else if (source.w > target.w && source.h > target.h) {
        // Drawn smaller than stored (a creature's frame as it walks and breathes): the copy
        // is made at the rectangle's own size rounded, not at the distance of its whole-pixel
        // edges, which changes by a pixel as the rectangle moves, so that one copy serves it
        // wherever it stands.
        to.w = std::max(1, int(std::lround(draw.rect.x1 - draw.rect.x0)));
        to.h = std::max(1, int(std::lround(draw.rect.y1 - draw.rect.y0)));
    }
    const Baked* copy =
        BakedCopy(*draw.uploaded, *draw.picture, draw.variant, from, to.w, to.h, draw.colour, part ? &*part : nullptr);
    if (!copy) return false;
    DrawBaked(*copy, part ? SDL_Rect{to.x + part->x, to.y + part->y, part->width, part->height} : to, draw.colour.a,
              draw.blend, draw.opaque);
    return true;
}

void Renderer::BlitRect(const RectDraw& draw) {
    const SDL_Rect &source = draw.source, &target = draw.target;
    const PixelRect from{source.x, source.y, source.w, source.h};
    const PixelRect clip = ClipOn(*draw.onto, CurrentClip());
    if (draw.facts.unblended && !draw.facts.mask) CopyPixels(*draw.texels, from, *draw.onto, target.x, target.y, clip);
    else BlendPixels(*draw.texels, from, *draw.onto, target.x, target.y, clip, draw.colour.a, draw.blend);
}

// A picture stretched with linear filtering past the target's edges, with no copy (a land
// zooming in): SDL would stretch all of it for this draw, also what the edges and the clip
// cut off; only what shows is stretched, by our own code with SDL's arithmetic, tinted as a
// copy is, and blended by ours.
void Renderer::StretchRect(const RectDraw& draw) {
    const SDL_Rect &source = draw.source, &target = draw.target;
    const std::optional<PixelRect> part = ShownPart(target);
    if (!part) return;
    const PixelRect& shown = *part;
    const BlendSource& texels = *draw.texels;
    const PixelRect clip = ClipOn(*draw.onto, CurrentClip());
    const int x0 = target.x + shown.x, y0 = target.y + shown.y;
    scratch_.resize(size_t(shown.width) * size_t(shown.height) * 4);
    const StretchSource region{texels.pixels + size_t(source.y) * size_t(texels.pitch) + size_t(source.x) * 4,
                               texels.pitch, source.w, source.h};
    StretchLinear(region, target.w, target.h, shown, scratch_.data(), shown.width * 4);
    if (draw.facts.tinted)
        Tint(scratch_.data(), size_t(shown.width) * 4, shown.width, shown.height, texels.layout, draw.colour);
    const BlendSource stretched{scratch_.data(), shown.width * 4, shown.width, shown.height, texels.layout};
    const PixelRect all{0, 0, shown.width, shown.height};
    if (draw.facts.unblended) CopyPixels(stretched, all, *draw.onto, x0, y0, clip);
    else BlendPixels(stretched, all, *draw.onto, x0, y0, clip, draw.colour.a, draw.blend);
}

void Renderer::CopyRectBySdl(const RectDraw& draw) {
    SDL_Texture* drawn = cache_->Current(*draw.uploaded, *draw.picture, draw.variant);
    SDL_SetTextureColorMod(drawn, draw.colour.r, draw.colour.g, draw.colour.b);
    SDL_SetTextureAlphaMod(drawn, draw.colour.a);
    SDL_SetTextureBlendMode(drawn, SdlBlend(draw.blend, draw.facts.unblended));
    SDL_RenderCopy(renderer_, drawn, &draw.source, &draw.target);
}

void Renderer::DrawPending(Uploaded* uploaded, const Texture* picture, TextureVariant variant,
                           std::span<const Vertex> vertices, BlendMode blend, bool opaquePicture) {
    if (pending_.empty()) return;
    // Onto the screen, triangles are rasterised (from the picture's own pixels) as SDL would
    // rasterise them; what that cannot draw as SDL does goes to SDL, from the SDL texture, whose
    // pixels go up before the first of them.
    if (const std::optional<BlendSource> texels = uploaded ? OwnPixels(*picture, variant) : BlendSource{})
        if (const std::optional<BlendTarget> onto =
                ScreenPixels(renderer_, surface_, window_, software_, target_ != nullptr))
            if (RasteriseTriangles(*texels, vertices, pending_, *onto, ClipOn(*onto, CurrentClip()), blend,
                                   OpaqueCorners(vertices, pending_, opaquePicture)))
                return;
    SDL_Texture* drawn = uploaded ? cache_->Current(*uploaded, *picture, variant) : nullptr;
    DrawGeometry(renderer_, drawn, vertices, pending_, blend, opaquePicture);
}

void Renderer::DrawTriangles(const TextureRef& texture, std::span<const Vertex> vertices, std::span<const int> indices,
                             BlendMode blend, TextureVariant variant) {
    if (vertices.empty()) return;
    for (int index : indices)
        if (index < 0 || size_t(index) >= vertices.size()) {
            Log::Error("Renderer::DrawTriangles: vertex index " + std::to_string(index) + " out of range");
            return;
        }
    // A picture whose pixels a worker still makes draws nothing until they land.
    if (texture && !texture->HasPixels()) return;
    if (observer_ && !target_) observer_(texture, vertices, indices, blend, variant, CurrentClip());
    Uploaded* uploaded = nullptr;
    if (texture) {
        uploaded = cache_->Upload(renderer_, texture, variant);
        if (!uploaded) return;
    }
    // An alpha mask is translucent wherever its picture is; it is only ever added anyway.
    const bool opaquePicture = !texture || (variant == TextureVariant::Normal && texture->Opaque());
    const size_t count = indices.empty() ? vertices.size() : indices.size();
    const auto vertexAt = [&](size_t i) { return indices.empty() ? int(i) : indices[i]; };

    // Triangles that are not rectangles wait here and are drawn, in order, before the next
    // rectangle and at the end.
    pending_.clear();
    for (size_t t = 0; t + 3 <= count;) {
        if (software_ && t + 6 <= count) {
            const Vertex* corners[6];
            for (size_t k = 0; k < 6; ++k) corners[k] = &vertices[size_t(vertexAt(t + k))];
            if (const std::optional<ScreenRect> rect = AsScreenRect(corners)) {
                if (pending_.empty() &&
                    HidesPendingClear(rect->x0, rect->y0, rect->x1, rect->y1,
                                      blend == BlendMode::Alpha && opaquePicture && corners[0]->a == 255))
                    clearPending_ = false;
                ClearIfPending();
                DrawPending(uploaded, texture.get(), variant, vertices, blend, opaquePicture);
                pending_.clear();
                if (DrawScreenRect(uploaded, texture.get(), variant, *rect, *corners[0], blend, opaquePicture)) {
                    t += 6;
                    continue;
                }
            } else if (int atX = 0, atY = 0; uploaded && OneQuad(corners)) {
                if (const Baked* copy = TurnedCopy(*uploaded, *texture, variant, corners, atX, atY)) {
                    ClearIfPending();
                    DrawPending(uploaded, texture.get(), variant, vertices, blend, opaquePicture);
                    pending_.clear();
                    DrawBaked(*copy, SDL_Rect{atX, atY, copy->width, copy->height}, corners[0]->a, blend, false);
                    t += 6;
                    continue;
                }
            }
        }
        for (size_t k = 0; k < 3; ++k) pending_.push_back(vertexAt(t + k));
        t += 3;
    }
    if (!pending_.empty()) ClearIfPending();
    DrawPending(uploaded, texture.get(), variant, vertices, blend, opaquePicture);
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
    SDL_Texture* texture = SDL_CreateTexture(renderer_, PictureFormat, SDL_TEXTUREACCESS_TARGET, width, height);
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
    ClearIfPending();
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
    ClearIfPending();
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
    const int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, buffer.pixels.data(), w * 4);
    ApplyClip();
    if (rc != 0) return Error{SdlError("cannot read pixels")};
    if (!target_)
        for (size_t i = 3; i < buffer.pixels.size(); i += 4) buffer.pixels[i] = 255;
    return buffer;
}

void Renderer::PurgeUnusedTextures() { cache_->PurgeUnused(); }

}  // namespace platform::render
