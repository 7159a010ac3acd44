#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "core/data/CritterData.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Copyable.h"
#include "platform/scene/NodeRef.h"
#include "platform/ui/ListCell.h"

namespace platform::ui {
class Button;
class Image;
class Label;
}  // namespace platform::ui

namespace collection {

// One creature of the album's list: its icon with its roster number (unknown, silhouette or
// colour by the player's count) and the "new" mark.
class CollectionCritterListItem : public platform::scene::Copyable<CollectionCritterListItem> {
public:
    using ClickCallback = std::function<void(CollectionCritterListItem&)>;
    static constexpr int32_t SnagNone = -1;
    static constexpr int32_t SnagMiss = 0;
    static constexpr int32_t SnagDone = 1;
    static constexpr float Size = 170;

    // Builds the item's nodes under `parent`.
    static CollectionCritterListItem& Create(platform::scene::Node& parent, std::string name);

    void SetData(const core::CritterData& critter, platform::render::SpriteRef icon, int32_t snagNum,
                 int32_t collectionIndex, const ClickCallback& callback);
    bool IsNew() const;
    void SetNew(bool on);
    const core::CritterData* GetCritterData() const { return critterData_ ? &*critterData_ : nullptr; }
    bool IsTappable() const;
    bool ShowsNumber() const;
    bool IsSilhouette() const;
    bool IsUnknown() const;

    void RemapReferences(const platform::scene::CloneMap& map) override;

private:
    platform::scene::NodeRef<platform::scene::Node> active_;
    platform::scene::NodeRef<platform::ui::Image> icon_;
    platform::scene::NodeRef<platform::scene::Node> deactive_;
    platform::scene::NodeRef<platform::ui::Label> idLabel_;
    platform::scene::NodeRef<platform::scene::Node> newIcon_;
    platform::scene::NodeRef<platform::ui::Button> button_;
    std::optional<core::CritterData> critterData_;
    // Each item's own: a copy would otherwise share the template's.
    platform::render::MaterialRef material_;
    bool listening_ = false;
};

// A row of four list items, a view of the recycling list.
class CollectionCritterListCellView
    : public platform::scene::Copyable<CollectionCritterListCellView, platform::ui::ListCell> {
public:
    using Dictionary = std::map<int32_t, core::CritterData>;
    using Icons = std::function<platform::render::SpriteRef(int32_t rosterNumber)>;
    using SnagNum = std::function<int32_t(int32_t critterId)>;
    using IsNew = std::function<bool(int32_t critterId)>;

    // The row template, detached.
    static std::unique_ptr<platform::scene::Node> CreateTemplate();

    // Items show the entries from `startingIndex` on, in dictionary order; items past the end hide.
    void SetData(const Dictionary& dictionary, const Icons& icons, int startingIndex, int32_t collectionIndex,
                 const SnagNum& snagNum, const IsNew& isNew, const CollectionCritterListItem::ClickCallback& callback);
    CollectionCritterListItem& Item(int index) const { return *itemList_[static_cast<size_t>(index)].Get(); }

    void RemapReferences(const platform::scene::CloneMap& map) override;

private:
    std::vector<platform::scene::NodeRef<CollectionCritterListItem>> itemList_;
};

}  // namespace collection
