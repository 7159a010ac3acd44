#pragma once

namespace platform::render {

// How the software renderer draws one screen-aligned rectangle of one colour (two triangles), from
// the fastest way that gives SDL's very pixels down to SDL's own copy.
enum class RectPath {
    Flat,        // no picture: the vertex colour filled
    Triangles,   // a region between texels, or a mirrored one: left to the triangles
    Nothing,     // thinner than a pixel once cut to whole pixels: its triangles cover nothing either
    Uniform,     // a region of one colour: that colour, tinted, filled however it is stretched
    Copy,        // stretched or tinted once into a kept copy, which is blitted unscaled
    OwnBlit,     // drawn 1:1 from the picture's own pixels by our blender (or copied, where opaque)
    OwnStretch,  // stretched with linear filtering where it shows by our own code
    Sdl,         // SDL's copy from the upload
};

// What decides the path of a rectangle: the draw, its picture, and where it lands.
struct RectFacts {
    bool textured = true;      // a picture, not flat vertex colours
    bool wholeTexels = true;   // the region starts and ends on whole texels, unmirrored
    bool covers = true;        // covers pixels once its edges are cut to whole pixels
    bool mask = false;         // the picture's alpha mask, not the picture
    bool uniform = false;      // the region is one colour (known of the picture itself only)
    bool alphaBlend = true;    // alpha blending, not additive
    bool unblended = false;    // alpha-blended, opaque where drawn and in full alpha: needs no blending
    bool scaled = false;       // the region is stretched or shrunk onto the rectangle
    bool tinted = false;       // drawn in a colour other than white
    bool linearFilter = true;  // the picture is sampled smoothly
    bool inside = true;        // inside the target and the clip
    // SDL stretches all of the region for it: inside the clip, or across the target's edges.
    bool stretchedWhole = true;
    bool ownStretches = false;  // our stretch takes these sizes
    bool clipped = false;       // a clip is pushed
    bool largerThanScreen = false;
    bool software = true;       // the software renderer draws
    bool ownPixels = false;     // our blender can read the picture's pixels
    bool screenPixels = false;  // ... and write the target's
    bool copyDeclined = false;  // a copy was tried and none is made yet (seen too few times, no room)
};

// The path for the facts: pure, so that it can be tested on its own.
RectPath Choose(const RectFacts& facts);

// Stretched with linear filtering past the target's edges, a picture our own stretch makes only
// where it shows.
bool OwnStretch(const RectFacts& facts);
// Such a picture larger than the target and in no clip (the time-up cover's panels).
bool HugeStretch(const RectFacts& facts);

}  // namespace platform::render
