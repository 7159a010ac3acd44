#pragma once

#include "core/ui/UtilAssets.h"
#include "platform/scene/Component.h"

namespace platform::ui {
class Image;
}

namespace collection {

// The land's sky above the album page (on screens more than twice as tall as wide) and its
// ground below, kept while the land stays.
class CollectionCritterTopBottom : public platform::scene::Component {
public:
    static CollectionCritterTopBottom& Create(platform::scene::Node& parent, std::string name);

    void Init();
    void Reset(int32_t landId);
    int32_t LandId() const { return landId_; }
    platform::ui::Image& Bottom() const { return *bottom_; }
    bool UsesTop() const;

private:
    void ResetTop(int32_t landId);
    void ResetBottom(int32_t landId);

    platform::ui::Image* top_ = nullptr;
    platform::ui::Image* bottom_ = nullptr;
    Util::SpriteHolder topSprite_;
    Util::SpriteHolder bottomSprite_;
    int32_t landId_ = -1;
};

}  // namespace collection
