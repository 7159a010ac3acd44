/*
 * Runs a recycled list of regions in a dialog. Create builds the nodes, Init connects them to the
 * agreement and its form, and Show reloads the rows and animates the dialog in. The list asks this
 * class for rows through GetNumberOfCells and GetCellView; the form holds the regions and the
 * marked one, so a tap goes to the form first and the visible rows are then repainted. Init has to
 * come before Show, which uses the form unchecked.
 */
#include "players/RegionSelector.h"

#include <algorithm>

#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UtilScreen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/UiBuilder.h"
#include "players/Agreement.h"
#include "players/AgreementForm.h"

using platform::Color;
using platform::scene::Node;
using platform::ui::Anchor;
using platform::ui::ScrollView;
using platform::ui::UiBuilder;

namespace players {
namespace {

constexpr float DialogWidth = 600.0f;
constexpr float DialogHeight = 720.0f;
constexpr float OkShowDuration = 0.3f;
const Color MarkColor = Color::FromRgba255(250, 200, 0);
const Color ListColor = Color::FromRgba255(240, 246, 248);

}  // namespace

// The region is kept by address, so the form's table must outlive the rows that show it.
void RegionSelectorItem::Fill(const core::RegionData& region, std::function<void(RegionSelectorItem&)> clicked) {
    _regionData = &region;
    RefreshCellView();
    if (auto* button = GetComponent<platform::ui::Button>()) {
        // A recycled row still has the listener of its last filling; without this a tap would call
        // both.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this, clicked = std::move(clicked)] { clicked(*this); });
    }
}

platform::ui::Label* RegionSelectorItem::Label() const {
    Node* child = GetNode().Find("Label");
    return child ? child->GetComponent<platform::ui::Label>() : nullptr;
}

void RegionSelectorItem::RefreshCellView() {
    if (_regionData != nullptr)
        if (auto* text = Label())
            Util::SetText(*text, Util::GetLocalizeText("Flow", "CountryRegion_" + _regionData->label));
    // Clearing the mark is the last step here, so a caller that fills a row must set the mark
    // after Fill, as GetCellView does.
    SetMarked(false);
}

platform::ui::Image* RegionSelectorItem::Mark() const {
    Node* child = GetNode().Find("Mark");
    return child ? child->GetComponent<platform::ui::Image>() : nullptr;
}

void RegionSelectorItem::SetMarked(bool marked) {
    if (auto* image = Mark()) image->color.a = marked ? 1.0f : 0.0f;
}

bool RegionSelectorItem::IsMarked() const {
    auto* image = Mark();
    return image != nullptr && image->color.a > 0.5f;
}

RegionSelector& RegionSelector::Create(Node& parent) {
    UiBuilder frame = UiBuilder(parent).Adopt(core::UIStyle::DialogFrame("RegionSelector", DialogWidth, DialogHeight));
    auto& selector = frame.Node().AddComponent<RegionSelector>();
    UiBuilder dialog(*frame.Node().Find("Dialog"));
    core::UIStyle::Text(dialog.Child("Title").Anchor(Anchor::Top).Pos(0, -56).Size(DialogWidth - 60, 70), "", 36.0f)
        .NoRaycast()
        .Keep(selector.titleLabel_);
    // A long title shrinks to its box rather than run under the list.
    selector.titleLabel_->fontSizeMin = 20.0f;
    selector.titleLabel_->fontSizeMax = 36.0f;
    selector.titleLabel_->SetAutoSize(true);

    UiBuilder list = dialog.Child("List");
    list.Pos(0, 10).Size(DialogWidth - 80, ListHeight).Image(ListColor).Mask();
    selector.scroller_ = &list.Node().AddComponent<platform::ui::RecyclingListView>();
    selector.scroller_->horizontal = false;
    // The row takes the tap on the list's colour; its mark lies between it and the name.
    UiBuilder row = list.Child("RowTemplate");
    row.Image(ListColor).Button();
    row.Child("Mark")
        .Anchor(Anchor::Stretch)
        .Inset(4, 2, 4, 2)
        .Image(core::UIStyle::ButtonSprite, MarkColor)
        .NoRaycast();
    core::UIStyle::Text(row.Child("Label").Anchor(Anchor::Stretch), "", 28.0f).NoRaycast();
    selector.template_ = &row.Node().AddComponent<RegionSelectorItem>();
    row.Active(false);
    // The scroll bar stands above the cells; its thumb shows where the view is in the list.
    UiBuilder bar = list.Child("Scrollbar");
    bar.Anchor(Anchor::StretchRight).Pivot(1.0f, 0.5f).Size(8, -16).Pos(-4, 0).NoRaycast();
    selector.scrollbarVertical_ = &bar.Node();
    UiBuilder thumb = bar.Child("Thumb");
    thumb.Anchor(Anchor::Top)
        .Pivot(0.5f, 1.0f)
        .Size(8, 40)
        .Image(core::UIStyle::BarSprite, Color::FromRgba255(60, 200, 220))
        .NoRaycast();
    selector.scrollbarThumb_ = &thumb.Node();

    UiBuilder ok = dialog.Adopt(core::UIButton::Create("Ok", "", core::UIStyle::ColorIndexSub, {300, 96}));
    ok.Anchor(Anchor::Bottom).Pos(0, 40).Pivot(0.5f, 0.0f);
    selector.okButton_ = ok.Get<core::UIButton>();
    frame.Node().SetActive(false);
    return selector;
}

// Call this once: the listeners are added without removing earlier ones. Neither object is owned,
// and both must live as long as taps can arrive.
void RegionSelector::Init(Agreement& agreement, AgreementForm& form) {
    agreement_ = &agreement;
    form_ = &form;
    scroller_->SetDataSource(this);
    scroller_->onValueChanged.AddListener([this](platform::Vec2) { UpdateScrollbar(); });
    // The marked region is looked up when OK is tapped, not when the listener is added.
    okButton_->AddListener([this] { agreement_->RegionSelected(currentRegionData()); });
    GetNode().SetActive(false);
}

void RegionSelector::ResetLocalize() {
    Util::SetText(*titleLabel_, Util::GetLocalizeText("Flow", "CountryRegion_Title"));
    okButton_->SetLabel(Util::GetLocalizeText("Flow", "CountryRegion_OK"));
    // A hidden list can wait: Show reloads the rows, and Fill then fetches their names afresh.
    if (GetNode().ActiveSelf()) scroller_->RefreshActiveCellViews();
}

const core::RegionData* RegionSelector::currentRegionData() const { return form_ ? form_->Marked() : nullptr; }

void RegionSelector::Show(const core::GlobalData& global, std::function<void()> action) {
    okButton_->Reset();
    GetNode().SetActive(true);
    // The form must settle its marked region before ReloadData, because GetCellView compares the
    // rows with it.
    form_->OpenRegions(global);
    scroller_->movementType = ScrollView::MovementType::Clamped;
    scroller_->ReloadData(0.0f);
    const int count = scroller_->NumberOfCells();
    const int visibleEnd = scroller_->EndCellViewIndex();
    bool scrolls = false;
    // visibleEnd is the index of the last row in view; if that is also the last of the list, there
    // is no jump and the bar stays hidden.
    if (count > 0 && visibleEnd < count - 1) {
        const auto& regions = form_->Regions();
        const core::RegionData* current = currentRegionData();
        // Rows are matched by address, so the marked region has to be an element of Regions()
        // itself; with no match the jump goes to row 0.
        const auto at = std::find_if(regions.begin(), regions.end(),
                                     [current](const core::RegionData& r) { return &r == current; });
        const int index = at == regions.end() ? 0 : static_cast<int>(at - regions.begin());
        // The current row near the middle, never past the end of the list.
        const int offset = std::min(count - index - visibleEnd, -(visibleEnd / 2));
        // For 20 rows with visibleEnd 9, index 5 gives min(6, -4) = -4, while index 18 gives
        // min(-7, -4) = -7: near the end of the list the first term takes over.
        scroller_->JumpToDataIndex(index, static_cast<float>(offset));
        scrolls = true;
    }
    scrollbarVertical_->SetActive(scrolls);
    UpdateScrollbar();
    Util::PlayTweenAnimations(GetNode(), "Show", [this, scrolls, action = std::move(action)]() mutable {
        // Elastic movement returns after the opening animation, and just for a list that can
        // scroll; a short one stays clamped.
        if (scrolls) scroller_->movementType = ScrollView::MovementType::Elastic;
        okButton_->Show(std::move(action), OkShowDuration);
    });
}

void RegionSelector::UpdateScrollbar() {
    const float total = CellHeight * static_cast<float>(scroller_->NumberOfCells());
    if (total <= ListHeight) return;
    // The track is the bar's height, which Create makes 16 shorter than the list.
    const float track = ListHeight - 16.0f;
    // For 20 rows the total is 960, so the thumb is 416 * 432 / 960 = 187.2 long, and at position
    // 0.5 it sits 114.4 below the top of its track.
    const float length = std::max(24.0f, track * ListHeight / total);
    // Elastic dragging can carry the position past either end, and the clamp keeps the thumb on
    // its track.
    const float position = std::clamp(scroller_->NormalizedScrollPosition(), 0.0f, 1.0f);
    scrollbarThumb_->Rect().sizeDelta.y = length;
    scrollbarThumb_->Rect().anchoredPosition = {0, -(track - length) * position};
}

void RegionSelector::Hide(std::function<void()> action, bool soon) {
    Util::PlayTweenAnimations(GetNode(), "Hide", std::move(action), soon);
}

void RegionSelector::RegionClicked(RegionSelectorItem& cell) {
    // A tap on the row already marked makes no sound and changes nothing.
    if (cell._regionData == nullptr || cell._regionData == currentRegionData()) return;
    core::SoundManager::Play("Se_Ui_CheckOn");
    // The form changes before the rows are repainted, so a row that scrolls in later gets the
    // right mark from GetCellView.
    form_->RegionClicked(cell._regionData->id);
    for (platform::ui::ListCell* visible : scroller_->ActiveCells())
        if (auto* item = dynamic_cast<RegionSelectorItem*>(visible)) item->SetMarked(false);
    cell.SetMarked(true);
}

int RegionSelector::GetNumberOfCells(platform::ui::RecyclingListView&) {
    return form_ ? static_cast<int>(form_->Regions().size()) : 0;
}

float RegionSelector::GetCellViewSize(platform::ui::RecyclingListView&, int) { return CellHeight; }

platform::ui::ListCell* RegionSelector::GetCellView(platform::ui::RecyclingListView& list, int dataIndex, int) {
    auto* cell = dynamic_cast<RegionSelectorItem*>(list.GetCellView(*template_));
    if (cell == nullptr) return nullptr;
    const core::RegionData& region = form_->Regions()[static_cast<size_t>(dataIndex)];
    cell->Fill(region, [this](RegionSelectorItem& tapped) { RegionClicked(tapped); });
    cell->SetMarked(&region == currentRegionData());
    return cell;
}

}  // namespace players
