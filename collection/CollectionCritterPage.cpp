/*
 * Fills one album page with its land's picture and a sticker for each creature chosen for it.
 * Counts, new marks and the lock of the second collection are read through the host, so Init comes
 * before the first fill. Reset and CollectionChange both choose the creatures and pass them to
 * Fill; the land given to Reset is kept, which lets CollectionChange refill without it.
 * PictureKeys makes the same choice as Reset but leaves the page untouched, so a page can be read
 * ahead.
 */
#include "collection/CollectionCritterPage.h"

#include "collection/AlbumPage.h"
#include "collection/CollectionCritterPageItem.h"
#include "core/ui/UtilScreen.h"
#include "platform/scene/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiBuilder.h"

using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace collection {

CollectionCritterPage& CollectionCritterPage::Create(platform::scene::Node& parent, std::string name) {
    UiBuilder root = UiBuilder(parent).Child(std::move(name));
    root.Anchor(Anchor::Stretch).Size(0, 0);
    auto& page = root.Node().AddComponent<CollectionCritterPage>();
    root.Child("Landscape").Height(PictureHeight).Image(platform::Color::White()).NoRaycast().Keep(page.landscape_);
    root.Child("ItemBox").Size(0, 0).Keep(page.itemBox_);
    return page;
}

void CollectionCritterPage::Init(Host host) {
    host_ = std::move(host);
    landscape_->GetNode().Rect().sizeDelta.x = Util::canvasSizeDelta.x;
}

std::vector<core::CritterData> CollectionCritterPage::ChooseCritters(int32_t landId, int32_t page,
                                                                     int32_t collectionIndex, bool withSpecial) const {
    static const std::vector<core::CritterData> NoCritters;
    // The special creature is asked for in collection 1 alone, and while the host says that
    // collection 2 is still locked. A host without that callback adds nothing.
    const bool addSpecial = withSpecial && collectionIndex == 1 && host_.collection2Unlocked &&
                            !host_.collection2Unlocked();
    return AlbumPage::ChooseCritters(host_.critters ? *host_.critters : NoCritters, landId, page, collectionIndex,
                                     addSpecial);
}

std::vector<std::string> CollectionCritterPage::PictureKeys(const core::LandData& landData, int32_t page,
                                                            int32_t collectionIndex) const {
    // The page picture comes first, then one sheet for each creature that passes HasSticker, the
    // same test the item makes before it loads a sheet.
    std::vector<std::string> keys{Util::LandPageKey(landData.landId, page)};
    for (const core::CritterData& critter : ChooseCritters(landData.landId, page, collectionIndex, true))
        if (AlbumPage::HasSticker(host_.snagNum ? host_.snagNum(critter.id) : AlbumPage::SnagNone))
            keys.push_back(Util::CritStampKey(critter.rosterNumber));
    return keys;
}

void CollectionCritterPage::Fill(const std::vector<core::CritterData>& critters, bool isShow) {
    // The pool only grows, and item i always takes creature i. After a page of five, a page of
    // three refills items 0 to 2 and empties 3 and 4.
    while (items_.size() < critters.size()) {
        auto& item = CollectionCritterPageItem::Create(*itemBox_);
        item.Init([this](CollectionCritterPageItem& tapped) { ItemClicked(tapped); });
        items_.push_back(&item);
    }
    for (size_t i = 0; i < items_.size(); ++i) {
        CollectionCritterPageItem& item = *items_[i];
        if (i >= critters.size()) {
            // No creature means a hidden item with its sheet released, which ShowCritters and
            // HideCritters then skip.
            item.Reset(nullptr, AlbumPage::SnagNone, false);
            continue;
        }
        const core::CritterData& critter = critters[i];
        item.Reset(&critter, host_.snagNum ? host_.snagNum(critter.id) : AlbumPage::SnagNone, isShow);
        // The item's Reset leaves the badge as it was, so a reused item needs it set for its new
        // creature.
        item.SetNew(host_.isNewCritter && host_.isNewCritter(critter.id));
    }
}

void CollectionCritterPage::Reset(const core::LandData& landData, int32_t page, int32_t collectionIndex) {
    landData_ = landData;
    page_ = page;
    collectionIndex_ = collectionIndex;
    Fill(ChooseCritters(landData_.landId, page_, collectionIndex_, true), true);
    landscapeSprite_.Set(Util::GetLandPageSprite(landData.landId, page));
    landscape_->SetSprite(landscapeSprite_.Get());
}

void CollectionCritterPage::CollectionChange(int32_t page, int32_t collectionIndex) {
    page_ = page;
    collectionIndex_ = collectionIndex;
    // The special creature is left out here whatever the lock. Fill without `isShow` leaves the
    // scale alone, so the loop below brings the stickers to 0; their nodes stay active, and
    // ShowCritters can still grow them.
    Fill(ChooseCritters(landData_.landId, page_, collectionIndex_, false), false);
    for (auto* item : items_)
        if (item->IsShown()) item->Hide(0);
}

void CollectionCritterPage::ShowCritters(float duration) {
    for (auto* item : items_) {
        if (!item->IsShown()) continue;
        const core::CritterData* critter = item->GetCritterData();
        // Asked again, since a mark may have been removed after the page was filled.
        item->SetNew(critter && host_.isNewCritter && host_.isNewCritter(critter->id));
        item->Show(duration);
    }
}

void CollectionCritterPage::HideCritters(float duration, const CollectionCritterPageItem* excludeItem) {
    // The excluded sticker is running its own exit, which Hide would stop halfway.
    for (auto* item : items_)
        if (item->IsShown() && item != excludeItem) item->Hide(duration);
}

void CollectionCritterPage::ItemClicked(CollectionCritterPageItem& item) {
    item.SetNew(false);
    // Starts before the host hears of the tap, so the host can hide the other stickers around this
    // one.
    item.FocusAndHide(0.6f);
    if (host_.itemClicked) host_.itemClicked(item);
}

}  // namespace collection
