#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/render/Sprite.h"

// The picture loaders of Util: every key structure under the asset root, on the shared sprite
// cache. Loads are synchronous. Sheet loaders return the frames in reading order
// (GetSortedSprites). Main thread only.
namespace Util {

using SpriteResult = platform::Result<platform::render::SpriteRef>;
using SheetResult = platform::Result<std::vector<platform::render::SpriteRef>>;

// Asset keys of the pictures a screen reads ahead of showing them (SpriteCache::Prefetch).
std::string LandTopKey(int landId);
std::string LandBottomKey(int landId);
std::string LandPageKey(int landId, int page);
std::string CritStampKey(int rosterNumber);
std::string CritterKey(int rosterNumber);
std::string CritterSleepKey(int rosterNumber);
std::string PlayerIconKey(int rosterNumber);
std::string CritBallKey(std::string_view id, int mode);

SheetResult GetCritterSprites(int rosterNumber);
SpriteResult GetCritterIconSprite(int rosterNumber);
SpriteResult GetCritterLogoSprite(int rosterNumber);
SpriteResult GetCritterSleepSprite(int rosterNumber);
SpriteResult GetCritterAdviceSprite(int rosterNumber);
SpriteResult GetPlayerIconSprite(int rosterNumber);
// variant: 0 normal, 1 good look (or the costume's `acquired` value).
SpriteResult GetCostumeSprite(int id, int variant);
SpriteResult GetCostumeIconSprite(int id);
SpriteResult GetTitleSprite(int id);
SpriteResult GetTitleIconSprite(int id);
SpriteResult GetLandTopSprite(int landId);
SpriteResult GetLandBottomSprite(int landId);
SpriteResult GetLandPageSprite(int landId, int page);
SpriteResult GetLandIconSprite(int landId);
SpriteResult GetThumbSprite(std::string_view name);
SpriteResult GetPhotoFrameTopSprite(int id);
SpriteResult GetPhotoFrameBottomSprite(int id);
// mode: 0 closed from the front, 1 closed from the side, 2 open. The id is text ("1", "Special").
SpriteResult GetCritBallSprite(std::string_view id, int mode);
SheetResult GetStampSprites(int id);
SheetResult GetCritStampSprites(int rosterNumber);
SpriteResult GetCreditTopSprite(int id);
SpriteResult GetCreditBottomSprite(int id);
// The pictures of the digits 0 to 9, in order, for SetSpriteNumber's <sprite=N> tags.
SheetResult GetDigitSprites();

// A sheet's frames in reading order: left to right, top row first. Each frame's place is
// x / w + columns * ((maxY - y) / h), with columns = maxX / w0 + 1. A sheet whose frames do not
// land on distinct places (not a regular grid) is logged and sorted by rows instead, so no
// frame is lost or doubled.
std::vector<platform::render::SpriteRef> GetSortedSprites(std::vector<platform::render::SpriteRef> sprites);

// A picture a screen shows, kept until its replacement has loaded: a failed load leaves the
// old picture in place (and logged), a good one releases the old.
class SpriteHolder {
public:
    // True when the load succeeded and the picture is now held.
    bool Set(SpriteResult loaded);
    const platform::render::SpriteRef& Get() const { return sprite_; }
    void Release() { sprite_.reset(); }

private:
    platform::render::SpriteRef sprite_;
};

}  // namespace Util
