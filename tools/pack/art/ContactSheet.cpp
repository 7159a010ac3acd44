/*
 * Lays out pictures in a grid of cells, each with its file name under it, and writes the grid as
 * one PNG. WriteContactSheet lets DrawSheet do all the drawing and then clears the font caches, an
 * order that matters because the drawing must have released its cairo objects first. For each
 * picture DrawSheet asks FirstFrame which part to show; one unreadable picture ends the run with
 * an error and no sheet is written.
 */
#include "tools/pack/art/ContactSheet.h"

#include <fontconfig/fontconfig.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "platform/base/AtomicFile.h"
#include "tools/pack/art/Image.h"

namespace tools::pack {

namespace {

constexpr int CellSize = 128;
constexpr int LabelHeight = 16;

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
};

// The first frame of a sheet, in cairo's top-down coordinates.
Rect FirstFrame(const std::filesystem::path& picture, int width, int height) {
    // A picture without a readable sidecar, or one whose JSON is broken or lists no sprites,
    // counts as a single frame and is shown whole.
    auto sidecar = platform::AtomicFile::Read(picture.string() + ".sprites.json");
    if (!sidecar) return {0, 0, static_cast<double>(width), static_cast<double>(height)};
    const auto doc = nlohmann::json::parse(*sidecar, nullptr, false);
    if (!doc.is_object() || !doc.contains("sprites") || doc["sprites"].empty())
        return {0, 0, static_cast<double>(width), static_cast<double>(height)};
    const auto& first = doc["sprites"][0];
    const double h = first.value("height", 0.0);
    // The sidecar counts y from the bottom edge: in a 512 high sheet, a 128 high frame at y = 0
    // starts 512 - 0 - 128 = 384 rows down.
    return {first.value("x", 0.0), height - first.value("y", 0.0) - h, first.value("width", 0.0), h};
}

}  // namespace

namespace {

platform::Status DrawSheet(const std::vector<std::filesystem::path>& pictures, const std::filesystem::path& out) {
    const int count = static_cast<int>(pictures.size());
    // Ten pictures give sqrt(16) = 4 columns and 3 rows. The minimum of 1 keeps the divisions
    // below valid for an empty list.
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(count * 1.6))));
    const int rows = (count + columns - 1) / columns;
    Image sheet(columns * CellSize, rows * (CellSize + LabelHeight));
    cairo_t* cr = cairo_create(sheet.surface());
    cairo_set_source_rgb(cr, 0.93, 0.95, 0.98);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);
    for (int i = 0; i < count; ++i) {
        const double left = (i % columns) * CellSize, top = (i / columns) * (CellSize + LabelHeight);
        cairo_surface_t* picture = cairo_image_surface_create_from_png(pictures[i].c_str());
        if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(picture);
            cairo_destroy(cr);
            return platform::Error{"cannot read " + pictures[i].string() + " for the contact sheet"};
        }
        const Rect frame =
            FirstFrame(pictures[i], cairo_image_surface_get_width(picture), cairo_image_surface_get_height(picture));
        // The smaller ratio fits the frame inside the 120 pixel area: a 60 x 240 frame gets min(2,
        // 0.5) and is drawn 30 x 120.
        const double scale = std::min((CellSize - 8) / frame.width, (CellSize - 8) / frame.height);
        cairo_save(cr);
        // The whole sheet is the source, so without this clip the neighbouring frames would spill
        // into other cells.
        cairo_rectangle(cr, left + 4, top + 4, CellSize - 8, CellSize - 8);
        cairo_clip(cr);
        cairo_translate(cr, left + (CellSize - frame.width * scale) / 2, top + (CellSize - frame.height * scale) / 2);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, picture, -frame.x, -frame.y);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(picture);
        cairo_set_source_rgb(cr, 0.25, 0.28, 0.35);
        cairo_move_to(cr, left + 4, top + CellSize + 11);
        cairo_show_text(cr, pictures[i].stem().c_str());
    }
    cairo_destroy(cr);
    cairo_surface_flush(sheet.surface());
    return sheet.SavePng(out);
}

}  // namespace

platform::Status WriteContactSheet(const std::vector<std::filesystem::path>& pictures,
                                   const std::filesystem::path& out) {
    platform::Status status = DrawSheet(pictures, out);
    // The labels' font lookup leaves caches in cairo and fontconfig; they are dropped once the
    // sheet and its fonts are gone, so that a leak checker sees only real leaks.
    cairo_debug_reset_static_data();
    FcFini();
    return status;
}

}  // namespace tools::pack
