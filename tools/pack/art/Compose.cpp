/*
 * Turns a JSON list of layers into one picture by painting each layer over the ones before it. For
 * a layer, Compose gets a picture from Source, recolours it with Grade, covers eyes with DrawLids
 * and hands it to Draw, which puts it on the canvas. A nested group goes back through Compose, so
 * a layer may itself be a finished composition. Decoded emoji and recent groups are cached, and
 * the later steps write into their picture, so Source gives out copies of cached ones. Substitute
 * and ListInputs work on the JSON alone; Compose calls neither of them.
 */
#include "tools/pack/art/Compose.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "platform/base/AtomicFile.h"

namespace tools::pack {

namespace {

using nlohmann::json;

// Decoded emoji pictures, shared by every recipe of a run (many creatures share a base).
class EmojiCache {
public:
    // The lock stays held while a picture is decoded, so two threads asking for the same path
    // decode it once, at the price of other lookups waiting. A failed load returns before the
    // emplace and is tried again on the next request.
    static platform::Result<std::shared_ptr<const Image>> Get(const std::filesystem::path& path) {
        static std::mutex mutex;
        static std::map<std::string, std::shared_ptr<const Image>> cache;
        std::lock_guard lock(mutex);
        if (auto it = cache.find(path.string()); it != cache.end()) return it->second;
        auto shared = std::make_shared<const Image>(TRY(Image::LoadWebp(path)));
        cache.emplace(path.string(), shared);
        return shared;
    }
};

double Number(const json& object, const char* name, double fallback) {
    auto it = object.find(name);
    return it != object.end() && it->is_number() ? it->get<double>() : fallback;
}

std::string Text(const json& object, const char* name) {
    auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Variables are applied one after another in the key order of the JSON object, so a value may
// bring in a token that a later key fills: with a = "{{b}}" and b = "1", "{{a}}" ends as "1".
// Tokens without a variable stay in the text.
std::string ReplaceVars(std::string text, const json& vars) {
    if (!vars.is_object()) return text;
    for (auto it = vars.begin(); it != vars.end(); ++it) {
        const std::string token = "{{" + it.key() + "}}";
        const std::string value = it->is_string() ? it->get<std::string>() : it->dump();
        // The search resumes behind the inserted value; a value that contains its own token would
        // otherwise be replaced forever.
        for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
            text.replace(at, token.size(), value);
    }
    return text;
}

Image Copy(const Image& source) {
    Image copy(source.width(), source.height());
    cairo_t* cr = cairo_create(copy.surface());
    cairo_set_source_surface(cr, source.surface(), 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(copy.surface());
    return copy;
}

bool Placed(const json& layer) { return layer.contains("at") || layer.contains("scale") || layer.contains("stretch"); }

// The layer's own picture before placement, at roughly the pixel size it will be drawn.
platform::Result<Image> Source(const json& layer, int width, int height, const ArtSources& sources) {
    // With scale 0.5 on a 512 x 256 canvas this is 128. It never goes below 8, so a tiny or zero
    // scale still gives a picture with pixels to draw.
    const int side = std::max(8, static_cast<int>(std::lround(Number(layer, "scale", 1) * std::min(width, height))));
    if (layer.contains("svg")) {
        const std::string text = TRY(platform::AtomicFile::Read(sources.recipes / Text(layer, "svg")));
        const std::string svg = ReplaceVars(text, layer.value("vars", json::object()));
        if (!Placed(layer)) return Image::RenderSvg(svg, width, height);
        return Image::RenderSvg(svg, side, side);
    }
    if (layer.contains("emoji")) {
        return Copy(*TRY(EmojiCache::Get(sources.emoji / (Text(layer, "emoji") + ".webp"))));
    }
    if (layer.contains("layers")) {
        // A sheet draws the same group in every frame; the last few groups of this thread are
        // kept so that only the first frame composes it.
        thread_local std::map<std::string, std::shared_ptr<const Image>> groups;
        const int canvas = static_cast<int>(Number(layer, "canvas", std::max(256, side)));
        const std::string key = std::to_string(canvas) + layer["layers"].dump();
        if (auto it = groups.find(key); it != groups.end()) return Copy(*it->second);
        // This call may reach the same thread's map again through deeper groups, so no iterator
        // into it is held across the call.
        auto group = Compose(layer["layers"], canvas, canvas, sources);
        if (!group) return group;
        if (groups.size() >= 8) groups.clear();
        auto shared = std::make_shared<const Image>(std::move(*group));
        groups.emplace(key, shared);
        return Copy(*shared);
    }
    return platform::Error{"a layer needs \"svg\", \"emoji\" or \"layers\": " + layer.dump()};
}

platform::Status Grade(const json& layer, Image& image) {
    Image::Grade grade;
    grade.hue = Number(layer, "hue", 0);
    grade.saturation = Number(layer, "saturation", 1);
    grade.brightness = Number(layer, "brightness", 1);
    grade.tintAmount = Number(layer, "tintAmount", layer.contains("tint") ? 0.5 : 0);
    if (layer.contains("tint")) {
        grade.tint = TRY(ParseColour(Text(layer, "tint")));
    }
    image.ApplyGrade(grade);
    if (layer.contains("silhouette")) {
        image.Fill(TRY(ParseColour(Text(layer, "silhouette"))), 1);
    }
    return platform::Status::Ok();
}

// Closes the eyes of a picture: each lid [x, y, r] (fractions of the picture) is covered with
// the colour of the skin around it and crossed by a soft downward arc, as a sleeping face.
void DrawLids(const json& lids, Image& image) {
    cairo_surface_flush(image.surface());
    const std::uint8_t* pixels = cairo_image_surface_get_data(image.surface());
    const int stride = cairo_image_surface_get_stride(image.surface());
    const double size = image.width();
    cairo_t* cr = cairo_create(image.surface());
    for (const json& lid : lids) {
        if (!lid.is_array() || lid.size() < 3) continue;
        const double cx = lid[0].get<double>() * size, cy = lid[1].get<double>() * image.height(),
                     r = lid[2].get<double>() * size;
        // Skin colour: the mean of the opaque pixels on a ring just outside the eye.
        double sum[3] = {0, 0, 0};
        int count = 0;
        // 48 samples, 7.5 degrees apart, at 1.45 r. The cover drawn below reaches 1.12 * 1.15 =
        // 1.288 r sideways, so the samples lie outside it. Points off the picture or with alpha
        // below 200 are left out, and a lid with no usable sample is skipped.
        for (int k = 0; k < 48; ++k) {
            const double angle = k * M_PI / 24;
            const int x = static_cast<int>(cx + std::cos(angle) * r * 1.45),
                      y = static_cast<int>(cy + std::sin(angle) * r * 1.45);
            if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
            const std::uint8_t* p = pixels + y * stride + x * 4;
            if (p[3] < 200) continue;
            for (int c = 0; c < 3; ++c) sum[c] += p[2 - c] * 255.0 / p[3];
            ++count;
        }
        if (count == 0) continue;
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, 1.15, 1.05);
        cairo_arc(cr, 0, 0, r * 1.12, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_set_source_rgb(cr, sum[0] / count / 255, sum[1] / count / 255, sum[2] / count / 255);
        cairo_fill(cr);
        cairo_new_path(cr);
        // Cairo's y axis points down, so angles from 0.22 to 0.78 pi trace the lower part of the
        // circle; its lowest point is at cy - 0.55 r + 0.95 r = cy + 0.4 r.
        cairo_arc(cr, cx, cy - r * 0.55, r * 0.95, M_PI * 0.22, M_PI * 0.78);
        cairo_set_line_width(cr, std::max(1.5, r * 0.3));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_source_rgba(cr, 0.24, 0.16, 0.16, 0.95);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(image.surface());
}

void Place(cairo_t* cr, const json& layer, const Image& source, int width, int height) {
    const json at = layer.value("at", json::array({0.5, 0.5}));
    const json stretch = layer.value("stretch", json::array({1.0, 1.0}));
    const bool bottom = Text(layer, "anchor") == "bottom";
    const double target = Number(layer, "scale", 1) * std::min(width, height);
    // Only the width sets the factor, so the height follows the picture's proportions: a 64 pixel
    // wide source with a target of 128 is doubled both ways.
    const double factor = target / source.width();
    // Cairo applies the last transform first: the picture's anchor moves to the origin, then the
    // picture is scaled and mirrored, turned, and moved to "at". Swapping the calls would turn or
    // scale it about another point.
    cairo_translate(cr, at[0].get<double>() * width, at[1].get<double>() * height);
    cairo_rotate(cr, Number(layer, "rotate", 0) * M_PI / 180);
    cairo_scale(cr, factor * stretch[0].get<double>() * (layer.value("flip", false) ? -1 : 1),
                factor * stretch[1].get<double>());
    cairo_translate(cr, -source.width() / 2.0, bottom ? -source.height() : -source.height() / 2.0);
}

void Paint(cairo_t* cr, const json& layer, const Image& source, int width, int height, double dx, double dy) {
    cairo_save(cr);
    // The offset is applied outside the placement, so it counts in canvas pixels whatever the
    // layer's scale or rotation.
    cairo_translate(cr, dx, dy);
    const bool whole = !Placed(layer) && source.width() == width && source.height() == height &&
                       !layer.contains("rotate") && !layer.value("flip", false);
    if (!whole) Place(cr, layer, source, width, height);
    cairo_set_source_surface(cr, source.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr, Number(layer, "opacity", 1));
    cairo_restore(cr);
}

// "outline": [pixels, "#rrggbb"] first draws the picture's silhouette around it, as the border
// of a sticker.
platform::Status Draw(cairo_t* cr, const json& layer, const Image& source, int width, int height) {
    if (auto outline = layer.find("outline"); outline != layer.end() && outline->is_array() && outline->size() == 2) {
        const auto colour = TRY(ParseColour((*outline)[1].get<std::string>()));
        Image ring = Copy(source);
        ring.Fill(colour, 1);
        const double radius = (*outline)[0].get<double>();
        // Sixteen shifted copies, 22.5 degrees apart, make the border; with radius 4 the first
        // lies at (4, 0) and the second at about (3.7, 1.5).
        for (int k = 0; k < 16; ++k)
            Paint(cr, layer, ring, width, height, std::cos(k * M_PI / 8) * radius, std::sin(k * M_PI / 8) * radius);
        Paint(cr, layer, ring, width, height, 0, 0);
    }
    Paint(cr, layer, source, width, height, 0, 0);
    return platform::Status::Ok();
}

}  // namespace

platform::Result<Image> Compose(const json& layers, int width, int height, const ArtSources& sources) {
    if (!layers.is_array()) return platform::Error{"\"layers\" must be a list"};
    Image canvas(width, height);
    cairo_t* cr = cairo_create(canvas.surface());
    for (const json& layer : layers) {
        auto source = Source(layer, width, height, sources);
        if (source) {
            // An error from Grade replaces the picture in source, which skips the remaining steps
            // and leaves by the one path that destroys cr.
            if (auto graded = Grade(layer, *source); !graded) source = graded;
        }
        // Lids come after the grade, so the skin is sampled in its final colours and the dark arc
        // is not recoloured.
        if (source && layer.contains("lids")) DrawLids(layer["lids"], *source);
        platform::Status drawn = source ? Draw(cr, layer, *source, width, height) : platform::Status(source);
        if (!drawn) {
            cairo_destroy(cr);
            return drawn;
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(canvas.surface());
    return canvas;
}

json Substitute(const json& value, const json& vars) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        // A string that is exactly one variable takes the variable's own type (a number stays one).
        if (text.size() > 4 && text.starts_with("{{") && text.ends_with("}}") &&
            text.find("{{", 2) == std::string::npos) {
            // "{{size}}" with size = 3 becomes the number 3, while "{{size}}px" goes to
            // ReplaceVars and becomes "3px". An unknown name also goes there and stays as written.
            auto it = vars.find(text.substr(2, text.size() - 4));
            if (it != vars.end()) return *it;
        }
        return ReplaceVars(text, vars);
    }
    if (value.is_array() || value.is_object()) {
        json out = value;
        for (auto it = out.begin(); it != out.end(); ++it) *it = Substitute(*it, vars);
        return out;
    }
    return value;
}

// Takes file names as they stand, without filling in tokens, and keeps duplicates when several
// layers use one file.
void ListInputs(const json& layers, const ArtSources& sources, std::vector<std::filesystem::path>& out) {
    if (!layers.is_array()) return;
    for (const json& layer : layers) {
        if (layer.contains("svg")) out.push_back(sources.recipes / Text(layer, "svg"));
        if (layer.contains("emoji")) out.push_back(sources.emoji / (Text(layer, "emoji") + ".webp"));
        if (layer.contains("layers")) ListInputs(layer["layers"], sources, out);
    }
}

}  // namespace tools::pack
