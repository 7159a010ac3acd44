/*
 * Checks which drawing path Choose picks for a rectangle from the facts known about it. Each case
 * starts from one of two sets of facts, changes a few of them and names the path expected. Nothing
 * is drawn, so the table is a compact record of the order in which the facts decide, and a change
 * to Choose that shifts a boundary shows up under the case's name.
 */
#include "platform/render/RectPath.h"

#include <gtest/gtest.h>

#include <functional>

namespace platform::render {
namespace {

// A picture drawn 1:1, untinted, blended, inside the screen, with our blender at hand.
RectFacts Plain() {
    // Facts not set here keep the defaults of RectFacts, so a changed default moves every case in
    // the table. Unchanged, these facts lead to OwnBlit.
    RectFacts facts;
    facts.ownPixels = true;
    facts.screenPixels = true;
    return facts;
}

// Stretched with linear filtering past the screen's edges, in sizes our stretch takes.
RectFacts PastTheEdges() {
    // Builds on Plain, so the picture's pixels and the screen's stay within reach. Unchanged,
    // these facts still lead to Copy; our own stretch is taken only when no copy is to be had or
    // the picture is larger than the screen.
    RectFacts facts = Plain();
    facts.scaled = true;
    facts.inside = false;
    facts.ownStretches = true;
    return facts;
}

// Each path and the facts on either side of what picks it.
TEST(RectPath, TheFactsPickThePath) {
    struct Case {
        const char* name;
        // A function and not a value, so each case gets fresh facts and no change leaks into the
        // next.
        RectFacts (*base)();
        std::function<void(RectFacts&)> change;
        RectPath path;
    };
    // Cases that change two facts at once fix which one wins. An untextured rectangle is Flat even
    // when thinner than a pixel; a textured one between texels goes to Triangles though it covers
    // nothing; one that covers nothing is Nothing though it has one colour. Further down, one fact
    // at a time moves the answer: past the edges gives Copy, with the copy declined OwnStretch,
    // and with a tint as well Sdl. A new fact needs a case on each side of the boundary it draws.
    const Case cases[] = {
        {"flat colours", Plain, [](RectFacts& f) { f.textured = false, f.wholeTexels = false; }, RectPath::Flat},
        {"flat, thinner than a pixel", Plain, [](RectFacts& f) { f.textured = false, f.covers = false; },
         RectPath::Flat},
        {"between texels", Plain, [](RectFacts& f) { f.wholeTexels = false, f.covers = false; }, RectPath::Triangles},
        {"thinner than a pixel", Plain, [](RectFacts& f) { f.covers = false, f.uniform = true; }, RectPath::Nothing},
        {"one colour", Plain, [](RectFacts& f) { f.uniform = true, f.scaled = true, f.tinted = true; },
         RectPath::Uniform},
        {"one colour added", Plain, [](RectFacts& f) { f.uniform = true, f.alphaBlend = false; }, RectPath::OwnBlit},
        {"one colour's mask", Plain, [](RectFacts& f) { f.uniform = true, f.mask = true; }, RectPath::OwnBlit},
        {"stretched smoothly", Plain, [](RectFacts& f) { f.scaled = true; }, RectPath::Copy},
        {"tinted", Plain, [](RectFacts& f) { f.tinted = true; }, RectPath::Copy},
        {"tinted mask", Plain, [](RectFacts& f) { f.tinted = true, f.mask = true; }, RectPath::Copy},
        {"stretched, nearest", Plain, [](RectFacts& f) { f.scaled = true, f.linearFilter = false; }, RectPath::Sdl},
        {"stretched, tinted, nearest", Plain,
         [](RectFacts& f) { f.scaled = true, f.tinted = true, f.linearFilter = false; }, RectPath::Sdl},
        {"stretched, no copy yet", Plain, [](RectFacts& f) { f.scaled = true, f.copyDeclined = true; }, RectPath::Sdl},
        {"tinted, no copy yet", Plain, [](RectFacts& f) { f.tinted = true, f.copyDeclined = true; }, RectPath::Sdl},
        {"1:1 blended", Plain, [](RectFacts&) {}, RectPath::OwnBlit},
        {"1:1 opaque", Plain, [](RectFacts& f) { f.unblended = true; }, RectPath::OwnBlit},
        {"1:1 mask", Plain, [](RectFacts& f) { f.mask = true; }, RectPath::OwnBlit},
        {"1:1 opaque mask", Plain, [](RectFacts& f) { f.unblended = true, f.mask = true; }, RectPath::Sdl},
        {"1:1 without the picture's pixels", Plain, [](RectFacts& f) { f.ownPixels = false; }, RectPath::Sdl},
        {"1:1 into a render target", Plain, [](RectFacts& f) { f.screenPixels = false; }, RectPath::Sdl},
        {"past the edges", PastTheEdges, [](RectFacts&) {}, RectPath::Copy},
        {"past the edges, no copy yet", PastTheEdges, [](RectFacts& f) { f.copyDeclined = true; },
         RectPath::OwnStretch},
        {"past the edges, tinted, no copy yet", PastTheEdges,
         [](RectFacts& f) { f.tinted = true, f.copyDeclined = true; }, RectPath::Sdl},
        {"past the edges, into a render target", PastTheEdges,
         [](RectFacts& f) { f.copyDeclined = true, f.screenPixels = false; }, RectPath::Sdl},
        {"inside the screen, no copy yet", PastTheEdges, [](RectFacts& f) { f.inside = true, f.copyDeclined = true; },
         RectPath::Sdl},
        {"across the clip only, no copy yet", PastTheEdges,
         [](RectFacts& f) { f.stretchedWhole = false, f.copyDeclined = true; }, RectPath::Sdl},
        {"in sizes only SDL stretches, no copy yet", PastTheEdges,
         [](RectFacts& f) { f.ownStretches = false, f.copyDeclined = true; }, RectPath::Sdl},
        {"past the edges, nearest", PastTheEdges, [](RectFacts& f) { f.linearFilter = false; }, RectPath::Sdl},
        {"larger than the screen", PastTheEdges, [](RectFacts& f) { f.largerThanScreen = true; }, RectPath::OwnStretch},
        {"larger than the screen, tinted", PastTheEdges,
         [](RectFacts& f) { f.largerThanScreen = true, f.tinted = true; }, RectPath::OwnStretch},
        {"larger than the screen, tinted mask", PastTheEdges,
         [](RectFacts& f) { f.largerThanScreen = true, f.tinted = true, f.mask = true; }, RectPath::Copy},
        {"larger than the screen, in a clip", PastTheEdges,
         [](RectFacts& f) { f.largerThanScreen = true, f.clipped = true; }, RectPath::Copy},
        {"larger than the screen, drawn by a GPU", PastTheEdges,
         [](RectFacts& f) { f.largerThanScreen = true, f.software = false; }, RectPath::Copy},
    };
    for (const Case& c : cases) {
        RectFacts facts = c.base();
        c.change(facts);
        // EXPECT lets the loop go on, so one run lists every case that a change to Choose has
        // moved.
        EXPECT_EQ(Choose(facts), c.path) << c.name;
    }
}

}  // namespace
}  // namespace platform::render
