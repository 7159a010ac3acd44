#pragma once

#include <algorithm>
#include <cmath>

#include "platform/base/Math.h"
#include "platform/render/RichText.h"
#include "platform/render/TextLayout.h"
#include "platform/scene/Node.h"
#include "platform/ui/Label.h"

// How a label's text lies in its rect as it is drawn: at the size auto-size chose, wrapped
// at the rect's width when the label wraps. For checks that a text keeps to one line, stays
// readable and stays inside its control in every language.
struct TextFit {
    float size = 0;
    int lines = 0;
    float width = 0;
    float height = 0;
    // The label's rect.
    platform::Vec2 box;
    // Characters drawn as missing glyphs or words cut in the middle.
    int missingGlyphs = 0;
    int cutWords = 0;

    bool Inside() const { return width <= box.x + 0.5f && height <= box.y + 0.5f; }

    static TextFit Of(const platform::ui::Label& label) {
        TextFit fit;
        fit.box = label.GetNode().Rect().Size();
        fit.size = label.ResolvedFontSize();
        platform::render::TextStyle style;
        style.font = label.GetFont();
        style.pixelSize = std::max(1, int(std::lround(fit.size)));
        style.lineSpacing = label.lineSpacing;
        const platform::render::TextMetrics metrics =
            platform::render::TextLayout::Measure(platform::render::RichText::Parse(label.GetText()), style,
                                                  label.GetWordWrap() ? fit.box.x : 0);
        fit.lines = metrics.lines;
        fit.width = metrics.width;
        fit.height = metrics.height;
        fit.missingGlyphs = metrics.missingGlyphs;
        fit.cutWords = metrics.forcedBreaks;
        return fit;
    }
};

// A node's rect in canvas space (the bounds of its corners, for turned nodes too).
inline platform::Rect WorldRect(const platform::scene::Node& node) {
    const platform::Rect local = node.Rect().LocalRect();
    const platform::Affine2 toWorld = node.Rect().LocalToWorld();
    platform::Vec2 low{1e9f, 1e9f};
    platform::Vec2 high{-1e9f, -1e9f};
    for (const platform::Vec2 corner : {local.Min(), local.Max(), platform::Vec2{local.XMin(), local.YMax()},
                                        platform::Vec2{local.XMax(), local.YMin()}}) {
        const platform::Vec2 p = toWorld.Apply(corner);
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// The rect a middle-centred label's text covers as drawn, in canvas space (its turn and scale
// included).
inline platform::Rect TextWorldRect(const platform::ui::Label& label) {
    const TextFit fit = TextFit::Of(label);
    const platform::Rect local = label.GetNode().Rect().LocalRect();
    const platform::Vec2 centre{local.x + local.width * 0.5f, local.y + local.height * 0.5f};
    const platform::Affine2 toWorld = label.GetNode().Rect().LocalToWorld();
    platform::Vec2 low{1e9f, 1e9f};
    platform::Vec2 high{-1e9f, -1e9f};
    for (const float dx : {-0.5f, 0.5f})
        for (const float dy : {-0.5f, 0.5f}) {
            const platform::Vec2 p = toWorld.Apply({centre.x + dx * fit.width, centre.y + dy * fit.height});
            low = {std::min(low.x, p.x), std::min(low.y, p.y)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y)};
        }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

inline bool Overlap(const platform::Rect& a, const platform::Rect& b) {
    return a.XMin() < b.XMax() && b.XMin() < a.XMax() && a.YMin() < b.YMax() && b.YMin() < a.YMax();
}

inline bool Within(const platform::Rect& inner, const platform::Rect& outer, float slack = 0.5f) {
    return inner.XMin() >= outer.XMin() - slack && inner.XMax() <= outer.XMax() + slack &&
           inner.YMin() >= outer.YMin() - slack && inner.YMax() <= outer.YMax() + slack;
}

// Every language of the pack, by language id and the code screenshot names carry.
struct PackLanguage {
    int id;
    const char* code;
};
inline constexpr PackLanguage PackLanguages[] = {{1, "en"}, {2, "fr"},  {3, "de"},    {4, "it"},
                                                 {5, "es"}, {6, "zh"},  {7, "zh_tw"}, {8, "ja"},
                                                 {9, "ko"}, {10, "id"}, {11, "th"},   {12, "hi"}};
