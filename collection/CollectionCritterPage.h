#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/data/CritterData.h"
#include "core/data/LandData.h"
#include "core/ui/UtilAssets.h"
#include "platform/scene/Component.h"

namespace platform::ui {
class Image;
}

namespace collection {

class CollectionCritterPageItem;

// One album page: the picture of one page of a land, with every creature living there placed
// as a sticker. Stickers are kept and refilled page after page; new ones are made only when a
// page holds more creatures than any before.
class CollectionCritterPage : public platform::scene::Component {
public:
    // What a page asks of its album.
    struct Host {
        const std::vector<core::CritterData>* critters = nullptr;
        // The player's count of the creature (-1 never met).
        std::function<int32_t(int32_t critterId)> snagNum;
        std::function<bool(int32_t critterId)> isNewCritter;
        std::function<bool()> collection2Unlocked;
        std::function<void(CollectionCritterPageItem&)> itemClicked;
    };
    // The picture's height; its width is the canvas's.
    static constexpr float PictureHeight = 1100;

    static CollectionCritterPage& Create(platform::scene::Node& parent, std::string name);

    void Init(Host host);
    // Fills the page and shows every sticker at once.
    void Reset(const core::LandData& landData, int32_t page, int32_t collectionIndex);
    // Refills the stickers for another collection, all at scale 0; the picture stays.
    void CollectionChange(int32_t page, int32_t collectionIndex);
    void ShowCritters(float duration);
    void HideCritters(float duration, const CollectionCritterPageItem* excludeItem = nullptr);
    void ItemClicked(CollectionCritterPageItem& item);
    // The pictures a Reset to that page would show: its picture and its stickers' sheets.
    std::vector<std::string> PictureKeys(const core::LandData& landData, int32_t page, int32_t collectionIndex) const;

    const core::LandData& LandData() const { return landData_; }
    int32_t Page() const { return page_; }
    int32_t CollectionIndex() const { return collectionIndex_; }
    // The stickers, shown or not, in drawing order.
    const std::vector<CollectionCritterPageItem*>& Items() const { return items_; }
    platform::ui::Image& Landscape() const { return *landscape_; }

private:
    std::vector<core::CritterData> ChooseCritters(int32_t landId, int32_t page, int32_t collectionIndex,
                                                  bool withSpecial) const;
    void Fill(const std::vector<core::CritterData>& critters, bool isShow);

    Host host_;
    platform::ui::Image* landscape_ = nullptr;
    platform::scene::Node* itemBox_ = nullptr;
    std::vector<CollectionCritterPageItem*> items_;
    core::LandData landData_;
    int32_t page_ = 1;
    int32_t collectionIndex_ = 1;
    Util::SpriteHolder landscapeSprite_;
};

}  // namespace collection
