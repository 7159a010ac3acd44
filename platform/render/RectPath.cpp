#include "platform/render/RectPath.h"

namespace platform::render {

bool OwnStretch(const RectFacts& f) {
    return f.scaled && f.linearFilter && !f.inside && f.stretchedWhole && f.ownStretches && !(f.tinted && f.mask);
}

bool HugeStretch(const RectFacts& f) { return OwnStretch(f) && !f.clipped && f.largerThanScreen; }

RectPath Choose(const RectFacts& f) {
    if (!f.textured) return RectPath::Flat;
    // A copy samples whole texels.
    if (!f.wholeTexels) return RectPath::Triangles;
    if (!f.covers) return RectPath::Nothing;
    // White pieces tinted are the common case.
    if (f.uniform && !f.mask && f.alphaBlend) return RectPath::Uniform;
    // A huge picture would be copied whole in the frame it first shows, at several times the
    // screen's pixels, and again whenever it changes size by a pixel as it shakes: it is
    // stretched where it shows in each frame instead.
    if (!f.copyDeclined && (f.scaled ? f.linearFilter : f.tinted) && !(HugeStretch(f) && f.software))
        return RectPath::Copy;
    const bool blitter = f.ownPixels && f.screenPixels;
    // An opaque picture drawn 1:1 is copied from its own pixels as well, so that one replaced in
    // every other frame never goes up to SDL.
    if (!f.scaled && !f.tinted && (!f.unblended || !f.mask) && blitter) return RectPath::OwnBlit;
    // Inside the target SDL stretches no more than shows, as fast as we would.
    if (OwnStretch(f) && (!f.tinted || HugeStretch(f)) && blitter) return RectPath::OwnStretch;
    return RectPath::Sdl;
}

}  // namespace platform::render
