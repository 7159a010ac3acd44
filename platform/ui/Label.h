#pragma once

#include <string>
#include <vector>

#include "platform/render/Font.h"
#include "platform/render/RichText.h"
#include "platform/render/Sprite.h"
#include "platform/render/TextLayout.h"
#include "platform/scene/Copyable.h"
#include "platform/ui/Graphic.h"

namespace platform::ui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// Rich text in its node's rect: <color=#RRGGBB[AA]>, </color> and <sprite=N tint=1> (see
// render::RichText), word wrap at the rect's width, alignment, and auto-size (the font size
// shrinks between fontSizeMin and fontSizeMax until the text fits the rect, cutting no word while
// a smaller size can keep it whole). Text is UTF-8 in logical order; render::TextLayout shapes,
// falls back and breaks it by its font's language. A label without a font uses the system font.
// The text is laid out and rasterised once per change of text, font, size, width or colour;
// alpha changes (fades) cost nothing extra.
class Label : public scene::Copyable<Label, Graphic> {
public:
    Label();

    void SetText(std::string text);
    const std::string& GetText() const { return text_; }
    void SetFont(render::FontRef font);
    const render::FontRef& GetFont() const { return font_; }

    // Font size in canvas units; with auto-size, the largest size tried.
    void SetFontSize(float size) { fontSize_ = size; }
    float GetFontSize() const { return fontSize_; }
    void SetAutoSize(bool on) { autoSize_ = on; }
    bool GetAutoSize() const { return autoSize_; }
    float fontSizeMin = 10.0f;
    float fontSizeMax = 72.0f;
    void SetWordWrap(bool on) { wordWrap_ = on; }
    bool GetWordWrap() const { return wordWrap_; }
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;

    // Sprites for <sprite=N>; without them sprites 0 to 9 are the font's digits.
    void SetSpriteSet(std::vector<render::SpriteRef> sprites) {
        sprites_ = std::move(sprites);
        ++spriteVersion_;
    }
    const std::vector<render::SpriteRef>& GetSpriteSet() const { return sprites_; }

    // Width of the text on one line per explicit line break.
    float PreferredWidth() const;
    // Height of the text wrapped at the rect's width (or unwrapped without word wrap).
    float PreferredHeight() const;
    float GetPreferredHeight(float width) const;
    // The font size the text is drawn at (after auto-size) for the current rect.
    float ResolvedFontSize() const;

    void Draw(DrawContext& context) override;

private:
    render::TextStyle Style(float size) const;
    void Rebuild(const Rect& rect);

    std::string text_;
    std::vector<render::TextSpan> spans_;
    render::FontRef font_;
    float fontSize_ = 36.0f;
    bool autoSize_ = false;
    bool wordWrap_ = true;
    std::vector<render::SpriteRef> sprites_;
    unsigned spriteVersion_ = 0;

    // The rasterised text, top strip first, and what it was made from. Long texts (a terms
    // page) are taller than a GPU takes in one texture, so the text is kept in strips.
    struct Cache {
        std::vector<render::TextureRef> strips;
        int width = 0;
        int height = 0;
        render::TextMetrics metrics;
        std::string text;
        const render::Font* font = nullptr;
        int pixelSize = 0;
        float wrapWidth = 0;
        // Auto-size fits the whole box (its width counts even without wrapping) within the
        // size range.
        Vec2 box;
        float sizeMin = 0;
        float sizeMax = 0;
        Color rgb;
        TextAnchor alignment = TextAnchor::UpperLeft;
        float lineSpacing = 0;
        unsigned spriteVersion = 0;
        bool autoSize = false;
        bool valid = false;
    } cache_;
};

}  // namespace platform::ui
