#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "platform/base/Result.h"
#include "tools/pack/art/Image.h"

namespace tools::pack {

// Where a recipe's inputs live: SVG files relative to the recipe folder, emoji pictures by code
// point in the source folder.
struct ArtSources {
    std::filesystem::path recipes;
    std::filesystem::path emoji;
};

// Draws a list of layers onto a width x height canvas, in order. A layer is one of
//   {"svg": "ui/panel.svg", "vars": {"fill": "#ffffff"}}   drawn with {{name}} replaced
//   {"emoji": "1f436"}                                     a picture of the emoji set
//   {"layers": [...]}                                      a nested group, drawn square
// and may be placed and coloured with
//   "at": [cx, cy]      centre as fractions of the canvas (default the middle)
//   "scale": s          width as a fraction of the canvas's smaller side (default 1)
//   "stretch": [sx, sy], "rotate": degrees, "flip": true, "opacity": 0..1
//   "hue", "saturation", "brightness", "tint", "tintAmount"   (see Image::Grade)
//   "silhouette": "#rrggbb"   every pixel that colour, alpha kept
//   "lids": [[x, y, r], ...]  closed eyes drawn over the picture (fractions of its size)
//   "outline": [px, "#rrggbb"] a sticker border of that width around the picture
// Placement keeps an anchor: "anchor": "bottom" scales and turns about the bottom centre
// (feet on the ground), otherwise about the centre.
platform::Result<Image> Compose(const nlohmann::json& layers, int width, int height, const ArtSources& sources);

// The layer list with every {{name}} in its strings replaced by vars[name].
nlohmann::json Substitute(const nlohmann::json& value, const nlohmann::json& vars);

// Every input file a layer list reads (for the recipe hash).
void ListInputs(const nlohmann::json& layers, const ArtSources& sources, std::vector<std::filesystem::path>& out);

}  // namespace tools::pack
