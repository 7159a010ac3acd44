#include "platform/render/TextLayout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/base/Utf8.h"

namespace platform::render {

namespace {

enum class AtomKind { Word, Space, Newline, Sprite };

struct Atom {
    AtomKind kind;
    std::string text;
    Color color;
    const Sprite* sprite = nullptr;
    bool tint = false;
    float width = 0;
};

struct Placed {
    size_t atom;
    float x;
};

struct Line {
    std::vector<Placed> items;
    float width = 0;
};

bool IsBreakableEverywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

float TextWidth(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    if (!font || text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return float(w);
}

class Layouter {
public:
    Layouter(const std::vector<TextSpan>& spans, const TextStyle& style)
        : style_(style), font_(style.font ? style.font->AtSize(style.pixelSize) : nullptr) {
        if (!font_) return;
        lineSkip_ = float(TTF_FontLineSkip(font_)) * style.lineSpacing;
        ascent_ = float(TTF_FontAscent(font_));
        for (const TextSpan& span : spans) AddSpan(span);
    }

    bool Valid() const { return font_ != nullptr; }

    std::vector<Line> Break(float wrapWidth) {
        std::vector<Line> lines(1);
        const bool wrap = wrapWidth > 0;
        // Splitting a long word appends its pieces; they are placed as they are made.
        const size_t count = atoms_.size();
        for (size_t i = 0; i < count; ++i) {
            Atom& atom = atoms_[i];
            Line* line = &lines.back();
            if (atom.kind == AtomKind::Newline) {
                lines.emplace_back();
                wrappedLast_ = false;
                continue;
            }
            if (atom.kind == AtomKind::Space) {
                // A space that ends a wrapped line does not start the next one.
                if (wrap && line->items.empty() && lines.size() > 1 && wrappedLast_) continue;
                line->items.push_back({i, Cursor(*line)});
                continue;
            }
            if (wrap && !line->items.empty() && Cursor(*line) + atom.width > wrapWidth) {
                lines.emplace_back();
                line = &lines.back();
                wrappedLast_ = true;
            }
            if (wrap && line->items.empty() && atom.kind == AtomKind::Word && atom.width > wrapWidth) {
                SplitWord(atom.text, atom.color, wrapWidth, lines);
                continue;
            }
            line->items.push_back({i, Cursor(*line)});
            wrappedLast_ = false;
        }
        for (Line& line : lines) {
            while (!line.items.empty() && atoms_[line.items.back().atom].kind == AtomKind::Space)
                line.items.pop_back();
            line.width = line.items.empty() ? 0 : line.items.back().x + atoms_[line.items.back().atom].width;
        }
        return lines;
    }

    TextMetrics Metrics(const std::vector<Line>& lines) const {
        TextMetrics metrics;
        bool any = false;
        for (const Line& line : lines) {
            metrics.width = std::max(metrics.width, line.width);
            any = any || !line.items.empty();
        }
        if (!any) return {};
        metrics.lines = int(lines.size());
        metrics.height = float(lines.size()) * lineSkip_;
        return metrics;
    }

    PixelBuffer Draw(const std::vector<Line>& lines, const TextMetrics& metrics) const {
        PixelBuffer out;
        if (metrics.lines == 0) return out;
        out.width = std::max(1, int(std::ceil(metrics.width)));
        out.height = std::max(1, int(std::ceil(metrics.height)));
        out.pixels.assign(size_t(out.width) * size_t(out.height) * 4, 0);
        for (size_t l = 0; l < lines.size(); ++l) {
            const Line& line = lines[l];
            float offset = 0;
            if (style_.alignX == TextAlignX::Center) offset = (metrics.width - line.width) * 0.5f;
            if (style_.alignX == TextAlignX::Right) offset = metrics.width - line.width;
            const float top = float(l) * lineSkip_;
            // Neighbouring text atoms of one colour are drawn as one run, which keeps kerning.
            size_t k = 0;
            while (k < line.items.size()) {
                const Atom& first = atoms_[line.items[k].atom];
                if (first.kind == AtomKind::Sprite) {
                    DrawSprite(out, first, offset + line.items[k].x, top);
                    ++k;
                    continue;
                }
                std::string run;
                size_t end = k;
                while (end < line.items.size()) {
                    const Atom& a = atoms_[line.items[end].atom];
                    if (a.kind == AtomKind::Sprite || !(a.color == first.color)) break;
                    run += a.text;
                    ++end;
                }
                DrawRun(out, run, first.color, offset + line.items[k].x, top);
                k = end;
            }
        }
        return out;
    }

private:
    float Cursor(const Line& line) const {
        return line.items.empty() ? 0 : line.items.back().x + atoms_[line.items.back().atom].width;
    }

    void Push(AtomKind kind, std::string text, const Color& color) {
        Atom atom{kind, std::move(text), color};
        if (kind != AtomKind::Newline) atom.width = TextWidth(font_, atom.text);
        atoms_.push_back(std::move(atom));
    }

    void AddSpan(const TextSpan& span) {
        Color color = span.color ? *span.color : style_.color.WithAlpha(1.0f);
        if (span.sprite >= 0) {
            const Sprite* sprite = nullptr;
            if (style_.sprites) {
                if (size_t(span.sprite) < style_.sprites->size()) sprite = (*style_.sprites)[size_t(span.sprite)].get();
            } else if (span.sprite <= 9) {
                Push(AtomKind::Word, std::string(1, char('0' + span.sprite)), color);
                return;
            }
            if (!sprite) return;
            Atom atom{AtomKind::Sprite, {}, color, sprite, span.tint};
            atom.width = ascent_ * sprite->Rect().width / std::max(1.0f, sprite->Rect().height);
            atoms_.push_back(std::move(atom));
            return;
        }
        std::string word;
        const auto flushWord = [&] {
            if (!word.empty()) Push(AtomKind::Word, std::move(word), color);
            word.clear();
        };
        size_t i = 0;
        while (i < span.text.size()) {
            const Utf8::Step step = Utf8::Next(span.text, i);
            const char32_t cp = step.codePoint;
            const std::string bytes = step.valid ? span.text.substr(i, step.length) : std::string("\xEF\xBF\xBD");
            i += step.length;
            if (cp == '\r') continue;
            if (cp == '\n') {
                flushWord();
                Push(AtomKind::Newline, {}, color);
            } else if (cp == ' ' || cp == '\t') {
                flushWord();
                Push(AtomKind::Space, " ", color);
            } else if (IsBreakableEverywhere(cp)) {
                flushWord();
                Push(AtomKind::Word, bytes, color);
            } else {
                word += bytes;
            }
        }
        flushWord();
    }

    // A word wider than the whole line is cut between characters; the pieces replace it.
    void SplitWord(const std::string& word, Color color, float wrapWidth, std::vector<Line>& lines) {
        const std::string text = word;
        std::string piece;
        size_t i = 0;
        while (i < text.size()) {
            const size_t length = Utf8::Next(text, i).length;
            std::string candidate = piece + text.substr(i, length);
            if (!piece.empty() && TextWidth(font_, candidate) > wrapWidth) {
                PlacePiece(piece, color, lines);
                lines.emplace_back();
                piece = text.substr(i, length);
            } else {
                piece = std::move(candidate);
            }
            i += length;
        }
        if (!piece.empty()) PlacePiece(piece, color, lines);
        wrappedLast_ = false;
    }

    void PlacePiece(const std::string& piece, const Color& color, std::vector<Line>& lines) {
        Atom atom{AtomKind::Word, piece, color};
        atom.width = TextWidth(font_, piece);
        atoms_.push_back(std::move(atom));
        lines.back().items.push_back({atoms_.size() - 1, Cursor(lines.back())});
    }

    static void BlendPixel(uint8_t* dst, float r, float g, float b, float a) {
        const float da = dst[3] / 255.0f;
        const float outA = a + da * (1 - a);
        if (outA <= 0) return;
        const auto mix = [&](float src, uint8_t d) {
            return uint8_t(std::lround(std::clamp((src * a + d / 255.0f * da * (1 - a)) / outA, 0.0f, 1.0f) * 255));
        };
        dst[0] = mix(r, dst[0]);
        dst[1] = mix(g, dst[1]);
        dst[2] = mix(b, dst[2]);
        dst[3] = uint8_t(std::lround(outA * 255));
    }

    void DrawRun(PixelBuffer& out, const std::string& run, const Color& color, float x, float top) const {
        if (run.empty()) return;
        SDL_Color fg{Color::To255(color.r), Color::To255(color.g), Color::To255(color.b), 255};
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font_, run.c_str(), fg);
        if (!glyphs) return;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(glyphs);
        if (!rgba) return;
        const int ox = int(std::lround(x)), oy = int(std::lround(top));
        const float alpha = color.a;
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y) {
            const int ty = oy + y;
            if (ty < 0 || ty >= out.height) continue;
            const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
            for (int px = 0; px < rgba->w; ++px) {
                const int tx = ox + px;
                const uint8_t sa = row[px * 4 + 3];
                if (sa == 0 || tx < 0 || tx >= out.width) continue;
                BlendPixel(&out.pixels[(size_t(ty) * size_t(out.width) + size_t(tx)) * 4], row[px * 4] / 255.0f,
                           row[px * 4 + 1] / 255.0f, row[px * 4 + 2] / 255.0f, sa / 255.0f * alpha);
            }
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }

    void DrawSprite(PixelBuffer& out, const Atom& atom, float x, float top) const {
        const Sprite& sprite = *atom.sprite;
        const Texture& texture = *sprite.GetTexture();
        const Sprite::Frame& frame = sprite.Rect();
        const int w = std::max(1, int(std::lround(atom.width)));
        const int h = std::max(1, int(std::lround(ascent_)));
        // The sprite sits on the baseline, filling the ascent.
        const int ox = int(std::lround(x));
        const int oy = int(std::lround(top + (lineSkip_ - float(TTF_FontHeight(font_))) * 0.5f));
        const float frameTop = float(texture.Height()) - (frame.y + frame.height);
        for (int y = 0; y < h; ++y) {
            const int ty = oy + y;
            if (ty < 0 || ty >= out.height) continue;
            const int sy = std::clamp(int(frameTop + (y + 0.5f) * frame.height / float(h)), 0, texture.Height() - 1);
            for (int px = 0; px < w; ++px) {
                const int tx = ox + px;
                if (tx < 0 || tx >= out.width) continue;
                const int sx = std::clamp(int(frame.x + (px + 0.5f) * frame.width / float(w)), 0, texture.Width() - 1);
                const uint8_t* s = &texture.Pixels()[(size_t(sy) * size_t(texture.Width()) + size_t(sx)) * 4];
                if (s[3] == 0) continue;
                float r = s[0] / 255.0f, g = s[1] / 255.0f, b = s[2] / 255.0f, a = s[3] / 255.0f;
                if (atom.tint) {
                    r *= atom.color.r;
                    g *= atom.color.g;
                    b *= atom.color.b;
                    a *= atom.color.a;
                }
                BlendPixel(&out.pixels[(size_t(ty) * size_t(out.width) + size_t(tx)) * 4], r, g, b, a);
            }
        }
    }

    const TextStyle& style_;
    TTF_Font* font_;
    float lineSkip_ = 0;
    float ascent_ = 0;
    bool wrappedLast_ = false;
    std::vector<Atom> atoms_;
};

}  // namespace

TextMetrics TextLayout::Measure(const std::vector<TextSpan>& spans, const TextStyle& style, float wrapWidth) {
    Layouter layouter(spans, style);
    if (!layouter.Valid()) return {};
    return layouter.Metrics(layouter.Break(wrapWidth));
}

PixelBuffer TextLayout::Rasterize(const std::vector<TextSpan>& spans, const TextStyle& style, float wrapWidth,
                                  TextMetrics* metrics) {
    Layouter layouter(spans, style);
    if (!layouter.Valid()) {
        if (metrics) *metrics = {};
        return {};
    }
    const std::vector<Line> lines = layouter.Break(wrapWidth);
    const TextMetrics measured = layouter.Metrics(lines);
    if (metrics) *metrics = measured;
    return layouter.Draw(lines, measured);
}

int TextLayout::FitSize(const std::vector<TextSpan>& spans, TextStyle style, float width, float height, bool wrap,
                        int minSize, int maxSize) {
    minSize = std::max(1, minSize);
    maxSize = std::max(minSize, maxSize);
    const auto fits = [&](int size) {
        style.pixelSize = size;
        const TextMetrics m = Measure(spans, style, wrap ? width : 0);
        return m.width <= width + 0.5f && m.height <= height + 0.5f;
    };
    if (fits(maxSize)) return maxSize;
    int lo = minSize, hi = maxSize - 1, best = minSize;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (fits(mid)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

}  // namespace platform::render
