/*
 * Lets the player choose a partner creature from a panel with arrows, swipes and an OK button.
 * Create builds the nodes, Init connects the input and must run before Show, and Show fills the
 * candidate list and picks the starting index. That index is the shared state: scrolling changes
 * it, and ResetCritter then dresses the one reused creature for the row it points to. A creature
 * already taken by a save slot appears as a silhouette and cannot be confirmed. The outcome goes
 * to the host as true for OK or false for back.
 */
#include "players/CritterSelector.h"

#include <algorithm>

#include "core/data/Catalogue.h"
#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/SwipeManager.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIHeading.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UtilAssets.h"
#include "core/ui/UtilScreen.h"
#include "game/Critter.h"
#include "game/ScreenCritterHost.h"
#include "platform/base/Log.h"
#include "platform/base/WhenAll.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiBuilder.h"
#include "players/PlayerStepParts.h"

using platform::Color;
using platform::scene::Node;
using platform::tween::AlphaKind;
using platform::tween::Ease;
using platform::tween::NodeTweens;
using platform::tween::Tweens;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace players {
namespace {

constexpr float ShowDuration = PlayerStepParts::ShowDuration;
// One scroll step lasts 0.5 seconds: 0.2 fading out, 0.1 empty and 0.2 fading in.
constexpr float ScrollFadeDuration = 0.2f;
constexpr float ScrollPause = 0.1f;
constexpr float ArrowBounceDuration = 0.2f;
constexpr float SelectorWidth = 640.0f;
constexpr float SelectorHeight = 760.0f;
constexpr float ArrowX = 56.0f;
constexpr float ArrowY = 90.0f;

// Both arrows share one picture, turned by 180 degrees for the right side, and sit at mirrored
// offsets from their edges.
core::UIButton& ArrowButton(UiBuilder& parent, std::string name, bool left) {
    UiBuilder button =
        parent.Adopt(core::UIButton::Create(std::move(name), "", core::UIStyle::ColorIndexNormal, {96, 96}));
    button.Anchor(left ? Anchor::Left : Anchor::Right).Pos(left ? ArrowX : -ArrowX, ArrowY);
    button.Child("Arrow")
        .Anchor(Anchor::Stretch)
        .Inset(16, 16, 16, 16)
        .Rotation(left ? 0.0f : 180.0f)
        .Image("Home/Back.png")
        .PreserveAspect()
        .NoRaycast();
    return *button.Get<core::UIButton>();
}

}  // namespace

// Defined here, where game/ScreenCritterHost.h is included, so that critterHost is destroyed with
// its full type known.
CritterSelector::~CritterSelector() = default;

CritterSelector& CritterSelector::Create(Node& parent) {
    PlayerStepParts::Frame frame = PlayerStepParts::Build(parent, "CritterSelector");
    UiBuilder& root = frame.root;
    CritterSelector& screen = root.Node().AddComponent<CritterSelector>();
    screen.uiNote = frame.heading;
    screen.okButton = frame.ok;
    screen.backButton = frame.back;

    // The panel with the creature; a swipe anywhere on it changes the candidate.
    UiBuilder panel = root.Child("Selector")
                          .Pos(0, 60)
                          .Size(SelectorWidth, SelectorHeight)
                          .Image(core::UIStyle::PanelSprite, Color{1, 1, 1, 0.92f});
    screen.selector = &panel.Node();
    screen.swipe = &panel.Node().AddComponent<core::SwipeManager>();
    // The box carries the creature's scale, and its canvas group lets Scroll fade and slide the
    // creature as a unit, independently of the creature's own wandering inside it.
    UiBuilder box = panel.Child("CritterBox").Pos(0, -60).Size(0, 0).Scale(CritterScale).CanvasGroup();
    screen.critterBox = &box.Node();
    screen.critterBoxGroup = box.Get<platform::ui::CanvasGroup>();
    core::UIStyle::Text(panel.Child("Name").Anchor(Anchor::Bottom).Pos(0, 150).Size(SelectorWidth - 60, 80), "", 40.0f)
        .NoRaycast()
        .Keep(screen.nameLabel);
    UiBuilder unable =
        panel.Child("Unable").Anchor(Anchor::Bottom).Pos(0, 50).Size(SelectorWidth - 60, 90).CanvasGroup();
    screen.unableGroup = unable.Get<platform::ui::CanvasGroup>();
    core::UIStyle::Text(unable, "", 30.0f, core::UIStyle::ButtonColor(core::UIStyle::ColorIndexCaution))
        .NoRaycast()
        .Keep(screen.unableLabel);
    screen.unableLabel->SetWordWrap(true);
    screen.buttonL = &ArrowButton(panel, "Left", true);
    screen.buttonR = &ArrowButton(panel, "Right", false);
    // The buttons stay above the panel.
    screen.okButton->GetNode().SetAsLastSibling();
    screen.backButton->GetNode().SetAsLastSibling();
    return screen;
}

void CritterSelector::Init() {
    // The host callbacks are looked up at each press and not here, so an unset one simply makes
    // the button do nothing.
    okButton->AddListener([this] {
        if (host.hideCritterSelector) host.hideCritterSelector(true);
    });
    backButton->AddListener([this] {
        if (host.hideCritterSelector) host.hideCritterSelector(false);
    });
    buttonL->AddListener([this] { ScrollLeft(); });
    buttonR->AddListener([this] { ScrollRight(); });
    swipe->Init([this] { ScrollLeft(); }, [this] { ScrollRight(); });

    Node& left = buttonL->GetNode();
    Node& right = buttonR->GetNode();
    arrowSequence.Kill();
    arrowSequence = Tweens::CreateSequence();
    // Both arrows move outwards together and return through the yoyo loop, without end. The
    // targets are taken from the current positions, so the arrows must be at rest when this runs.
    // The sequence stays paused until Show has finished its entrance, and Hide pauses it again.
    arrowSequence
        .Append(NodeTweens::DOAnchorPosX(left, left.Rect().anchoredPosition.x - ArrowBounce, ArrowBounceDuration)
                    .SetEase(Ease::InQuad))
        .Join(NodeTweens::DOAnchorPosX(right, right.Rect().anchoredPosition.x + ArrowBounce, ArrowBounceDuration)
                  .SetEase(Ease::InQuad));
    arrowSequence.SetLoops(-1, platform::tween::LoopType::Yoyo).SetTarget(left);
    arrowSequence.Pause();

    if (!critterHost) critterHost = std::make_unique<game::ScreenCritterHost>();
    ResetLocalize();
    Hide({}, true);
}

void CritterSelector::ResetLocalize() {
    uiNote->SetLabel(Util::GetLocalizeText("SaveData", "SaveData_Create_01"));
    okButton->SetLabel(Util::GetLocalizeText("SaveData", "SaveData_Create_03"));
    Util::SetText(*unableLabel, Util::GetLocalizeText("SaveData", "SaveData_Create_15"));
    // There is no row until Show has filled the list, so the call from Init leaves the name alone.
    if (const core::CritterData* row = GetCritterData())
        Util::SetText(*nameLabel, Util::GetReplaceText(Util::GetLocalizeText("SaveData", "SaveData_Create_02"),
                                                       "PlayerCritter", Util::GetCritterName(*row)));
}

// Keeps the rows with a positive player value, in ascending order of it; rows of collection 2 need
// the flag. Rows with values 3, 0, 1, 1 come out as 1, 1, 3, and the stable sort leaves the two
// equal ones in table order.
std::vector<core::CritterData> CritterSelector::Candidates(const core::Catalogue& catalogue,
                                                           bool withSecondCollection) {
    std::vector<core::CritterData> rows;
    for (const core::CritterData& row : catalogue.GetTables().critterDataList)
        if (row.player > 0 && (row.collectionId != 2 || withSecondCollection)) rows.push_back(row);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const core::CritterData& a, const core::CritterData& b) { return a.player < b.player; });
    return rows;
}

// A creature is free when no used slot holds it; slots with a negative index count as unused. From
// the settings the current player's own creature is allowed as well. With slots holding 4 and 7
// and the current player on 4, the settings offer 4 but not 7, while outside the settings both are
// taken. Without getPlayerData everything is free.
bool CritterSelector::IsSelectableCritter(const core::CritterData& row) const {
    const core::PlayerData* current = host.currentPlayer ? host.currentPlayer() : nullptr;
    for (int slot = 0; slot < SlotCount && host.getPlayerData; ++slot) {
        const core::PlayerData player = host.getPlayerData(slot);
        if (player.index < 0 || player.critterId != row.id) continue;
        return fromSetting && current != nullptr && current->critterId == row.id;
    }
    return true;
}

// Points into playerCritterDataList, so the result must not be kept across a Show, which replaces
// that list.
const core::CritterData* CritterSelector::GetCritterData() const {
    if (index < 0 || size_t(index) >= playerCritterDataList.size()) return nullptr;
    return &playerCritterDataList[size_t(index)];
}

void CritterSelector::Show(std::function<void()> action, bool cancelable, bool reset, bool fromSetting_) {
    // Stored first because the candidate list and IsSelectableCritter both depend on it further
    // down.
    fromSetting = fromSetting_;
    cancelable_ = cancelable;
    backButton->GetNode().SetActive(cancelable);
    okButton->Reset();
    backButton->Reset();
    // The old tween is stopped before the scale is set to zero, otherwise one still running from
    // an earlier Show could overwrite it. The same holds for the fade below.
    selectorScale_.Kill();
    selector->Rect().localScale = {0, 0, 0};
    uiNote->Reset();
    unableFade_.Kill();
    unableGroup->alpha = 0;

    // Built on the first Show and reused afterwards. It needs critterHost, which Init creates.
    if (critter == nullptr) {
        critter = &game::Critter::Build(*critterBox, *critterHost, Util::canvasSizeDelta);
        critter->SetDefaultAnchoredPosition({0, 0});
    }

    const core::PlayerData* current = host.currentPlayer ? host.currentPlayer() : nullptr;
    const bool withSecond = fromSetting && host.catalogue != nullptr &&
                            host.catalogue->IsSnagNewGenerationCritter(current, 2, 0);
    // The id is copied before the list is replaced, since the row it comes from disappears with
    // the old list.
    const int shownId = GetCritterData() != nullptr ? GetCritterData()->id : 0;
    playerCritterDataList = host.catalogue != nullptr ? Candidates(*host.catalogue, withSecond)
                                                      : std::vector<core::CritterData>{};
    // The same index must still give the same id, as a changed list can shift the rows. The
    // creature on stage must match too: a scroll cut short by Hide has already moved the index but
    // may not have exchanged the creature yet.
    const bool stillShown = GetCritterData() != nullptr && GetCritterData()->id == shownId &&
                            critter->GetCritterData() != nullptr && critter->GetCritterData()->id == shownId;
    if (reset || !stillShown) {
        // Index 0 remains when nothing matches. The settings start at the current player's
        // creature, other callers at the first free one. If all are taken, the first is shown as a
        // silhouette with OK disabled.
        index = 0;
        for (size_t i = 0; i < playerCritterDataList.size(); ++i) {
            const core::CritterData& row = playerCritterDataList[i];
            const bool match = fromSetting ? current != nullptr && current->critterId == row.id
                                           : IsSelectableCritter(row);
            if (match) {
                index = int(i);
                break;
            }
        }
        ResetCritter();
    } else {
        // The selection is kept as ResetCritter last left it, including the silhouette and the OK
        // state, so a caller must pass reset when the slots have changed in between.
        ShowCritter();
    }

    Util::PlayTweenAnimations(GetNode(), "Show", [this, action = std::move(action)]() mutable {
        // The heading and the panel run side by side and both report to the same counter. Only
        // after the second report do the arrows, the hint and the buttons start, and the action is
        // handed to the OK button's animation.
        auto next = platform::WhenAll(2, [this, action = std::move(action)]() mutable {
            arrowSequence.Play();
            unableFade_ = NodeTweens::DOFade(unableGroup->GetNode(), 1.0f, ShowDuration, AlphaKind::CanvasGroup);
            if (cancelable_) backButton->Show({}, ShowDuration);
            okButton->Show(std::move(action), ShowDuration);
        });
        uiNote->Show(next, ShowDuration);
        selectorScale_ = NodeTweens::DOScale(*selector, 1.0f, ShowDuration).SetEase(Ease::OutQuad).OnComplete(next);
    });
}

void CritterSelector::Hide(std::function<void()> action, bool soon) {
    // A killed sequence leaves the box wherever it was, perhaps half faded and off centre, so its
    // resting state is restored by hand for the next Show.
    if (scrollSequence.IsActive()) {
        scrollSequence.Kill();
        critterBoxGroup->alpha = 1;
        critterBox->Rect().anchoredPosition.x = 0;
    }
    Util::PlayTweenAnimations(
        GetNode(), "Hide",
        [this, action = std::move(action)] {
            if (critter != nullptr) critter->Disappear();
            arrowSequence.Pause();
            if (action) action();
        },
        soon);
}

// Brings the creature, name, hint and OK button in line with the current index. The creature is
// taken off stage before critterSprites is cleared, because it was set up from those sprites. With
// a row present the creature must exist: the list is filled only in Show, after the creature is
// built.
void CritterSelector::ResetCritter() {
    const core::CritterData* row = GetCritterData();
    if (critter != nullptr) {
        critter->Disappear();
        critter->SetAnchoredPosition(critter->DefaultAnchoredPosition());
    }
    critterSprites.clear();
    if (row == nullptr) {
        // No partner creature in the tables: nothing to choose.
        Util::SetText(*nameLabel, "");
        unableLabel->GetNode().SetActive(false);
        okButton->SetActive(false);
        return;
    }
    // A missing sheet is logged and the creature is set up with an empty sprite set, so the choice
    // itself goes on working.
    Util::SheetResult sheet = Util::GetCritterSprites(row->rosterNumber);
    if (sheet) critterSprites = std::move(sheet).value();
    else platform::Log::Warning("CritterSelector: " + sheet.error());
    Util::SetText(*nameLabel, Util::GetReplaceText(Util::GetLocalizeText("SaveData", "SaveData_Create_02"),
                                                   "PlayerCritter", Util::GetCritterName(*row)));
    const bool selectable = IsSelectableCritter(*row);
    critter->Reset(*row, critterSprites,
                   selectable ? game::Critter::AttributeNormal : game::Critter::AttributeSilhouette);
    // The box is scaled up: the wander keeps its width on screen, between the arrows.
    critter->SetMoveRangeX(Util::canvasSizeDelta.x / 7.0f / CritterScale);
    // The same creature object serves all candidates, so the silhouette case has to remove the
    // handler left by the one before.
    if (selectable) critter->SetClickAction([this] { critter->Grad([this] { critter->MoveRandom(); }); });
    else critter->SetClickAction(nullptr);
    okButton->SetActive(selectable);
    unableLabel->GetNode().SetActive(!selectable);
    ShowCritter();
}

// Goes back to the default position first, since wandering may have left the creature elsewhere. A
// silhouette stands idle and does not wander.
void CritterSelector::ShowCritter() {
    if (critter == nullptr || critter->GetCritterData() == nullptr || GetCritterData() == nullptr) return;
    critter->SetAnchoredPosition(critter->DefaultAnchoredPosition());
    critter->Appear({}, 0.0f);
    if (critter->GetAttribute() == game::Critter::AttributeSilhouette) critter->Idle();
    else critter->MoveRandom();
}

// Wraps around: with three candidates, index 0 goes to 2. The index changes at once, but the
// creature is exchanged later, in the middle of the animation that Scroll starts.
void CritterSelector::ScrollLeft() {
    if (playerCritterDataList.empty()) return;
    index = index <= 0 ? int(playerCritterDataList.size()) - 1 : index - 1;
    Scroll(-1);
}

// The mirror case: with three candidates, index 2 goes to 0. A single candidate keeps index 0 and
// still plays the animation.
void CritterSelector::ScrollRight() {
    if (playerCritterDataList.empty()) return;
    index = index + 1 >= int(playerCritterDataList.size()) ? 0 : index + 1;
    Scroll(1);
}

// The old creature leaves to one side and the new one comes in from the other.
void CritterSelector::Scroll(int direction) {
    // The previous sequence is stopped first so that two of them never move the same box. The host
    // is told to disable input for the duration of the step.
    scrollSequence.Kill();
    if (host.setEnabled) host.setEnabled(false);
    core::SoundManager::Play("Se_Ui_CheckOn");
    const float d = float(direction);
    Node& box = *critterBox;
    scrollSequence = Tweens::CreateSequence();
    // For direction 1 the box slides to -ScrollOffset while fading out. ResetCritter runs when it
    // is fully transparent, so the exchange is not seen, and the jump to +ScrollOffset after the
    // pause is hidden in the same way. The box then fades in while sliding back to 0.
    scrollSequence
        .Append(NodeTweens::DOFade(box, 0.0f, ScrollFadeDuration, AlphaKind::CanvasGroup).SetEase(Ease::InQuad))
        .Join(NodeTweens::DOAnchorPosX(box, -ScrollOffset * d, ScrollFadeDuration).SetEase(Ease::InQuad))
        .AppendCallback([this] { ResetCritter(); })
        .AppendInterval(ScrollPause)
        .AppendCallback([&box, d] { box.Rect().anchoredPosition.x = ScrollOffset * d; })
        .Append(NodeTweens::DOFade(box, 1.0f, ScrollFadeDuration, AlphaKind::CanvasGroup).SetEase(Ease::OutQuad))
        .Join(NodeTweens::DOAnchorPosX(box, 0.0f, ScrollFadeDuration));
    scrollSequence.SetTarget(box).OnComplete([this] {
        if (host.setEnabled) host.setEnabled(true);
    });
}

}  // namespace players
