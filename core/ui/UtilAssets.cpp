/*
 * Turns ids into asset keys and loads the pictures behind them from the shared sprite cache.
 * Single pictures go through Picture; sheets go through Sheet, which also puts their frames in
 * order. A loader whose key has a public function builds it with that function, so a picture read
 * ahead and the later load use the same key. Failures travel back in the result, and
 * SpriteHolder::Set is where such a result is logged and the old picture kept.
 */
#include "core/ui/UtilAssets.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/render/SpriteCache.h"

using platform::render::SpriteCache;
using platform::render::SpriteRef;

namespace Util {
namespace {

std::string N(int n) { return std::to_string(n); }

SpriteResult Picture(const std::string& key) { return SpriteCache::Shared().Load(key); }

SheetResult Sheet(const std::string& key) {
    SheetResult sheet = SpriteCache::Shared().LoadSheet(key);
    // A failed load is handed back unchanged, with its error; only a loaded sheet has frames to
    // sort.
    if (!sheet) return sheet;
    return GetSortedSprites(std::move(sheet).value());
}

}  // namespace

// Numbers go into the keys as they are, without padding or a range check: 3 gives
// "Critters/Critter3.png".
std::string CritterKey(int n) { return "Critters/Critter" + N(n) + ".png"; }
std::string CritterSleepKey(int n) { return "Critters/CritterSleep" + N(n) + ".png"; }
std::string PlayerIconKey(int n) { return "PlayerIcons/PlayerIcon" + N(n) + ".png"; }

SheetResult GetCritterSprites(int n) { return Sheet(CritterKey(n)); }
SpriteResult GetCritterIconSprite(int n) { return Picture("Critters/CritIcon" + N(n) + ".png"); }
SpriteResult GetCritterLogoSprite(int n) { return Picture("Critters/CritterLogo" + N(n) + ".png"); }
SpriteResult GetCritterSleepSprite(int n) { return Picture(CritterSleepKey(n)); }
SpriteResult GetCritterAdviceSprite(int n) { return Picture("Critters/CritterAdvice" + N(n) + ".png"); }
SpriteResult GetPlayerIconSprite(int n) { return Picture(PlayerIconKey(n)); }
SpriteResult GetCostumeSprite(int id, int variant) {
    return Picture("Costumes/Costume" + N(id) + "_" + N(variant) + ".png");
}
SpriteResult GetCostumeIconSprite(int id) { return Picture("Costumes/CostumeIcon" + N(id) + ".png"); }
SpriteResult GetTitleSprite(int id) { return Picture("Titles/Title" + N(id) + ".png"); }
SpriteResult GetTitleIconSprite(int id) { return Picture("Titles/TitleIcon" + N(id) + ".png"); }
std::string LandTopKey(int landId) { return "Lands/Textures/Land" + N(landId) + "Top.png"; }
std::string LandBottomKey(int landId) { return "Lands/Textures/Land" + N(landId) + "Bottom.png"; }
std::string LandPageKey(int landId, int page) { return "Lands/Textures/Land" + N(landId) + "Page" + N(page) + ".png"; }
std::string CritStampKey(int n) { return "Stamps/CritStamp" + N(n) + ".png"; }

SpriteResult GetLandTopSprite(int landId) { return Picture(LandTopKey(landId)); }
SpriteResult GetLandBottomSprite(int landId) { return Picture(LandBottomKey(landId)); }
SpriteResult GetLandPageSprite(int landId, int page) { return Picture(LandPageKey(landId, page)); }
SpriteResult GetLandIconSprite(int landId) { return Picture("Lands/Icons/LandIcon" + N(landId) + ".png"); }
SpriteResult GetThumbSprite(std::string_view name) { return Picture("Thumbs/" + std::string(name) + ".png"); }
SpriteResult GetPhotoFrameTopSprite(int id) { return Picture("PhotoFrames/Frame" + N(id) + "Top.png"); }
SpriteResult GetPhotoFrameBottomSprite(int id) { return Picture("PhotoFrames/Frame" + N(id) + "Bottom.png"); }
// The id is joined as text: "Special" with mode 2 gives "CritBalls/CritBallSpecial_2.png".
std::string CritBallKey(std::string_view id, int mode) {
    return "CritBalls/CritBall" + std::string(id) + "_" + N(mode) + ".png";
}
SpriteResult GetCritBallSprite(std::string_view id, int mode) { return Picture(CritBallKey(id, mode)); }
SheetResult GetStampSprites(int id) { return Sheet("Stamps/Stamp" + N(id) + ".png"); }
SheetResult GetCritStampSprites(int n) { return Sheet(CritStampKey(n)); }
SpriteResult GetCreditTopSprite(int id) { return Picture("Credits/Credit" + N(id) + "Top.png"); }
SpriteResult GetCreditBottomSprite(int id) { return Picture("Credits/Credit" + N(id) + "Bottom.png"); }

SheetResult GetDigitSprites() {
    std::vector<SpriteRef> digits;
    for (int d = 0; d <= 9; ++d) {
        // The first digit that fails ends the function with its error, so a returned list has all
        // ten and a digit's index is its value.
        digits.push_back(TRY(Picture("Game/Digits/Digit" + N(d) + ".png")));
    }
    return digits;
}

// Places each frame by its position, counting rows from the largest y down. For four frames of 100
// x 50 in two rows, maxX is 100, maxY is 50 and there are 2 columns: the frame at (0, 50) gets
// place 0, and the one at (100, 0) gets 1 + 2 * (50 / 50) = 3.
std::vector<SpriteRef> GetSortedSprites(std::vector<SpriteRef> sprites) {
    // Null entries go first, because everything below dereferences the frames and the number of
    // places is taken from their count.
    std::erase(sprites, nullptr);
    if (sprites.empty()) return sprites;
    float maxX = 0, maxY = 0;
    for (const SpriteRef& s : sprites) {
        maxX = std::max(maxX, s->Rect().x);
        maxY = std::max(maxY, s->Rect().y);
    }
    std::vector<SpriteRef> sorted(sprites.size());
    const float w0 = sprites.front()->Rect().width;
    bool regular = w0 > 0;
    if (regular) {
        // The column count rests on the first frame's width, while each place below uses the
        // frame's own size; frames of mixed sizes may therefore collide or fall outside, which the
        // next check catches.
        const double columns = std::trunc(maxX / w0) + 1;
        for (const SpriteRef& s : sprites) {
            const auto& r = s->Rect();
            if (r.width <= 0 || r.height <= 0) {
                regular = false;
                break;
            }
            const double place = std::trunc(r.x / r.width + columns * ((maxY - r.y) / r.height));
            // A place is refused when it lies outside the list or is already taken.
            if (place < 0 || place >= static_cast<double>(sorted.size()) || sorted[size_t(place)]) {
                regular = false;
                break;
            }
            // The frame is copied, not moved, so `sprites` is still whole if a later frame breaks
            // the grid.
            sorted[size_t(place)] = s;
        }
    }
    // As many frames as places, with none refused, means that no place is left null.
    if (regular) return sorted;
    platform::Log::Warning("GetSortedSprites: the frames of \"" + sprites.front()->Name() +
                           "\" are not a regular grid; sorted by rows");
    // A larger y is a higher row, so it comes first; within a row x decides. Being stable, the
    // sort keeps frames at the same position in their given order.
    std::stable_sort(sprites.begin(), sprites.end(), [](const SpriteRef& a, const SpriteRef& b) {
        if (a->Rect().y != b->Rect().y) return a->Rect().y > b->Rect().y;
        return a->Rect().x < b->Rect().x;
    });
    return sprites;
}

bool SpriteHolder::Set(SpriteResult loaded) {
    if (!loaded) {
        platform::Log::Warning("picture not loaded: " + loaded.error());
        // Leaving before the assignment is what preserves the held picture, so nothing above may
        // clear sprite_.
        return false;
    }
    sprite_ = std::move(loaded).value();
    return true;
}

}  // namespace Util
