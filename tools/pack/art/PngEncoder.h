#pragma once

#include <string>

#include "platform/base/Result.h"
#include "tools/pack/art/Image.h"

namespace tools::pack {

// Encodes the pack's pictures. A picture goes to an 8-bit palette PNG with alpha (256 colours
// chosen by libimagequant, Floyd-Steinberg dithered) when that reaches MinPaletteQuality;
// otherwise it stays a true-colour PNG (RGB when opaque, else RGBA). The same pixels always
// give the same bytes: the quantiser runs on one thread, so its sums never depend on the
// machine's core count.
class PngEncoder {
public:
    // libimagequant's quality scale (0..100, 100 = no visible loss). Below this floor a picture
    // (a wide smooth gradient, say) keeps all its colours.
    static constexpr int MinPaletteQuality = 75;

    struct Encoded {
        std::string bytes;
        bool palette = false;
        int quality = 100;  // the palette's quality, 100 for RGBA
    };

    static platform::Result<Encoded> Encode(const Image& image, bool allowPalette = true);
    // Straight (unpremultiplied) RGBA bytes of the picture, rows top to bottom.
    static std::string StraightRgba(const Image& image);
};

}  // namespace tools::pack
