#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"
#include "platform/base/Result.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Texture.h"
#include "platform/render/UploadCache.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;

namespace platform::render {

// One corner of a triangle in target pixels (y down), with its colour (straight alpha) and its
// texture coordinates (0..1, v down). Laid out as SDL_Vertex so batches go to SDL unchanged.
struct Vertex {
    float x = 0, y = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;
};

enum class BlendMode {
    Alpha,     // dst = src * a + dst * (1 - a)
    Additive,  // dst = src * a + dst
};

// Which picture of a texture a draw samples: the texture itself, or its alpha mask (white with
// the texture's alpha), with which colour effects lay a flat colour over a picture's shape.
enum class TextureVariant { Normal, AlphaMask };

// A rectangle of target pixels (y down).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The largest size of the shape `width` x `height` that fits into `area`, never larger than
// `width` x `height` themselves, centred in `area`: where a window opens on a display whose
// usable part (without panels and docks) is `area`.
PixelRect FitWindow(int width, int height, const PixelRect& area);

struct RendererConfig {
    // A window's largest size; it opens at the largest size of this shape that the display's
    // usable area holds, centred there.
    int width = static_cast<int>(ReferenceCanvas.x);
    int height = static_cast<int>(ReferenceCanvas.y);
    std::string title = "Brightbrush";
    // false draws into a memory surface with no window at all (tools, tests). A window under
    // SDL_VIDEODRIVER=offscreen uses the software renderer so that pixels can be read back.
    bool window = true;
    bool resizable = true;
    bool vsync = true;
};

// The SDL2 renderer: accelerated with vsync in a window where the machine has a real GPU, software
// otherwise (a software GL counts as none; SDL_RENDER_DRIVER chooses instead when it is set) and
// without a window. Callers hand it triangles. On the software renderer, two
// triangles that make one screen-aligned rectangle of one colour (a plain picture, a glyph strip,
// a flat panel) are drawn with SDL's fill and copy calls, which it runs many times faster than
// its triangle rasteriser; everything else (turned, skewed or mirrored quads, gradients, wipes)
// stays triangles. Whatever has nothing translucent in it is drawn without blending, down to one
// region of a picture (a nine-sliced panel's middle); a region of one flat colour is filled.
// A picture drawn stretched or tinted the same way in two frames running (turned, in three) is
// rasterised once at that size, tint and angle, with SDL's own scaler's bytes (Stretch.h) and
// its rasteriser, and copied unscaled after (a turned one whatever its alpha, a stretched one its
// opaque rows or columns unblended), which SDL's blitters do many times faster: the copies look
// as SDL draws the picture itself. A turned one is copied only as far as it shows. They share
// one byte budget; the least recently drawn go first, and one frame makes no more than
// CopiesMadePerFrame of them. SDL stretches a picture that reaches past the target's edges
// whole, however little of it shows: such a picture with linear filtering (a land zooming in) is
// stretched where it shows by our own code, to SDL's very bytes (Stretch.h), and one larger than
// its clip is copied as only what shows.
// Onto the screen (the windowless surface or the window's), translucent copies and pictures
// drawn 1:1 are blended by our own blender (Blend.h), which gives SDL's blitters' very bytes many
// times faster, and triangles (turned pictures, particles, fans, wipes) are rasterised by our
// own (Rasterise.h), from the picture's own pixels, SDL's very bytes again; into a render target,
// whose pixels SDL keeps to itself, SDL draws them.
// Pictures are kept as ARGB8888 and the screen as RGB888, the formats SDL's blitters are
// fastest at. Textures are uploaded on first use and kept while their Texture lives; the cache
// is purged of dead textures at the end of each frame.
struct ScreenRect;

class Renderer {
public:
    using CaptureCallback = std::function<void(Result<PixelBuffer>)>;

    static Result<std::unique_ptr<Renderer>> Create(const RendererConfig& config);
    // Whether a GL_RENDERER string names one of Mesa's CPU rasterisers (llvmpipe, softpipe,
    // swrast): a window on such a machine draws with SDL's software renderer, presenting through
    // X shared memory, which costs a tenth of what GL on the CPU does.
    static bool IsSoftwareGl(std::string_view glRenderer);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Size of the current output in pixels: the window's drawable, or the bound render target.
    int Width() const;
    int Height() const;
    SDL_Window* Window() const { return window_; }
    // Whether showing a frame in the window waits for the display's refresh (vsync), which then
    // paces the frames.
    bool PresentsOnVsync() const { return presentsOnVsync_; }

    // Binds the screen and clears it to the colour (0..255 each).
    void BeginFrame(uint8_t r = 0, uint8_t g = 0, uint8_t b = 0);
    // Serves the captures asked for during the frame, then shows the frame.
    void EndFrame();
    // Calls back with the whole screen as drawn this frame, just before it is shown.
    void CaptureAtEndOfFrame(CaptureCallback callback);

    // `texture` null draws flat vertex colours. `indices` may be empty for a plain triangle list.
    void DrawTriangles(const TextureRef& texture, std::span<const Vertex> vertices, std::span<const int> indices,
                       BlendMode blend = BlendMode::Alpha, TextureVariant variant = TextureVariant::Normal);

    // Sees every draw to the screen as it is asked for, with the clip it is drawn in (null:
    // none), so that a benchmark can set the renderer's cost against the bare SDL calls for the
    // same frame. Empty: no observer.
    using DrawObserver =
        std::function<void(const TextureRef& texture, std::span<const Vertex> vertices, std::span<const int> indices,
                           BlendMode blend, TextureVariant variant, const PixelRect* clip)>;
    void ObserveDraws(DrawObserver observer) { observer_ = std::move(observer); }

    // Clipping: each pushed rectangle is intersected with the ones below it.
    void PushClip(const PixelRect& rect);
    void PopClip();
    bool Clipped() const { return !clipStack_.empty(); }
    const PixelRect* CurrentClip() const { return clipStack_.empty() ? nullptr : &clipStack_.back(); }

    Result<std::unique_ptr<RenderTarget>> CreateRenderTarget(int width, int height);
    // Draws go to `target` (cleared to transparent when `clear`) until SetTarget(nullptr).
    void SetTarget(RenderTarget* target, bool clear = true);
    RenderTarget* Target() const { return target_; }

    // The current target's pixels as RGBA rows top-down. Screen reads are made opaque (alpha 255);
    // render targets keep their alpha.
    Result<PixelBuffer> ReadPixels();

    // Asks for the picture (or its alpha mask) to be uploaded before its first draw. Each frame's
    // end uploads what was asked, oldest first, until UploadAheadMs of uploading are spent (at
    // least one picture a frame), so pictures read ahead of a screen reach it without a burst of
    // uploads in the frame that first shows them. A picture still waiting for its first use is decoded on a worker
    // first and uploaded at the end of a frame after that. Pictures let go of meanwhile are
    // skipped. Main thread only; the first renderer to end a frame takes the work.
    static void UploadAhead(const TextureRef& texture, TextureVariant variant = TextureVariant::Normal);
    static constexpr double UploadAheadMs = 3.0;
    // Pictures asked for and not yet uploaded (or let go of).
    static size_t UploadsAheadPending();

    // Drops the uploaded copies of textures nobody holds any more ("unload unused assets") with
    // all that was made from them, and the notes of drawings this frame did not draw.
    void PurgeUnusedTextures();
    size_t CachedTextureCount() const { return cache_->Count(); }

    // The stretched, tinted and turned copies kept: the bytes they hold, how many, and how many
    // were made and drawn since the renderer was created.
    using CopyStats = UploadCache::CopyStats;
    CopyStats Copies() const { return cache_->Copies(); }
    // The bytes all copies may hold together (a screen is 3.5 MiB at 720 x 1280); what does not
    // fit beside the copies drawn this frame is drawn by SDL itself.
    static constexpr size_t DefaultCopyBudget = size_t(64) << 20;
    void SetCopyBudget(size_t bytes);
    // The bytes of copies one frame makes: what would go past them (a land, its layers and two
    // spotlights all settling in one frame as a zoom ends) is drawn as before in this frame and
    // copied in the next, so that no frame carries all of the making.
    static constexpr size_t CopiesMadePerFrame = UploadCache::CopiesMadePerFrame;
    static constexpr uint64_t CopyKeptUndrawnFrames = UploadCache::CopyKeptUndrawnFrames;
    static constexpr uint64_t MovedWithinFrames = UploadCache::MovedWithinFrames;

private:
    friend class RenderTarget;
    using Uploaded = UploadCache::Uploaded;
    using Baked = UploadCache::Baked;
    using CopyPiece = UploadCache::CopyPiece;
    using TurnedKey = UploadCache::TurnedKey;
    struct RectDraw;

    Renderer() = default;
    void UploadAsked();
    // The region stretched to `width` x `height` and tinted, once it is drawn so a second time;
    // with `part`, only that rectangle of the stretch (what shows of it), for a stretch with
    // linear filtering.
    const Baked* BakedCopy(Uploaded& uploaded, const Texture& texture, TextureVariant variant, const SDL_Rect& source,
                           int width, int height, const Vertex& tint, const PixelRect* part = nullptr);
    // The part of a rectangle of target pixels inside the clip and the target, from the
    // rectangle's corner; none when nothing of it shows.
    std::optional<PixelRect> ShownPart(const SDL_Rect& rect) const;
    void DrawBaked(const Baked& copy, const SDL_Rect& target, uint8_t alpha, BlendMode blend, bool opaque);
    // The two triangles of one turned picture (one quadrilateral of one colour) drawn untinted
    // in alpha once it is drawn so a third time, as far as it shows, and where that goes on the
    // target. A costume that follows a head keeps each pose for two frames (a camera frame): a
    // copy made at the second would be drawn once.
    const Baked* TurnedCopy(Uploaded& uploaded, const Texture& texture, TextureVariant variant,
                            const Vertex* const (&corners)[6], int& atX, int& atY);
    // Where SDL stretches a region onto a rectangle inside the target but across the clip: the
    // part of the region it samples and where that goes, worked out as SDL does; false when
    // nothing shows.
    bool CutToClip(const Texture& picture, const SDL_Rect& source, const SDL_Rect& target, SDL_Rect& from,
                   SDL_Rect& to) const;
    // Fills or copies the rectangle, by the path Choose (RectPath.h) picks for it; false when a
    // copy cannot show its texture region exactly.
    bool DrawScreenRect(Uploaded* uploaded, const Texture* picture, TextureVariant variant, const ScreenRect& rect,
                        const Vertex& colour, BlendMode blend, bool opaquePicture);
    // The paths: a fill of the rectangle's whole pixels; a kept copy (false when none is made
    // yet); our blender from the picture's pixels, 1:1 or stretched where it shows; SDL's copy.
    void FillRect(const SDL_Rect& target, uint8_t r, uint8_t g, uint8_t b, uint8_t a, BlendMode blend);
    bool DrawRectCopy(const RectDraw& draw);
    void BlitRect(const RectDraw& draw);
    void StretchRect(const RectDraw& draw);
    void CopyRectBySdl(const RectDraw& draw);
    // Whether a rectangle of target pixels lies wholly inside the target and the clip.
    bool Unclipped(const SDL_Rect& rect) const;
    // Whether SDL stretches a picture onto the rectangle whole and then cuts it to the clip, as it
    // does where it lies inside the clip or crosses the target's edges; inside the target but
    // across the clip it stretches only the part it keeps, which samples the picture otherwise.
    bool StretchedWhole(const SDL_Rect& rect) const;
    // Draws the triangles waiting in `pending_`.
    void DrawPending(Uploaded* uploaded, const Texture* picture, TextureVariant variant,
                     std::span<const Vertex> vertices, BlendMode blend, bool opaquePicture);
    void ClearIfPending();
    // Whether an opaque draw of that rectangle (target pixels) covers all of a pending clear.
    bool HidesPendingClear(float x0, float y0, float x1, float y1, bool opaque) const;
    void ApplyClip();
    void ForgetTarget(RenderTarget* target);

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool software_ = false;
    bool presentsOnVsync_ = false;
    bool clearPending_ = false;
    std::array<uint8_t, 3> clearColour_{};
    RenderTarget* target_ = nullptr;
    std::vector<RenderTarget*> targets_;
    std::vector<PixelRect> clipStack_;
    std::vector<CaptureCallback> captures_;
    std::unique_ptr<UploadCache> cache_ = std::make_unique<UploadCache>(DefaultCopyBudget);
    std::vector<uint8_t> scratch_;
    // The pixels of a copy as it is made, kept from copy to copy so that making one touches no
    // freshly mapped memory.
    std::vector<uint8_t> copyScratch_;
    std::vector<int> pending_;
    DrawObserver observer_;
};

}  // namespace platform::render
