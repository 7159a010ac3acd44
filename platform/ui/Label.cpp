/*
 * Turns rich text into textures and draws them in the node's rect. SetText parses the text into
 * spans, and measuring, fitting and rasterising all take those spans with a style built from the
 * current fields. Draw first calls Rebuild, which compares the inputs with the ones kept in cache_
 * and rasterises again only if one differs. Fields and setters therefore need not announce a
 * change, except that a new sprite set must raise spriteVersion_.
 */
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/scene/Node.h"

namespace platform::ui {

namespace {

// Rows per text texture: within what every GPU renderer accepts.
constexpr int MaxStripHeight = 2048;

}  // namespace

// Without a system font font_ stays null, and Draw shows nothing until SetFont supplies one.
Label::Label() {
    Result<render::FontRef> system = render::Font::System();
    if (system) font_ = *system;
    else Log::Error("Label: no system font: " + system.error());
}

// spans_ must follow text_ on each change, because Rebuild compares text_ but lays out spans_.
void Label::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    spans_ = render::RichText::Parse(text_);
}

// A null font is ignored and the current one stays.
void Label::SetFont(render::FontRef font) {
    if (font) font_ = std::move(font);
}

// The style points at sprites_ rather than copying it, so it must not outlive the label. The size
// becomes a whole number of at least 1: 0.3 gives 1.
render::TextStyle Label::Style(float size) const {
    render::TextStyle style;
    style.font = font_;
    style.pixelSize = std::max(1, int(std::lround(size)));
    style.color = color;
    style.lineSpacing = lineSpacing;
    // TextAnchor is declared row by row with three columns each, so its order matters here and in
    // Draw: MiddleRight is 5, which gives column 5 % 3 = 2 and row 5 / 3 = 1.
    const int column = int(alignment) % 3;
    style.alignX = column == 0   ? render::TextAlignX::Left
                   : column == 1 ? render::TextAlignX::Center
                                 : render::TextAlignX::Right;
    style.sprites = sprites_.empty() ? nullptr : &sprites_;
    return style;
}

// With auto-size this is the width at fontSizeMax, not at the fitted size. The 0 asks for no
// wrapping.
float Label::PreferredWidth() const {
    return render::TextLayout::Measure(spans_, Style(autoSize_ ? fontSizeMax : fontSize_), 0).width;
}

float Label::GetPreferredHeight(float width) const {
    return render::TextLayout::Measure(spans_, Style(autoSize_ ? fontSizeMax : fontSize_), wordWrap_ ? width : 0)
        .height;
}

float Label::PreferredHeight() const { return GetPreferredHeight(GetNode().Rect().LocalRect().width); }

// Repeats the fit that Rebuild makes instead of reading the cache, so it is right before the first
// Draw but costs a fit on each call.
float Label::ResolvedFontSize() const {
    if (!autoSize_) return fontSize_;
    const Rect rect = GetNode().Rect().LocalRect();
    return float(render::TextLayout::FitSize(spans_, Style(fontSizeMax), rect.width, rect.height, wordWrap_,
                                             int(std::lround(fontSizeMin)), int(std::lround(fontSizeMax))));
}

void Label::Rebuild(const Rect& rect) {
    const float wrapWidth = wordWrap_ ? rect.width : 0;
    const Color rgb = color.WithAlpha(1.0f);
    // An input that affects the bitmap must be compared here and stored below, or a change to it
    // would leave old text on screen. Without auto-size only the rounded size counts: going from
    // 36.2 to 36.4 keeps the strips.
    const bool same =
        cache_.valid && cache_.text == text_ && cache_.font == font_.get() && cache_.wrapWidth == wrapWidth &&
        cache_.rgb == rgb && cache_.alignment == alignment && cache_.lineSpacing == lineSpacing &&
        cache_.spriteVersion == spriteVersion_ && cache_.autoSize == autoSize_ &&
        (autoSize_ ? cache_.box == rect.Size() && cache_.sizeMin == fontSizeMin && cache_.sizeMax == fontSizeMax
                   : cache_.pixelSize == int(std::lround(fontSize_)));
    if (same) return;

    const int size = autoSize_
                         ? render::TextLayout::FitSize(spans_, Style(fontSizeMax), rect.width, rect.height, wordWrap_,
                                                       int(std::lround(fontSizeMin)), int(std::lround(fontSizeMax)))
                         : int(std::lround(fontSize_));
    const render::PixelBuffer bitmap =
        render::TextLayout::Rasterize(spans_, Style(float(size)), wrapWidth, &cache_.metrics);
    cache_.strips.clear();
    cache_.width = bitmap.width;
    cache_.height = 0;
    if (!bitmap.pixels.empty()) {
        const size_t rowBytes = size_t(bitmap.width) * 4;
        // A bitmap of 5000 rows becomes strips of 2048, 2048 and 904 rows.
        for (int top = 0; top < bitmap.height; top += MaxStripHeight) {
            const int rows = std::min(MaxStripHeight, bitmap.height - top);
            const auto first = bitmap.pixels.begin() + std::ptrdiff_t(size_t(top) * rowBytes);
            Result<render::TextureRef> strip =
                render::Texture::Create(bitmap.width, rows,
                                        std::vector<uint8_t>(first, first + std::ptrdiff_t(size_t(rows) * rowBytes)));
            // One failed strip drops them all, so no partial text is drawn. The inputs are still
            // stored below, so the attempt is not repeated until one of them changes.
            if (!strip) {
                Log::Error("Label: " + strip.error());
                cache_.strips.clear();
                break;
            }
            cache_.strips.push_back(*strip);
        }
        if (!cache_.strips.empty()) cache_.height = bitmap.height;
    }
    cache_.text = text_;
    cache_.font = font_.get();
    cache_.pixelSize = autoSize_ ? size : int(std::lround(fontSize_));
    cache_.wrapWidth = wrapWidth;
    cache_.box = rect.Size();
    cache_.sizeMin = fontSizeMin;
    cache_.sizeMax = fontSizeMax;
    cache_.rgb = rgb;
    cache_.alignment = alignment;
    cache_.lineSpacing = lineSpacing;
    cache_.spriteVersion = spriteVersion_;
    cache_.autoSize = autoSize_;
    cache_.valid = true;
}

void Label::Draw(DrawContext& context) {
    if (text_.empty() || !font_) return;
    const Rect rect = GetNode().Rect().LocalRect();
    Rebuild(rect);
    if (cache_.strips.empty()) return;
    const float w = float(cache_.width), h = float(cache_.height);
    const int column = int(alignment) % 3, row = int(alignment) / 3;
    const float x = column == 0 ? rect.XMin() : column == 1 ? rect.Center().x - w * 0.5f : rect.XMax() - w;
    // The y axis points up, so this is the text's upper edge. In a rect from 0 to 100 with text 40
    // high, it is 100 for the upper row, 70 for the middle and 40 for the lower.
    const float top = row == 0 ? rect.YMax() : row == 1 ? rect.Center().y + h * 0.5f : rect.YMin() + h;
    // Snapping to whole units keeps glyph edges sharp at the reference scale.
    float stripTop = std::round(top);
    for (const render::TextureRef& strip : cache_.strips) {
        const float stripHeight = float(strip->Height());
        const Rect box{std::round(x), stripTop - stripHeight, w, stripHeight};
        context.DrawTexture(box, strip, 0, 0, 1, 1, Color::White().WithAlpha(color.a), GetMaterial().get());
        // Strip heights are whole numbers, so after the first rounding each seam also falls on a
        // whole unit.
        stripTop -= stripHeight;
    }
}

}  // namespace platform::ui
