/*
 * Runs the costume screen: a recycled row of costume cells below an opening framed by two
 * curtains. Create builds the nodes, the app fills in `host`, and Init then sizes the stage and
 * loads the icons; Show and Hide fade the whole screen, while CurtainOpen and CurtainClose move
 * the curtains separately. The row is drawn from currentCostumeDataList_, a copy made by Rebuild,
 * so a change to the player's costumes shows only after a rebuild and a reload. A tap goes from
 * the cell to ItemClicked and, after the cell's punch, to the host.
 */
#include "collection/CollectionCostumes.h"

#include <algorithm>

#include "collection/CollectionCostumeCurtain.h"
#include "collection/CollectionCostumeItem.h"
#include "collection/CostumeList.h"
#include "core/data/Catalogue.h"
#include "core/data/NewMarks.h"
#include "core/services/DeveloperSettings.h"
#include "core/services/SoundManager.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UtilAssets.h"
#include "core/ui/UtilScreen.h"
#include "platform/base/Log.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/UiBuilder.h"

using platform::Color;
using platform::scene::Node;
using platform::tween::AlphaKind;
using platform::tween::Ease;
using platform::tween::NodeTweens;
using platform::ui::Anchor;
using platform::ui::RecyclingListView;
using platform::ui::UiBuilder;

namespace collection {
namespace {

constexpr float StageTopHeight = 150;
// Rows of Costume/CurtainTop.png that are solid velvet from its top; the fringe below them lets
// the picture through.
constexpr float StageTopSolid = 96;
constexpr float StripeHeight = 28;

// With this setting on, the photo button does not wait for a costume to be on a face.
bool NoFaceTracking() { return core::DeveloperSettings::Instance().NoFaceTrackingActive(); }

}  // namespace

CollectionCostumes::CollectionCostumes() = default;
CollectionCostumes::~CollectionCostumes() = default;

// Only builds the tree and leaves it inactive. Sizes that depend on the canvas, the listeners and
// the data source wait for Init.
CollectionCostumes& CollectionCostumes::Create(Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("CollectionCostumes");
    root.Anchor(Anchor::Stretch).Size(0, 0).CanvasGroup();
    auto& screen = root.Node().AddComponent<CollectionCostumes>();

    UiBuilder bottom = root.Child("Bottom").Anchor(Anchor::Stretch).Size(0, 0);
    screen.bottom_ = &bottom.Node();
    // The panel runs past the screen's sides and bottom: the camera picture above it ends at
    // the row, and nothing of the game screen may show beside it.
    bottom.Child("Panel").Anchor(Anchor::Stretch).Inset(-16, -40, -16, 0).Image(core::UIStyle::PanelSprite);
    // The 150 units left free at the top are the strip for the two buttons, whose centres lie 75
    // below the panel's top edge.
    UiBuilder list = bottom.Child("List").Anchor(Anchor::Stretch).Inset(0, 30, 0, 150).Image(Color{1, 1, 1, 0}).Mask();
    screen.list_ = &list.Node().AddComponent<RecyclingListView>();
    screen.list_->direction = RecyclingListView::Direction::Horizontal;
    screen.list_->horizontal = true;
    screen.list_->vertical = false;
    screen.list_->paddingStart = screen.list_->paddingEnd = 12;
    UiBuilder cell = list.Adopt(CollectionCostumeItem::CreateTemplate(CellSize));
    // The template is only a pattern for the list to copy, so it stays hidden itself.
    cell.Active(false);
    screen.cellTemplate_ = cell.Get<CollectionCostumeItem>();
    screen.backButton_ = &core::UIButton::CreateIcon(bottom.Node(), "Back", "Photo/Back.png", {100, 100});
    screen.backButton_->GetNode().Rect().anchorMin = screen.backButton_->GetNode().Rect().anchorMax = {0, 1};
    screen.backButton_->GetNode().Rect().anchoredPosition = {80, -75};
    screen.photoButton_ = &core::UIButton::CreateIcon(bottom.Node(), "Photo", "Photo/Save.png", {120, 120});
    screen.photoButton_->GetNode().Rect().anchorMin = screen.photoButton_->GetNode().Rect().anchorMax = {1, 1};
    screen.photoButton_->GetNode().Rect().anchoredPosition = {-90, -75};
    UiBuilder(screen.photoButton_->GetNode()).CanvasGroup();

    // Added after the bottom part, so the curtains start out in front of the row and buttons;
    // inside the frame, the stage top and stripe stand in front of the curtains.
    UiBuilder frame = root.Child("CurtainFrame").Anchor(Anchor::Stretch).Size(0, 0);
    screen.curtainFrame_ = &frame.Node();
    screen.collectionCostumeCurtainL_ = &CollectionCostumeCurtain::Create(frame.Node(), "CurtainL", false);
    screen.collectionCostumeCurtainR_ = &CollectionCostumeCurtain::Create(frame.Node(), "CurtainR", true);
    frame.Child("CurtainTop")
        .Anchor(Anchor::Top)
        .Pivot(0.5f, 1.0f)
        .Size(720, StageTopHeight)
        .Image("Costume/CurtainTop.png")
        .NoRaycast()
        .Keep(screen.curtainTop_);
    frame.Child("CurtainStripe")
        .Anchor(Anchor::Top)
        .Pivot(0.5f, 1.0f)
        .Size(720, StripeHeight)
        .Image("Costume/Stripe.png")
        .NoRaycast()
        .Keep(screen.curtainStripe_);
    root.Node().SetActive(false);
    return screen;
}

// Not a point: x is the opening's upper edge and y its lower one. On a canvas 1280 high this gives
// 96 and 880.
platform::Vec2 CollectionCostumes::StageOpening() const { return {StageTopSolid, -bottom_->Rect().OffsetMax().y}; }

// Null when the host has no player function or no player at the moment, so callers have to check.
core::PlayerData* CollectionCostumes::Player() const { return host.player ? host.player() : nullptr; }

int32_t CollectionCostumes::CurrentCostumeId() const {
    const core::PlayerData* player = Player();
    return player ? player->costumeId : 0;
}

// A title list too short to hold the medal counts as not having it: entry 4 needs at least five
// entries.
bool CollectionCostumes::OffersPhoto(const core::PlayerData& player) {
    const bool medal = static_cast<size_t>(PhotoTitleId) < player.titleList.size() &&
                       player.titleList[size_t(PhotoTitleId)];
    return core::Catalogue::IsCompleteCritterCollection155(&player) && medal;
}

// Call once, after `host.catalogue` and the canvas size are set: the icons are loaded here, and a
// second run would add the listeners again and rescale the curtains. The host's functions are
// looked up at each tap, so those may be set later.
void CollectionCostumes::Init() {
    backButton_->AddListener([this] {
        if (host.hideCollectionCostumes) host.hideCollectionCostumes();
    });
    photoButton_->AddListener([this] {
        if (host.capturePhoto) host.capturePhoto();
    });
    const platform::Vec2 canvas = Util::canvasSizeDelta;
    // The row's area grows with the screen up to a point, in the authored half-size units.
    const float top = std::max(200.0f - canvas.y / LayoutScale, -500.0f) * LayoutScale;
    auto& area = bottom_->Rect();
    area.anchorMin = {0, 0};
    area.anchorMax = {1, 1};
    area.SetOffsetMin({0, 0});
    area.SetOffsetMax({0, top});
    // A canvas narrower than the design width still gets a stage top of 480.
    const float stageWidth = std::max(canvas.x, CollectionCostumeCurtain::DesignWidth);
    curtainTop_->Rect().sizeDelta.x = stageWidth;
    curtainStripe_->Rect().sizeDelta.x = stageWidth;
    // Puts the stripe from 126 to 154 below the top, over the last 24 units of the stage top and 4
    // beyond it.
    curtainStripe_->Rect().anchoredPosition.y = -StageTopHeight + 24;
    collectionCostumeCurtainL_->Init();
    collectionCostumeCurtainR_->Init();
    if (host.catalogue != nullptr) {
        const auto& costumes = host.catalogue->GetTables().costumeDataList;
        // One place per id from 0 to the number of costumes. With three costumes, an id of 4 is
        // skipped and its cell gets no icon, as does one whose icon fails to load.
        iconSprites_.assign(costumes.size() + 1, nullptr);
        for (const auto& costume : costumes) {
            if (costume.id < 0 || static_cast<size_t>(costume.id) >= iconSprites_.size()) continue;
            Util::SpriteResult icon = Util::GetCostumeIconSprite(costume.id);
            if (icon) iconSprites_[static_cast<size_t>(costume.id)] = *icon;
            else platform::Log::Warning("costume screen: " + icon.error());
        }
    }
    list_->SetDataSource(this);
    // Leaves alpha at 0, so that the first Show fades in from nothing.
    Hide({}, true);
}

// Replaces the list the cells are indexed by, so ReloadData must follow. Without a catalogue or a
// player the row is empty.
void CollectionCostumes::Rebuild() {
    const core::PlayerData* player = Player();
    currentCostumeDataList_ = host.catalogue != nullptr && player != nullptr
                                  ? CostumeList::Listed(host.catalogue->GetTables().costumeDataList, *player)
                                  : std::vector<core::CostumeData>{};
}

// The index is a place in the current list, so Rebuild has to come first.
void CollectionCostumes::JumpTo(int32_t costumeId) {
    list_->JumpToDataIndex(CostumeList::JumpIndex(currentCostumeDataList_, costumeId));
}

void CollectionCostumes::Show(std::function<void()> callback, bool atOnce) {
    backButton_->Reset();
    photoButton_->Reset();
    Rebuild();
    GetNode().SetActive(true);
    list_->ReloadData();
    // Clamped keeps the row within its ends during the jump and the fade; `done` gives the elastic
    // movement back.
    list_->movementType = platform::ui::ScrollView::MovementType::Clamped;
    JumpTo(CurrentCostumeId());
    // A Hide still fading would otherwise switch the screen off after this Show.
    fade_.Kill();
    auto done = [this, callback = std::move(callback)] {
        list_->movementType = platform::ui::ScrollView::MovementType::Elastic;
        if (callback) callback();
    };
    auto* group = GetNode().GetComponent<platform::ui::CanvasGroup>();
    if (atOnce) {
        group->alpha = 1;
        done();
        return;
    }
    // Starts from the present alpha, so a Show that interrupts a Hide carries on without a jump.
    fade_ = NodeTweens::DOFade(GetNode(), 1, 0.5f, AlphaKind::CanvasGroup)
                .SetEase(Ease::OutQuad)
                .SetUpdate(true)
                .OnComplete(std::move(done));
}

void CollectionCostumes::Hide(std::function<void()> callback, bool atOnce) {
    fade_.Kill();
    // The node goes inactive before the callback runs, so the callback already finds the screen
    // hidden.
    auto done = [this, callback = std::move(callback)] {
        GetNode().SetActive(false);
        if (callback) callback();
    };
    if (atOnce) {
        GetNode().GetComponent<platform::ui::CanvasGroup>()->alpha = 0;
        done();
        return;
    }
    fade_ = NodeTweens::DOFade(GetNode(), 0, 0.2f, AlphaKind::CanvasGroup)
                .SetEase(Ease::InQuad)
                .SetUpdate(true)
                .OnComplete(std::move(done));
}

// Scrolls to the costume given, not to the one worn; the highlight stays with the worn one.
void CollectionCostumes::Refresh(const core::CostumeData& costume) {
    Rebuild();
    list_->ReloadData();
    JumpTo(costume.id);
}

int CollectionCostumes::GetNumberOfCells(RecyclingListView&) {
    return static_cast<int>(currentCostumeDataList_.size());
}

float CollectionCostumes::GetCellViewSize(RecyclingListView&, int) { return CellSize; }

platform::ui::ListCell* CollectionCostumes::GetCellView(RecyclingListView& list, int dataIndex, int) {
    // The list hands out copies of cellTemplate_, which is what makes the cast hold. A copy may
    // still show another costume, so everything on it is set again below.
    auto* cell = static_cast<CollectionCostumeItem*>(list.GetCellView(*cellTemplate_));
    if (cell == nullptr || dataIndex < 0 || static_cast<size_t>(dataIndex) >= currentCostumeDataList_.size())
        return cell;
    const core::CostumeData& costume = currentCostumeDataList_[static_cast<size_t>(dataIndex)];
    const core::PlayerData* player = Player();
    const bool owned = player != nullptr && CostumeList::IsOwned(*player, costume.id);
    const platform::render::SpriteRef icon = costume.id >= 0 && static_cast<size_t>(costume.id) < iconSprites_.size()
                                                 ? iconSprites_[static_cast<size_t>(costume.id)]
                                                 : nullptr;
    cell->SetData(costume, icon, owned, [this](CollectionCostumeItem& item) { ItemClicked(item); });
    // Has to follow SetData, which sets the icon state that Select checks. With no duration there
    // is no punch, so scrolling does not animate the cells.
    cell->Select(costume.id == CurrentCostumeId());
    cell->SetNew(player != nullptr && host.marks != nullptr && host.marks->IsNewCostumeId(player->index, costume.id));
    return cell;
}

// Searches only the cells the list has active, so a costume scrolled out of view gives null even
// though it is in the row.
CollectionCostumeItem* CollectionCostumes::CellOf(int32_t costumeId) const {
    for (auto* cell : list_->ActiveCells()) {
        auto* item = static_cast<CollectionCostumeItem*>(cell);
        if (item->GetCostumeData() != nullptr && item->GetCostumeData()->id == costumeId) return item;
    }
    return nullptr;
}

void CollectionCostumes::ItemClicked(CollectionCostumeItem& item) {
    const core::CostumeData* chosen = item.GetCostumeData();
    core::PlayerData* player = Player();
    // A tap on the costume already worn ends here, without sound, punch or host call.
    if (chosen == nullptr || player == nullptr || chosen->id == player->costumeId) return;
    // Copied because the change is made only after the punch, and by then the cell may have been
    // filled with another costume.
    const core::CostumeData costume = *chosen;
    item.SetNew(false);
    if (host.marks != nullptr) host.marks->RemoveNewCostumeId(player->index, costume.id);
    core::SoundManager::Play("Se_Ui_CheckOn");
    // Only active cells need clearing; the others get their highlight in GetCellView when they
    // come into view.
    for (auto* cell : list_->ActiveCells()) {
        auto* other = static_cast<CollectionCostumeItem*>(cell);
        if (other == &item) continue;
        other->Select(false);
    }
    // The highlight and punch start at once, but the host changes the costume 0.2 seconds later.
    // Until then CurrentCostumeId still gives the old one.
    item.Select(
        true,
        [this, costume] {
            if (host.changeCostume) host.changeCostume(costume);
        },
        0.2f);
}

// Lets the photo button follow the costume overlay. It does nothing while the button is not
// offered, and when the host reports no overlay the button keeps its last state.
void CollectionCostumes::Update() {
    if (NoFaceTracking() || !host.costumeVisible || !photoButton_->GetNode().ActiveSelf()) return;
    const std::optional<bool> visible = host.costumeVisible();
    if (visible) photoButton_->SetActive(*visible);
}

void CollectionCostumes::CurtainOpen(std::function<void()> callback, bool) {
    core::SoundManager::Play("Se_Ui_Curtain_Open");
    collectionCostumeCurtainL_->Open({}, 0.5f);
    // Both curtains take the same time, so one callback is enough. What follows waits for the
    // right one to be fully open, 0.7 seconds after the call.
    collectionCostumeCurtainR_->Open(
        [this, callback = std::move(callback)] {
            // Open, the stage decorations stand behind the row and the buttons; closing, the
            // curtains come down over everything.
            curtainFrame_->SetAsFirstSibling();
            const core::PlayerData* player = Player();
            const bool offered = player != nullptr && OffersPhoto(*player);
            // The node's active flag says whether the photo is offered at all, and Update relies
            // on it. The button's own state is separate: with face tracking it starts off and
            // waits for Update to turn it on.
            photoButton_->GetNode().SetActive(offered);
            photoButton_->SetActive(NoFaceTracking());
            if (offered) photoButton_->Show({}, 0.3f);
            backButton_->Show(callback, 0.3f);
        },
        0.5f);
}

void CollectionCostumes::CurtainClose(std::function<void()> callback, float duration) {
    // A duration of 0 closes at once and silently.
    if (duration > 0) core::SoundManager::Play("Se_Ui_Curtain_Close");
    curtainFrame_->SetAsLastSibling();
    backButton_->Hide({}, duration);
    photoButton_->Hide({}, duration);
    collectionCostumeCurtainL_->Close({}, duration);
    // The right curtain alone carries the callback. With a duration it comes 0.7 seconds after the
    // call, otherwise before this returns.
    collectionCostumeCurtainR_->Close(std::move(callback), duration);
}

}  // namespace collection
