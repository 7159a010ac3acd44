/*
 * Shows the sticker picker: a dialog with one page of reusable cells, page dots, arrows and a
 * close button. `picker_` decides which page is shown, what each cell holds and whether a tap
 * chooses something, and the classes here turn its answers into nodes and tweens. `host` has to be
 * filled in before Init, which builds `picker_` from its catalogue. To open, the lists are reset,
 * Show fills the page and ShowHint brings in the buttons. A choice or the close button ends in
 * `host.close`, and Hide slides the dialog out.
 */
#include "collection/PhotoEditorStamps.h"

#include "collection/Stamp.h"
#include "core/data/Catalogue.h"
#include "core/data/NewMarks.h"
#include "core/data/PlayerData.h"
#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/FingerHint.h"
#include "core/ui/SwipeManager.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UtilScreen.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiBuilder.h"

using platform::Color;
using platform::Vec2;
using platform::scene::Node;
using platform::tween::Ease;
using platform::tween::NodeTweens;
using platform::tween::Tweens;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace collection {
namespace {

constexpr int Columns = 5;
constexpr float Spacing = 10;
const Color CurrentDot = Color::FromRgba255(250, 90, 90);
// Seal pages and creature pages have backgrounds of their own.
const std::array<Color, 2> Backgrounds{Color::FromRgba255(255, 240, 205), Color::FromRgba255(214, 238, 250)};

core::UIButton& IconButton(UiBuilder parent, std::string name, std::string_view icon, float size) {
    UiBuilder button = parent.Child(std::move(name));
    button.Size(size, size).Image(icon).Button();
    return button.Node().AddComponent<core::UIButton>();
}

}  // namespace

// ---- cell ----

PhotoEditorStampItem& PhotoEditorStampItem::Create(Node& parent, int32_t index) {
    // The order of creation is the drawing order: highlight, sticker, button, lock disc, new mark.
    // Sizes that depend on the cell wait for Init.
    UiBuilder cell = UiBuilder(parent).Child("Item" + std::to_string(index));
    auto& item = cell.Node().AddComponent<PhotoEditorStampItem>();
    item.index_ = index;
    item.selected_ = &cell.Child("Selected")
                          .Image(core::UIStyle::PanelSprite, core::UIStyle::ButtonColor(core::UIStyle::ColorIndexSub))
                          .NoRaycast()
                          .Active(false)
                          .Node();
    item.stamp_ = &Stamp::Create(cell.Node(), "Stamp");
    // Both the sticker's event trigger and its image's raycast are off, so a press is left to the
    // button.
    item.stamp_->SetEventTriggerEnabled(false);
    item.stamp_->MainImage().raycastTarget = false;
    // The cell's own button takes the tap, over the sticker.
    UiBuilder button = cell.Child("Button");
    // Zero alpha draws nothing, yet the image gives the button an area that can be hit.
    button.Image(Color(1, 1, 1, 0)).Button();
    item.button_ = &button.Node().AddComponent<core::UIButton>();
    item.button_->clickAnimation = false;
    // A locked sticker: a grey disc with the costume row's lock on it.
    UiBuilder locked = cell.Child("Locked")
                           .Anchor(Anchor::Stretch)
                           .Size(-16, -16)
                           .Image(core::UIStyle::CircleSprite, Color::FromRgba255(190, 196, 206))
                           .NoRaycast()
                           .Active(false);
    locked.Child("Lock")
        .Anchor(Anchor::Stretch)
        .Inset(18, 18, 18, 18)
        .Image("Costume/Lock.png")
        .PreserveAspect()
        .NoRaycast();
    item.deactive_ = &locked.Node();
    item.newIcon_ =
        &cell.Child("New")
             .Size(22, 22)
             .Image(core::UIStyle::CircleSprite, core::UIStyle::ButtonColor(core::UIStyle::ColorIndexCaution))
             .NoRaycast()
             .Active(false)
             .Node();
    return item;
}

void PhotoEditorStampItem::Init(ClickCallback callback, float cellWidth, float cellHeight) {
    // ResetPosition works from this size, so Init has to run before the first Reset of a cell.
    cellSize_ = {cellWidth, cellHeight};
    GetNode().Rect().sizeDelta = cellSize_;
    // The sticker is drawn above the highlight, below the button.
    stamp_->GetNode().SetSiblingIndex(1);
    button_->AddListener([this, callback = std::move(callback)] {
        if (callback) callback(*this);
    });
    // The highlight reaches past the cell: 100 wide becomes 120, which is 10 more on either side.
    selected_->Rect().sizeDelta = {cellWidth * 1.2f, cellHeight * 1.2f};
    // The mark is 22 wide and its centre lies 10 in from the cell's corner, so it sticks out by 1.
    newIcon_->Rect().anchoredPosition = {cellWidth / 2 - 10, cellHeight / 2 - 10};
}

void PhotoEditorStampItem::ResetPosition(Vec2 stampSize, float offsetX) {
    // The sticker stands on the cell's floor.
    const float y = (stampSize.y - cellSize_.y) / 2;
    // In a cell 100 high a sticker 60 high gets y = -20, so its lower edge lies at -50, the same
    // as the cell's. The button takes the same place and size, which makes the tap area match the
    // picture instead of the cell.
    stamp_->SetAnchoredPosition({offsetX, y});
    auto& rect = button_->GetNode().Rect();
    rect.anchoredPosition = {offsetX, y};
    rect.sizeDelta = stampSize;
}

// Cells are reused from page to page, so this also undoes what a locked seal left behind: the
// hidden sticker, the grey disc and the disabled button.
void PhotoEditorStampItem::Reset(const core::CritterData& critter) {
    stamp_->Reset(critter);
    stamp_->GetNode().SetActive(true);
    deactive_->SetActive(false);
    button_->GetNode().SetActive(true);
    button_->SetInteractable(true);
    const Vec2 size = stamp_->UpdateSize(StampBaseSize * LayoutScale);
    // `adjustX` counts in 120ths of the base drawing size: a value of 12 shifts the sticker
    // sideways by a tenth of that size.
    ResetPosition(size, static_cast<float>(critter.adjustX) * StampBaseSize * LayoutScale / 120.0f);
}

// A seal not owned yet shows only the disc. Its button is inactive as well, so a tap on it does
// not reach ItemClicked.
void PhotoEditorStampItem::Reset(const core::StampData& stamp, bool owned) {
    stamp_->Reset(stamp);
    stamp_->GetNode().SetActive(owned);
    deactive_->SetActive(!owned);
    button_->GetNode().SetActive(owned);
    button_->SetInteractable(owned);
    ResetPosition(stamp_->UpdateSize(StampBaseSize * LayoutScale), 0);
}

void PhotoEditorStampItem::Select(bool selected) { selected_->SetActive(selected); }
// The new and locked states are kept nowhere but in the nodes' own active flags. ActiveSelf
// ignores the parents, so the answers hold while the picker is hidden.
bool PhotoEditorStampItem::IsNew() const { return newIcon_->ActiveSelf(); }
void PhotoEditorStampItem::SetNew(bool isNew) { newIcon_->SetActive(isNew); }
bool PhotoEditorStampItem::IsLocked() const { return deactive_->ActiveSelf(); }
void PhotoEditorStampItem::ReleaseAssets() { stamp_->ReleaseAssets(); }

// ---- picker ----

PhotoEditorStamps& PhotoEditorStamps::Create(Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("PhotoEditorStamps");
    root.Anchor(Anchor::Stretch).Size(0, 0);
    auto& picker = root.Node().AddComponent<PhotoEditorStamps>();
    UiBuilder dialog = root.Child("Dialog");
    dialog.Size(DialogWidth, DialogHeight).Image(core::UIStyle::PanelSprite);
    picker.dialog_ = &dialog.Node();
    // The lambdas keep a reference to the picker, which sits on the root above this dialog.
    dialog.Node().AddComponent<core::SwipeManager>().Init([&picker] { picker.ScrollLeft(); },
                                                          [&picker] { picker.ScrollRight(); });
    // The mask cuts off cells and background as they slide out during a page turn.
    UiBuilder clip = dialog.Child("Clip");
    clip.Anchor(Anchor::Stretch).Size(-24, -24).Image(Color::White()).Mask();
    picker.background_ = &clip.Child("Background")
                              .Anchor(Anchor::Stretch)
                              .Size(0, 0)
                              .Image(Backgrounds[0])
                              .NoRaycast()
                              .Made<platform::ui::Image>();
    // Five cells have four gaps between them, hence one spacing fewer than columns.
    const float gridWidth = CellSize * Columns + Spacing * (Columns - 1);
    UiBuilder content = clip.Child("Content");
    content.Pos(0, 10)
        .Size(gridWidth, CellSize * 4 + Spacing * 3)
        .Grid({CellSize, CellSize}, {Spacing, Spacing}, Columns);
    picker.content_ = &content.Node();
    // The cells are made once; turning a page refills them instead of building new ones.
    for (int32_t i = 0; i < MaxItemOfPage; ++i)
        picker.items_[static_cast<size_t>(i)] = &PhotoEditorStampItem::Create(content.Node(), i);
    UiBuilder dots = dialog.Child("Dots");
    dots.Anchor(Anchor::Bottom).Pos(0, 26).Size(400, 20).HorizontalLayout(10);
    picker.dots_ = &dots.Node();
    // Each icon button sits in an empty holder fixed to the dialog's edge. The holder carries the
    // offset, so the button's own position starts at 0 and the arrow tweens can move it by plain
    // small values.
    picker.closeButton_ = &IconButton(dialog.Child("CloseHolder").Anchor(Anchor::TopRight).Pos(-6, -6).Size(0, 0),
                                      "Close", "Photo/Close.png", 84);
    picker.buttonL_ = &IconButton(dialog.Child("LHolder").Anchor(Anchor::Left).Pos(-6, 0).Size(0, 0), "ButtonL",
                                  "Photo/Arrow.png", 72);
    // Both arrows use one picture; the left one is turned half round.
    picker.buttonL_->GetNode().Rect().localRotationZ = 180;
    picker.buttonR_ = &IconButton(dialog.Child("RHolder").Anchor(Anchor::Right).Pos(6, 0).Size(0, 0), "ButtonR",
                                  "Photo/Arrow.png", 72);
    UiBuilder hint = dialog.Child("FingerHint");
    hint.Anchor(Anchor::Top)
        .Pos(0, 40)
        .Size(440, 72)
        .Image(core::UIStyle::PanelSprite, core::UIStyle::ButtonColor(core::UIStyle::ColorIndexSub))
        .NoRaycast();
    picker.fingerHint_ = &hint.Node().AddComponent<core::FingerHint>();
    picker.fingerHint_->label = &core::UIStyle::Text(hint.Child("Label").Anchor(Anchor::Stretch).Size(-30, 0), "", 32,
                                                     core::UIStyle::ButtonColor(core::UIStyle::ColorIndexWhite))
                                     .NoRaycast()
                                     .Made<platform::ui::Label>();
    return picker;
}

void PhotoEditorStamps::Init() {
    for (auto* item : items_) item->Init([this](PhotoEditorStampItem& cell) { ItemClicked(cell); }, CellSize, CellSize);
    closeButton_->AddListener([this] {
        // Null tells the host that the picker closes without a new choice.
        if (host.close) host.close(nullptr);
    });
    buttonL_->AddListener([this] { ScrollLeft(); });
    buttonR_->AddListener([this] { ScrollRight(); });
    // The arrows nudge outwards and back, paused until the picker shows them.
    arrowSequence_ = Tweens::CreateSequence();
    // Join starts the right arrow's move together with the left one's, and the Yoyo loop brings
    // both back.
    arrowSequence_.Append(NodeTweens::DOAnchorPosX(buttonL_->GetNode(), -5, 0.2f).SetEase(Ease::InQuad))
        .Join(NodeTweens::DOAnchorPosX(buttonR_->GetNode(), 5, 0.2f).SetEase(Ease::InQuad));
    arrowSequence_.SetLoops(-1, platform::tween::LoopType::Yoyo);
    arrowSequence_.Pause();
    // The catalogue is read only here. Without it `picker_` stays empty, and the methods that need
    // it do nothing.
    if (host.catalogue) {
        const auto& tables = host.catalogue->GetTables();
        picker_.emplace(tables.critterDataList, tables.stampDataList);
    }
    fingerHint_->Init();
    ResetLocalize();
    // Starts with the dialog below the screen, where the first opening expects it.
    Hide({}, true);
}

void PhotoEditorStamps::Reset() {
    // A host without the `collection2Unlocked` function counts as locked.
    if (picker_) picker_->Reset(host.collection2Unlocked && host.collection2Unlocked());
}

void PhotoEditorStamps::ResetStampList() {
    core::PlayerData* player = host.player ? host.player() : nullptr;
    if (!picker_ || player == nullptr) return;
    picker_->ResetStampList(*player, host.collection2Unlocked && host.collection2Unlocked());
    const int32_t dotCount = picker_->DotCount();
    dots_->SetActive(dotCount > 0);
    // Dots are only added, never destroyed. After a longer list the surplus ones are switched off
    // below, ready for later use.
    while (static_cast<int32_t>(dotList_.size()) < dotCount) {
        UiBuilder dot = UiBuilder(*dots_).Child("Dot" + std::to_string(dotList_.size()));
        dot.Size(8, 8).Image(core::UIStyle::CircleSprite).NoRaycast();
        dotList_.push_back(dot.Get<platform::ui::Image>());
    }
    for (size_t i = 0; i < dotList_.size(); ++i) dotList_[i]->GetNode().SetActive(static_cast<int32_t>(i) < dotCount);
    // The row is as wide as its dots, so it stays centred.
    dots_->Rect().sizeDelta.x = static_cast<float>(dotCount) * 22.0f;
}

void PhotoEditorStamps::ResetLocalize() { fingerHint_->SetLabel(Util::GetLocalizeText("Decoration", "SealChoice")); }

int32_t PhotoEditorStamps::ActiveDotCount() const {
    int32_t n = 0;
    for (auto* dot : dotList_) n += dot->GetNode().ActiveSelf() ? 1 : 0;
    return dots_->ActiveSelf() ? n : 0;
}

// Brings all cells in line with the page `picker_` is on. Without a picker or a player the old
// contents stay.
void PhotoEditorStamps::ResetPage() {
    core::PlayerData* player = host.player ? host.player() : nullptr;
    if (!picker_ || player == nullptr) return;
    const auto cells = picker_->Cells(*player);
    const int slot = player->index;
    for (int32_t i = 0; i < MaxItemOfPage; ++i) {
        PhotoEditorStampItem& item = Item(i);
        const PickerCell& cell = cells[static_cast<size_t>(i)];
        // An empty cell is only hidden; it keeps its last sticker until a later page fills it.
        item.GetNode().SetActive(cell.kind != PickerCell::Kind::EMPTY);
        if (cell.kind == PickerCell::Kind::SEAL) {
            item.Reset(*cell.stamp, cell.owned);
            // New marks are looked up by the player's index as well as the sticker's id. Without
            // `host.marks` nothing is shown as new.
            item.SetNew(host.marks && host.marks->IsNewStampId(slot, cell.stamp->id));
        } else if (cell.kind == PickerCell::Kind::CRITTER) {
            item.Reset(*cell.critter);
            item.SetNew(host.marks && host.marks->IsNewCritterStampId(slot, cell.critter->id));
        }
        item.Select(cell.selected);
    }
    background_->color = Backgrounds[picker_->IsSealPage() ? 0 : 1];
}

void PhotoEditorStamps::UpdateDots(float duration) {
    if (!picker_) return;
    for (size_t i = 0; i < dotList_.size(); ++i) {
        platform::ui::Image& dot = *dotList_[i];
        const bool current = picker_->IsCurrentDot(static_cast<int32_t>(i));
        const Vec2 size = current ? Vec2{12, 12} : Vec2{8, 8};
        const Color color = current ? CurrentDot : Color::White();
        // Show passes 0, since nothing should move before the picker is visible; a page turn
        // passes a time to blend the old dot into the new.
        if (duration > 0) {
            NodeTweens::DOSizeDelta(dot.GetNode(), size, duration);
            // `dot` refers to the image component itself, not to the loop's variable, so the tween
            // may go on using it after this method returns.
            Tweens::To<Color>([&dot] { return dot.color; }, [&dot](const Color& c) { dot.color = c; }, color, duration)
                .SetTarget(dot.GetNode());
        } else {
            dot.GetNode().Rect().sizeDelta = size;
            dot.color = color;
        }
    }
}

// Page and dots are set before the node becomes active, so the former page does not flash up. The
// dialog is not moved here: it is returned so that the caller can bring it in from below the
// screen.
Node& PhotoEditorStamps::Show() {
    ResetPage();
    UpdateDots(0);
    GetNode().SetActive(true);
    return *dialog_;
}

void PhotoEditorStamps::ShowHint(std::function<void()> callback) {
    // The arrows' nudging starts only if there is a page to turn to; otherwise the sequence stays
    // paused.
    if (picker_ && picker_->ShowsArrows()) {
        buttonL_->Show();
        buttonR_->Show();
        arrowSequence_.Play();
    }
    fingerHint_->Show(0.3f);
    closeButton_->Show(std::move(callback));
}

void PhotoEditorStamps::Hide(std::function<void()> callback, bool atOnce) {
    fingerHint_->Hide({}, atOnce);
    // Half the canvas plus half the dialog puts the dialog's upper edge on the screen's lower
    // edge, and 35 more clears it. With a canvas 1280 high and a dialog 800 high the centre goes
    // to -1075 and the upper edge to -675, below the screen's edge at -640.
    const float target = -(Util::canvasSizeDelta.y + DialogHeight) / 2 - 35;
    // The immediate path only puts things in place: it does not run the callback and leaves the
    // node's active state alone.
    if (atOnce) {
        closeButton_->Reset();
        buttonL_->Reset();
        buttonR_->Reset();
        dialog_->Rect().anchoredPosition = {0, target};
        return;
    }
    closeButton_->Hide({}, 0.2f);
    buttonL_->Hide({}, 0.2f);
    buttonR_->Hide({}, 0.2f);
    // The arrows rest and the node is off before the callback runs, so a callback that opens the
    // picker again is not undone.
    NodeTweens::DOAnchorPos(*dialog_, {0, target}, 0.2f).OnComplete([this, callback = std::move(callback)] {
        arrowSequence_.Pause();
        GetNode().SetActive(false);
        if (callback) callback();
    });
}

void PhotoEditorStamps::ReleaseAssets() {
    // Goes through all cells, also those the current page leaves empty, as ResetPage hides them
    // without clearing them.
    for (auto* item : items_) item->ReleaseAssets();
}

void PhotoEditorStamps::ScrollLeft() {
    if (!picker_) return;
    // No turn means there is nowhere to go, and then neither sound nor movement follows. Swipes
    // and arrow buttons both come through here.
    if (const auto turn = picker_->ScrollLeft()) Scroll(*turn);
}

void PhotoEditorStamps::ScrollRight() {
    if (!picker_) return;
    if (const auto turn = picker_->ScrollRight()) Scroll(*turn);
}

// Plays a turn in three parts of 0.2 s: the old page slides out, the cells are refilled and given
// a pause out of view, and the new page slides in from the other side. With direction 1 the
// content runs from 0 to -width, jumps to +width and returns to 0.
void PhotoEditorStamps::Scroll(const PickerTurn& turn) {
    // The former turn has to end before the next line disables the picker, or its closing
    // SetEnabled(true) could take effect during this one.
    scrollSequence_.Kill(true);
    SetEnabled(false);
    core::SoundManager::Play("Se_Ui_CheckOn");
    const float d = static_cast<float>(turn.direction);
    const float width = DialogWidth;
    Node& background = background_->GetNode();
    scrollSequence_ = Tweens::CreateSequence();
    scrollSequence_.Append(NodeTweens::DOAnchorPosX(*content_, -width * d, 0.2f).SetEase(Ease::InQuad));
    // If the background does not change, it stands still and only the cells slide across it.
    if (turn.backgroundMoves)
        scrollSequence_.Join(NodeTweens::DOAnchorPosX(background, -width * d, 0.2f).SetEase(Ease::InQuad));
    scrollSequence_.AppendCallback([this] { ResetPage(); })
        .AppendInterval(0.2f)
        .AppendCallback([this, &background, width, d, moves = turn.backgroundMoves] {
            // The jump to the far side happens while the content is out of the clip, so it is not
            // seen. The dots change at this moment, together with the page sliding in.
            content_->Rect().anchoredPosition.x = width * d;
            if (moves) background.Rect().anchoredPosition.x = width * d;
            UpdateDots(0.2f);
        })
        .Append(NodeTweens::DOAnchorPosX(*content_, 0, 0.2f).SetEase(Ease::OutQuad));
    if (turn.backgroundMoves)
        scrollSequence_.Join(NodeTweens::DOAnchorPosX(background, 0, 0.2f).SetEase(Ease::OutQuad));
    // Last in the sequence, so the picker stays disabled until the new page has come to rest.
    scrollSequence_.AppendCallback([this] { SetEnabled(true); });
    scrollSequence_.SetTarget(GetNode());
}

void PhotoEditorStamps::ItemClicked(PhotoEditorStampItem& item) {
    core::PlayerData* player = host.player ? host.player() : nullptr;
    if (!picker_ || player == nullptr || host.marks == nullptr) return;
    // Has to be read before `picker_->ItemClicked`, which may move the selection to the current
    // page.
    const bool samePage = picker_->selectedPage() == picker_->page();
    const auto chosen = picker_->ItemClicked(item.Index(), *player, *host.marks, player->index);
    // Without a choice the picker stays open and no cell changes.
    if (!chosen) return;
    // Only the page holding the old selection shows a highlight, so there is nothing to clear on
    // another page.
    if (samePage)
        for (auto* cell : items_) cell->Select(false);
    item.Select(true);
    item.SetNew(false);
    // The sticker passed on belongs to the cell and is filled anew when the page changes, so the
    // host should take what it needs from it during this call.
    if (host.close) host.close(&item.GetStamp());
}

}  // namespace collection
