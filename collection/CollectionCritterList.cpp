/*
 * Shows the creatures of a collection as rows in a recycling list and passes a tapped one on to
 * the host. Create builds the panel and a hidden row template, and Init makes this object the
 * list's data source. Show stores a pointer to the dictionary and reloads; the list then calls
 * back for the number of rows, their height and their cells, which are filled from that
 * dictionary. Hide saves the scroll position and the next Show restores it.
 */
#include "collection/CollectionCritterList.h"

#include "collection/CritterRing.h"
#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UtilScreen.h"
#include "platform/scene/Node.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/UiBuilder.h"

using platform::tween::Ease;
using platform::tween::TweenProperty;
using platform::ui::Anchor;
using platform::ui::RecyclingListView;
using platform::ui::UiBuilder;

namespace collection {
namespace {

constexpr float ShowDuration = core::UIStyle::ShowDuration;
constexpr float HideDuration = core::UIStyle::HideDuration;

}  // namespace

CollectionCritterList& CollectionCritterList::Create(platform::scene::Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("CritterList");
    root.Anchor(Anchor::Stretch)
        .Size(0, 0)
        .CanvasGroup()
        .Animation("Show", TweenProperty::CanvasGroupAlpha, {0, 0, 0}, {1, 0, 0}, ShowDuration)
        .Animation("Hide", TweenProperty::CanvasGroupAlpha, {1, 0, 0}, {0, 0, 0}, HideDuration);
    auto& list = root.Node().AddComponent<CollectionCritterList>();
    // The sheet rises from -80 to 0 while the root fades in. It has no "Hide" animation of its
    // own, so on closing it only fades with the root.
    UiBuilder sheet =
        root.Child("Sheet")
            .Anchor(Anchor::Stretch)
            .Size(0, 0)
            .Animation("Show", TweenProperty::AnchorPosY, {-80, 0, 0}, {0, 0, 0}, ShowDuration, 0, Ease::OutQuad);
    UiBuilder panel = sheet.Child("Panel")
                          .Anchor(Anchor::Stretch)
                          .Inset(14, 160, 14, 30)
                          .Image(core::UIStyle::PanelSprite, platform::Color::FromRgba255(236, 246, 252));
    UiBuilder view =
        panel.Child("List").Anchor(Anchor::Stretch).Inset(0, 12, 0, 12).Image(platform::Color{1, 1, 1, 0}).Mask();
    list.list_ = &view.Node().AddComponent<RecyclingListView>();
    list.list_->horizontal = false;
    UiBuilder row = view.Adopt(CollectionCritterListCellView::CreateTemplate());
    // The template is only there to be copied by the list, so it stays inactive and is not seen as
    // a row itself.
    row.Active(false);
    list.rowTemplate_ = row.Get<CollectionCritterListCellView>();
    UiBuilder close = root.Adopt(core::UIButton::Create("Close", "", core::UIStyle::ColorIndexNormal, {340, 104}));
    close.Anchor(Anchor::Bottom).Pos(0, 76);
    list.closeButton_ = close.Get<core::UIButton>();
    if (platform::scene::Node* label = close.Node().Find("Label"))
        core::UIStyle::FitText(label->GetComponent<platform::ui::Label>(), 40, 20);
    return list;
}

// The data source is set before any dictionary exists; GetNumberOfCells answers 0 until the first
// Show.
void CollectionCritterList::Init(Host host) {
    host_ = std::move(host);
    closeButton_->AddListener([this] {
        if (host_.close) host_.close();
    });
    list_->SetDataSource(this);
    Hide({}, true);
}

void CollectionCritterList::ResetLocalize() {
    closeButton_->SetLabel(Util::GetLocalizeText("Roster", "Roster_List_02"));
}

// An inactive list is not touched. The stored 0 is enough, because the next Show reloads at that
// position.
void CollectionCritterList::Reset() {
    scrollPosition_ = 0;
    if (GetNode().ActiveSelf()) list_->SetScrollPosition(0);
}

void CollectionCritterList::Show(const Dictionary& dictionary, int32_t collectionIndex, std::function<void()> action,
                                 const core::CritterData* critterData) {
    // Only the address is kept, and rows are read from it whenever the list needs a cell. The
    // dictionary must therefore outlive its use here and not be a temporary.
    critterDataDictionary_ = &dictionary;
    collectionIndex_ = collectionIndex;
    closeButton_->Reset();
    // Clamped keeps the content from being pulled past its ends during the opening animation;
    // elastic scrolling returns when it finishes.
    list_->movementType = platform::ui::ScrollView::MovementType::Clamped;
    Util::PlayTweenAnimations(GetNode(), "Show", [this, action = std::move(action)] {
        list_->movementType = platform::ui::ScrollView::MovementType::Elastic;
        closeButton_->Show(action);
    });
    list_->ReloadData(scrollPosition_);
    // When a creature is given, its row overrides the restored position. An empty dictionary is
    // skipped because begin() could not be dereferenced.
    if (critterData != nullptr && !dictionary.empty()) {
        const core::CritterData& first = dictionary.begin()->second;
        // Collections up to index 1 are located by creature id, later ones by roster number. The
        // first entry's key must be of the same kind, since the row is worked out from both.
        const bool byId = collectionIndex <= 1;
        const int32_t key = byId ? critterData->id : critterData->rosterNumber;
        const int32_t firstKey = byId ? first.id : first.rosterNumber;
        list_->JumpToDataIndex(CritterRing::ReturnRow(key, firstKey, static_cast<int32_t>(dictionary.size())), -1.0f);
    }
}

void CollectionCritterList::Hide(std::function<void()> action, bool soon) {
    // The position is read only from a visible list with rows, so hiding an inactive or empty one
    // keeps the value saved before.
    if (GetNode().ActiveSelf() && list_->NumberOfCells() > 0) scrollPosition_ = list_->NormalizedScrollPosition();
    closeButton_->Hide({}, soon ? 0.0f : HideDuration);
    Util::PlayTweenAnimations(GetNode(), "Hide", std::move(action), soon);
}

int CollectionCritterList::GetNumberOfCells(RecyclingListView&) {
    return critterDataDictionary_ ? CritterRing::RowCount(static_cast<int32_t>(critterDataDictionary_->size())) : 0;
}

float CollectionCritterList::GetCellViewSize(RecyclingListView&, int) { return CellViewSize; }

// Takes a cell made from the template and fills it again from the dictionary. The cast holds
// because rowTemplate_ is always a CollectionCritterListCellView.
platform::ui::ListCell* CollectionCritterList::GetCellView(RecyclingListView& list, int dataIndex, int) {
    auto* cell = static_cast<CollectionCritterListCellView*>(list.GetCellView(*rowTemplate_));
    if (cell == nullptr || critterDataDictionary_ == nullptr) return cell;
    // Turns the row into the index of its first creature: with four per row, row 3 starts at 12
    // and covers 12 to 15.
    cell->SetData(*critterDataDictionary_, host_.icons, dataIndex * RowNum, collectionIndex_, host_.snagNum,
                  host_.isNewCritter, [this](CollectionCritterListItem& item) { ItemClicked(item); });
    return cell;
}

void CollectionCritterList::ItemClicked(CollectionCritterListItem& item) {
    const core::CritterData* critter = item.GetCritterData();
    if (critter == nullptr) return;
    // Only clears the badge on this slot. When the row is filled again, isNewCritter decides anew.
    item.SetNew(false);
    if (host_.listToDetail) host_.listToDetail(*critter);
}

}  // namespace collection
