/*
 * Draws one creature slot of the album list and the row that holds several of them. CreateTemplate
 * builds a row of empty items; when a row is cloned, RemapReferences points its stored references
 * at the clone's own nodes. The row's SetData then walks the dictionary from a starting index and
 * gives each item its creature, or hides the item when the creatures run out. An item picks one of
 * three looks from the count: unknown, silhouette or full colour.
 */
#include "collection/CollectionCritterListItem.h"

#include "collection/CritterRing.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UtilScreen.h"
#include "platform/scene/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiBuilder.h"

using platform::render::Material;
using platform::render::MaterialEffect;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace collection {
namespace {

// Blended over the icon while the creature is not yet caught.
const platform::Color SilhouetteColor = platform::Color::FromRgba255(70, 80, 110);
// Has to equal CollectionCritterList::RowNum, which the list uses to compute each row's starting
// index. If they differed, creatures would be skipped or repeated between rows.
constexpr int RowItems = CritterRing::RowNum;
// Matches CollectionCritterList::CellViewSize, 90 * 2, the height the list reserves for each row.
constexpr float RowHeight = 180;

}  // namespace

CollectionCritterListItem& CollectionCritterListItem::Create(platform::scene::Node& parent, std::string name) {
    UiBuilder root = UiBuilder(parent).Child(std::move(name));
    root.Size(Size, Size);
    auto& item = root.Node().AddComponent<CollectionCritterListItem>();
    // The image is fully transparent and serves as the touch area for the whole slot; the visible
    // parts above it take no raycasts.
    UiBuilder button =
        root.Child("Button").Anchor(Anchor::Stretch).Size(0, 0).Image(platform::Color{1, 1, 1, 0}).Button();
    item.button_ = button.Get<platform::ui::Button>();
    UiBuilder active =
        button.Child("Active").Anchor(Anchor::Stretch).Size(-10, -10).Image(core::UIStyle::PanelSprite).NoRaycast();
    item.active_ = &active.Node();
    platform::ui::Image* icon = nullptr;
    button.Child("Icon")
        .Pos(0, 12)
        .Size(120, 120)
        .Image(platform::Color::White())
        .PreserveAspect()
        .NoRaycast()
        .Keep(icon);
    item.icon_ = icon;
    item.deactive_ = &button.Child("Deactive").Pos(0, 0).Size(120, 120).Image("Album/Unknown.png").NoRaycast().Node();
    platform::ui::Label* id = nullptr;
    core::UIStyle::Text(button.Child("Id").Anchor(Anchor::Bottom).Pos(0, 12).Size(150, 30), "", 26)
        .NoRaycast()
        .Keep(id);
    item.idLabel_ = id;
    item.newIcon_ = &button.Child("New")
                         .Anchor(Anchor::TopRight)
                         .Pos(-6, -6)
                         .Size(46, 46)
                         .Image("Home/New.png")
                         .NoRaycast()
                         .Active(false)
                         .Node();
    return item;
}

// A cloned item would otherwise keep referring to the template's nodes. A new node or component
// reference in this class needs its own line here.
void CollectionCritterListItem::RemapReferences(const platform::scene::CloneMap& map) {
    active_.Remap(map);
    icon_.Remap(map);
    deactive_.Remap(map);
    idLabel_.Remap(map);
    newIcon_.Remap(map);
    button_.Remap(map);
}

// Can be called again and again on the same item as rows are recycled, so it sets each visible
// part and relies on nothing left by the previous creature. The exception is the "new" badge,
// which the caller sets afterwards.
void CollectionCritterListItem::SetData(const core::CritterData& critter, platform::render::SpriteRef icon,
                                        int32_t snagNum, int32_t collectionIndex, const ClickCallback& callback) {
    // One-time setup, so that recycling does not add a second click listener. The callback of the
    // first call is the one that stays in use. The listener passes the item itself, so a tap
    // reports the creature it holds at that moment.
    if (!listening_) {
        listening_ = true;
        button_->onClick.AddListener([this, callback] {
            if (callback) callback(*this);
        });
        // Each item has a material of its own because the effect factor differs from slot to slot;
        // a shared one would turn all icons into silhouettes together.
        material_ = Material::Create(MaterialEffect::ColorBlend, "ListIcon");
        material_->SetColor(Material::EffectColor, SilhouetteColor);
        icon_->SetMaterial(material_);
    }
    critterData_ = critter;
    icon_->SetSprite(std::move(icon));
    Util::SetSpriteNumber(*idLabel_.Get(), critter.rosterNumber, 3);
    idLabel_->GetNode().SetActive(!CritterRing::HidesListNumber(collectionIndex, critter.rosterNumber));
    // Factor 0 leaves the icon in its own colours and 1 covers it with the silhouette colour.
    material_->SetFloat(Material::EffectFactor, snagNum >= SnagDone ? 0.0f : 1.0f);
    // A creature never met shows the unknown picture instead of panel and icon, and its button
    // does not respond. One that was met can be tapped even as a silhouette.
    const bool known = snagNum != SnagNone;
    deactive_->SetActive(!known);
    active_->SetActive(known);
    icon_->GetNode().SetActive(known);
    button_->SetInteractable(known);
}

bool CollectionCritterListItem::IsNew() const { return newIcon_->ActiveSelf(); }
void CollectionCritterListItem::SetNew(bool on) { newIcon_->SetActive(on); }
bool CollectionCritterListItem::IsTappable() const { return button_->Interactable(); }
bool CollectionCritterListItem::ShowsNumber() const { return idLabel_->GetNode().ActiveSelf(); }
bool CollectionCritterListItem::IsSilhouette() const {
    // The factor is set to either 0 or 1, so 0.5 separates them safely. Before the first SetData
    // there is no material and the answer is false.
    return material_ && material_->GetFloat(Material::EffectFactor, 0) > 0.5f;
}
bool CollectionCritterListItem::IsUnknown() const { return deactive_->ActiveSelf(); }

// Builds a detached row, which the caller owns and adopts into its view.
std::unique_ptr<platform::scene::Node> CollectionCritterListCellView::CreateTemplate() {
    auto node = std::make_unique<platform::scene::Node>("Row");
    UiBuilder root(*node);
    root.Anchor(Anchor::StretchTop).Height(RowHeight);
    auto& view = node->AddComponent<CollectionCritterListCellView>();
    for (int k = 0; k < RowItems; ++k) {
        auto& item = CollectionCritterListItem::Create(*node, "Item" + std::to_string(k));
        // Centres four items around the middle of the row: x is -262.5, -87.5, 87.5 and 262.5. The
        // 1.5 is half of four minus one, so it has to change with the number of items.
        item.GetNode().Rect().anchoredPosition = {(static_cast<float>(k) - 1.5f) * 175.0f, 0};
        view.itemList_.push_back(&item);
    }
    return node;
}

void CollectionCritterListCellView::RemapReferences(const platform::scene::CloneMap& map) {
    // The list holds references to the items, which must lead to the clone's items before SetData
    // uses them.
    for (auto& item : itemList_) item.Remap(map);
}

void CollectionCritterListCellView::SetData(const Dictionary& dictionary, const Icons& icons, int startingIndex,
                                            int32_t collectionIndex, const SnagNum& snagNum, const IsNew& isNew,
                                            const CollectionCritterListItem::ClickCallback& callback) {
    auto entry = dictionary.begin();
    // Limits the step to the dictionary's size, since advancing a map iterator beyond end() is
    // undefined. The walk is linear, because a map has no access by position.
    const int skip = std::min(startingIndex, static_cast<int>(dictionary.size()));
    std::advance(entry, skip);
    for (int k = 0; k < RowItems; ++k) {
        CollectionCritterListItem& item = Item(k);
        // With 10 creatures and a start of 8, slots 0 and 1 are filled and slots 2 and 3 hidden.
        if (startingIndex + k >= static_cast<int>(dictionary.size()) || entry == dictionary.end()) {
            item.GetNode().SetActive(false);
            continue;
        }
        const core::CritterData& critter = entry->second;
        // A recycled row may have had this slot hidden as the end of the list, so it is switched
        // on again.
        item.GetNode().SetActive(true);
        // Missing callbacks are allowed: the icon is then null and the creature counts as never
        // met.
        item.SetData(critter, icons ? icons(critter.rosterNumber) : nullptr,
                     snagNum ? snagNum(critter.id) : CollectionCritterListItem::SnagNone, collectionIndex, callback);
        item.SetNew(isNew && isNew(critter.id));
        ++entry;
    }
}

}  // namespace collection
