/*
 * Builds the card that shows one creature and moves it between creatures with a slide and fade.
 * Create lays out the nodes, Init then takes the host callbacks and wires buttons and swipes, and
 * Show must follow before there is a creature to draw or step from. critterData_ is the shared
 * state: Show and Scroll replace it, and ResetCritter redraws the texts, type chips and actor from
 * it. The catch count, read afresh through SnagNum on each redraw, decides between the full entry
 * and the masked one. Scroll hands ResetCritter to a tween sequence, so the redraw happens while
 * the old content is faded out.
 */
#include "collection/CollectionCritterDetail.h"

#include <cstdio>

#include "collection/ArrowBounce.h"
#include "collection/CritterRing.h"
#include "core/data/Catalogue.h"
#include "core/services/AnalyticsEventManager.h"
#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/SwipeManager.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UtilAssets.h"
#include "core/ui/UtilScreen.h"
#include "game/Critter.h"
#include "game/ScreenCritterHost.h"
#include "platform/base/Log.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiBuilder.h"

using platform::Color;
using platform::scene::Node;
using platform::tween::AlphaKind;
using platform::tween::Ease;
using platform::tween::NodeTweens;
using platform::tween::Tweens;
using platform::ui::Anchor;
using platform::ui::TextAnchor;
using platform::ui::UiBuilder;

namespace collection {
namespace {

constexpr float Layout = CollectionCritterDetail::LayoutScale;
constexpr float ActorScale = 2.2f;
// Colours of the placeholder chip for a creature not yet caught. The chip is light, so its text is
// dark, and SetTypeData has to put the text back to white when a real type uses the same chip.
const Color UnknownChip{0.86f, 0.86f, 0.86f, 1};
const Color UnknownChipText{0.2f, 0.2f, 0.2f, 1};

// Pads with zeros to match the localisation keys: 7 gives "007", 25 gives "025", and a number
// above 999 keeps its full length. The buffer holds any int32_t with its sign and terminator, at
// most 12 characters.
std::string ThreeDigits(int32_t number) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", number);
    return text;
}

// Makes one empty text in a detail line. The pivot sits on the anchored side, so x is the inset of
// the outer edge: positive from the left, negative from the right. Any anchor other than Left is
// treated as right-sided.
platform::ui::Label* LineText(UiBuilder line, std::string name, Anchor anchor, float x, float width,
                              TextAnchor alignment) {
    platform::ui::Label* label = nullptr;
    core::UIStyle::Text(line.Child(std::move(name))
                            .Anchor(anchor)
                            .Pivot(anchor == Anchor::Left ? 0.0f : 1.0f, 0.5f)
                            .Pos(x, 0)
                            .Size(width, 50),
                        "", 32, core::UIStyle::Ink(), alignment)
        .NoRaycast()
        .Keep(label);
    return label;
}

// Returns the chip node together with its label, because SetTypeData tints the one and writes the
// other. The pivot is on the right edge, so x places that edge.
std::pair<Node*, platform::ui::Label*> TypeChip(UiBuilder line, std::string name, float x) {
    UiBuilder chip = line.Child(std::move(name))
                         .Anchor(Anchor::Right)
                         .Pivot(1.0f, 0.5f)
                         .Pos(x, 0)
                         .Size(136, 46)
                         .Image(core::UIStyle::ButtonSprite);
    platform::ui::Label* label = nullptr;
    core::UIStyle::Text(chip.Child("Label").Anchor(Anchor::Stretch).Size(-12, 0), "", 26, Color::White())
        .NoRaycast()
        .Keep(label);
    return {&chip.Node(), label};
}

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares
// ScreenCritterHost, and the unique_ptr that owns it needs the complete type to destroy it.
CollectionCritterDetail::CollectionCritterDetail() = default;
CollectionCritterDetail::~CollectionCritterDetail() = default;

// Builds the static layout once and keeps raw pointers to the parts that change later. Texts stay
// empty here: ResetLocalize writes the captions and ResetCritter the values.
CollectionCritterDetail& CollectionCritterDetail::Create(Node& parent) {
    UiBuilder root = UiBuilder(parent).Adopt(core::UIStyle::DialogFrame("CritterDetail", 640, 1010));
    auto& detail = root.Node().AddComponent<CollectionCritterDetail>();
    // The frame from DialogFrame must contain a child named "Dialog", since the result of Find is
    // dereferenced directly.
    UiBuilder dialog(*root.Node().Find("Dialog"));
    detail.dialog_ = &dialog.Node();
    core::UIStyle::Text(dialog.Child("Id").Anchor(Anchor::Top).Pos(0, -34).Size(300, 50), "", 40)
        .NoRaycast()
        .Keep(detail.idLabel_);
    core::UIStyle::Text(dialog.Child("Name").Anchor(Anchor::Top).Pos(0, -96).Size(560, 70), "", 50)
        .NoRaycast()
        .Keep(detail.nameLabel_);
    // The canvas group lets Scroll fade the floor and the actor together with one tween on the
    // box.
    UiBuilder box = dialog.Child("CritterBox").Anchor(Anchor::Top).Pos(0, -340).Size(420, 320).CanvasGroup();
    detail.critterBox_ = &box.Node();
    box.Child("Floor")
        .Pos(0, -110)
        .Size(360, 60)
        .Image(core::UIStyle::CircleSprite, Color::FromRgba255(214, 238, 250))
        .NoRaycast();

    UiBuilder frame = dialog.Child("DetailFrame")
                          .Anchor(Anchor::Top)
                          .Pivot(0.5f, 1.0f)
                          .Pos(0, -560)
                          .Size(FrameSize.x, FrameSize.y)
                          .Image(core::UIStyle::PanelSprite, Color::FromRgba255(236, 246, 252));
    detail.detailFrame_ = &frame.Node();
    // Adds line i to the frame and to detailLineList_, so the call order below is also the order
    // of the fade. Lines sit at y -20, -70, -120 and -170, and each has its own canvas group so
    // that it can fade alone.
    auto line = [&](int i) {
        UiBuilder l = frame.Child("Line" + std::to_string(i))
                          .Anchor(Anchor::StretchTop)
                          .Pos(0, -20.0f - 50.0f * static_cast<float>(i))
                          .Height(50)
                          .CanvasGroup();
        detail.detailLineList_.push_back(&l.Node());
        return l;
    };
    UiBuilder typeLine = line(0);
    detail.typeLabel_ = LineText(typeLine, "Label", Anchor::Left, 24, 170, TextAnchor::MiddleLeft);
    std::tie(detail.type1_, detail.type1Label_) = TypeChip(typeLine, "Type1", -170);
    // The chips are 136 wide with the pivot on the right, so Type2 covers -158 to -22 and Type1
    // -306 to -170, which leaves a gap of 12. A single type goes into Type2, the outer one.
    std::tie(detail.type2_, detail.type2Label_) = TypeChip(typeLine, "Type2", -22);
    UiBuilder heightLine = line(1);
    detail.heightLabel_ = LineText(heightLine, "Label", Anchor::Left, 24, 200, TextAnchor::MiddleLeft);
    detail.heightNumLabel_ = LineText(heightLine, "Value", Anchor::Right, -24, 260, TextAnchor::MiddleRight);
    UiBuilder weightLine = line(2);
    detail.weightLabel_ = LineText(weightLine, "Label", Anchor::Left, 24, 200, TextAnchor::MiddleLeft);
    detail.weightNumLabel_ = LineText(weightLine, "Value", Anchor::Right, -24, 260, TextAnchor::MiddleRight);
    UiBuilder snagLine = line(3);
    detail.snagLabel_ = LineText(snagLine, "Label", Anchor::Left, 24, 200, TextAnchor::MiddleLeft);
    detail.snagNumLabel_ = LineText(snagLine, "Value", Anchor::Right, -24, 260, TextAnchor::MiddleRight);

    detail.buttonL_ = &core::UIButton::CreateIcon(dialog.Node(), "ButtonL", "Album/Arrow.png", {90, 90});
    detail.buttonL_->GetNode().Rect().anchoredPosition = {-250, 160};
    // Both buttons use the same arrow picture, so the left one is turned by half a circle.
    detail.buttonL_->GetNode().Rect().localRotationZ = 180;
    detail.buttonR_ = &core::UIButton::CreateIcon(dialog.Node(), "ButtonR", "Album/Arrow.png", {90, 90});
    detail.buttonR_->GetNode().Rect().anchoredPosition = {250, 160};
    UiBuilder close = dialog.Adopt(core::UIButton::Create("Close", "", core::UIStyle::ColorIndexWhite, {300, 96}));
    close.Anchor(Anchor::Bottom).Pos(0, 40).Pivot(0.5f, 0.0f);
    detail.closeButton_ = close.Get<core::UIButton>();
    dialog.Node().AddComponent<core::SwipeManager>();
    // The current font size of each label is passed as its fitting size, so this has to come after
    // the labels are made.
    for (platform::ui::Label* label :
         {detail.nameLabel_, detail.typeLabel_, detail.type1Label_, detail.type2Label_, detail.heightLabel_,
          detail.heightNumLabel_, detail.weightLabel_, detail.weightNumLabel_, detail.snagLabel_, detail.snagNumLabel_})
        core::UIStyle::FitText(label, label->GetFontSize());
    if (Node* label = close.Node().Find("Label"))
        core::UIStyle::FitText(label->GetComponent<platform::ui::Label>(), 36, 16);
    return detail;
}

// Stores the host before wiring anything, because the listeners read host_ when they fire. Call it
// once after Create: each call adds another set of listeners. It ends with an immediate Hide, so
// the card starts out closed.
void CollectionCritterDetail::Init(Host host) {
    host_ = std::move(host);
    closeButton_->AddListener([this] {
        if (host_.close) host_.close();
    });
    buttonL_->AddListener([this] { ScrollLeft(); });
    buttonR_->AddListener([this] { ScrollRight(); });
    arrowSequence_ = ArrowBounce(buttonL_->GetNode(), buttonR_->GetNode(), 5 * Layout);
    // Swipes take the same route as the arrow buttons, including the check that the arrow is
    // active.
    dialog_->GetComponent<core::SwipeManager>()->Init([this] { ScrollLeft(); }, [this] { ScrollRight(); });
    Hide({}, true);
}

void CollectionCritterDetail::ResetLocalize() {
    Util::SetText(*typeLabel_, Util::GetLocalizeText("Roster", "Roster_Detail_03"));
    Util::SetText(*heightLabel_, Util::GetLocalizeText("Roster", "Roster_Detail_01"));
    Util::SetText(*weightLabel_, Util::GetLocalizeText("Roster", "Roster_Detail_02"));
    Util::SetText(*snagLabel_, Util::GetLocalizeText("Roster", "Roster_Detail_04"));
    closeButton_->SetLabel(Util::GetLocalizeText("Roster", "Roster_Detail_06"));
}

// Gives -1, the value for never met, when there is no callback, no list, or an id outside the
// list. Callers can therefore pass an id without checking it first.
int32_t CollectionCritterDetail::SnagNum(int32_t critterId) const {
    const std::vector<int32_t>* counts = host_.critterNumList ? host_.critterNumList() : nullptr;
    if (counts == nullptr || critterId < 0 || static_cast<size_t>(critterId) >= counts->size()) return -1;
    return (*counts)[static_cast<size_t>(critterId)];
}

// Depends on collectionIndex_, so Show sets the index before it asks.
bool CollectionCritterDetail::HidesNumber(const core::CritterData& critter) const {
    return CritterRing::HidesCardNumber(collectionIndex_, critter.id);
}

float CollectionCritterDetail::IdAlpha() const { return idLabel_->GetAlpha(); }

// Also switches scrolling on and off, since ScrollLeft and ScrollRight look at whether their arrow
// is active.
void CollectionCritterDetail::SetArrowsShown(bool shown) {
    buttonL_->GetNode().SetActive(shown);
    buttonR_->GetNode().SetActive(shown);
}

// Prepares the whole card before the "Show" animation starts and brings in the arrows and the
// close button only when it ends. The action is handed on to the close button's own Show rather
// than called here.
void CollectionCritterDetail::Show(int32_t collectionIndex, const Dictionary& dictionary, std::function<void()> action,
                                   const core::CritterData& critter) {
    collectionIndex_ = collectionIndex;
    critterDataList_.clear();
    // Only the roster numbers are kept, in the map's ascending order, which is the order Scroll
    // steps through.
    for (const auto& [rosterNumber, row] : dictionary) critterDataList_.push_back(rosterNumber);
    const bool completed = host_.isCritterCompleted && host_.isCritterCompleted();
    // The labels of the count line are switched, not the line node. The line stays in
    // detailLineList_, so the scroll timing is the same with and without the count.
    snagLabel_->GetNode().SetActive(completed);
    snagNumLabel_->GetNode().SetActive(completed);
    detailFrame_->Rect().sizeDelta = completed ? FrameSizeWithSnag : FrameSize;
    critterData_ = critter;
    closeButton_->Reset();
    core::AnalyticsEventManager::ShowCollectionCritterDetail();
    // The actor is built on the first Show and reused afterwards. Its host is created first
    // because Build takes it by reference.
    if (critter_ == nullptr) {
        critterHost_ = std::make_unique<game::ScreenCritterHost>();
        critter_ = &game::Critter::Build(*critterBox_, *critterHost_, Util::canvasSizeDelta);
        critter_->SetDefaultAnchoredPosition({0, 0});
    }
    // The number is hidden through alpha rather than by deactivating it, so Scroll can fade it.
    // Setting it here also clears the alpha left by an earlier scroll.
    idLabel_->SetAlpha(HidesNumber(critter) ? 0.0f : 1.0f);
    const std::vector<int32_t>* counts = host_.critterNumList ? host_.critterNumList() : nullptr;
    buttonL_->Reset();
    buttonR_->Reset();
    // Arrows stay off during the opening animation, which also makes swipes do nothing until it
    // has finished.
    SetArrowsShown(false);
    // Decided now and captured by value. When it is false the arrows are never activated for this
    // showing, so swiping stays off as well.
    const bool arrows = counts != nullptr && CritterRing::ShowsArrows(*counts);
    ResetCritter();
    core::SoundManager::Play("Se_Ui_Notice");
    Util::PlayTweenAnimations(GetNode(), "Show", [this, arrows, action = std::move(action)] {
        if (arrows) {
            SetArrowsShown(true);
            buttonL_->Show();
            buttonR_->Show();
            arrowSequence_.Play();
        }
        closeButton_->Show(action, 0.3f);
    });
}

// Plays the closing animation, then clears the actor, pauses the arrow bounce and calls the
// action, if there is one. With soon set, the close button hides in 0 seconds instead of 0.2.
void CollectionCritterDetail::Hide(std::function<void()> action, bool soon) {
    closeButton_->Hide({}, soon ? 0.0f : 0.2f);
    Util::PlayTweenAnimations(
        GetNode(), "Hide",
        [this, action = std::move(action)] {
            // The actor does not exist yet when Init calls Hide, hence the null check.
            if (critter_ != nullptr) critter_->Disappear();
            arrowSequence_.Pause();
            if (action) action();
        },
        soon);
}

// A null type hides the chip. Otherwise the chip is coloured and written first and activated last,
// since an earlier creature may have left it hidden or in the placeholder colours.
void CollectionCritterDetail::SetTypeData(const core::TypeData* typeData, Node& chip, platform::ui::Label& label) {
    if (typeData == nullptr) {
        chip.SetActive(false);
        return;
    }
    chip.GetComponent<platform::ui::Image>()->SetColor(Util::ParseHtmlColor(typeData->color));
    label.SetColor(Color::White());
    Util::SetText(label, Util::GetLocalizeText("Critter_Type", "Typename_" + ThreeDigits(typeData->id)));
    chip.SetActive(true);
}

// Redraws everything that depends on the creature. Show calls it directly and Scroll from its
// sequence. It does nothing until there is both a creature and an actor.
void CollectionCritterDetail::ResetCritter() {
    if (!critterData_ || critter_ == nullptr) return;
    const core::CritterData critter = *critterData_;
    // Displaying the card is enough to clear the "new" mark, whether the creature was opened from
    // outside or reached by scrolling, and whether or not it has been caught.
    if (host_.removeNewCritter) host_.removeNewCritter(critter.id);
    Util::SetSpriteNumber(*idLabel_, critter.rosterNumber, 3);
    // The same actor serves each creature, so it is taken down and put back at its default
    // position before it gets its new look.
    critter_->Disappear();
    critter_->SetAnchoredPosition(critter_->DefaultAnchoredPosition());
    const int32_t count = SnagNum(critter.id);
    std::string height, weight, snag;
    // Covers both never met (-1) and met but not caught (0): name, type, height and weight come
    // from the "000" entries.
    if (count <= 0) {
        Util::SetText(*nameLabel_, Util::GetLocalizeText("Critter_Name", "Critname_000"));
        type1_->SetActive(false);
        type2_->GetComponent<platform::ui::Image>()->SetColor(UnknownChip);
        type2Label_->SetColor(UnknownChipText);
        Util::SetText(*type2Label_, Util::GetLocalizeText("Critter_Type", "Typename_000"));
        type2_->SetActive(true);
        height = Util::GetLocalizeText("Critter_height", "Height_000");
        weight = Util::GetLocalizeText("Critter_weight", "Weight_000");
    } else {
        Util::SetText(*nameLabel_, Util::GetCritterName(critter));
        const core::TypeData* first = host_.catalogue ? host_.catalogue->GetTypeData(critter.type1) : nullptr;
        const core::TypeData* second = host_.catalogue ? host_.catalogue->GetTypeData(critter.type2) : nullptr;
        // With two types the chips show them in order. With one, the first type moves to the right
        // chip and the left one is hidden, so the row has no hole at its right edge.
        if (second != nullptr) {
            SetTypeData(first, *type1_, *type1Label_);
            SetTypeData(second, *type2_, *type2Label_);
        } else {
            SetTypeData(nullptr, *type1_, *type1Label_);
            SetTypeData(first, *type2_, *type2Label_);
        }
        height = Util::GetLocalizeText("Critter_height", "Height_" + ThreeDigits(critter.rosterNumber));
        weight = Util::GetLocalizeText("Critter_weight", "Weight_" + ThreeDigits(critter.rosterNumber));
        snag = std::to_string(count);
    }
    Util::SetText(*heightNumLabel_,
                  Util::GetReplaceText(Util::GetLocalizeText("Roster", "Roster_Detail_01_1"), "CritterHeight", height));
    Util::SetText(*weightNumLabel_,
                  Util::GetReplaceText(Util::GetLocalizeText("Roster", "Roster_Detail_02_1"), "CritterWeight", weight));
    // One catch reads in the singular ("1 time").
    Util::SetText(*snagNumLabel_,
                  Util::GetReplaceText(Util::GetLocalizeText("Roster", count == 1 ? "Roster_Detail_04_1_One"
                                                                                  : "Roster_Detail_04_1"),
                                       "SnagCount", snag));

    // Old sprites are dropped before loading. If the sheet fails, the list stays empty, a warning
    // is logged and the actor is still reset with that empty list.
    critterSprites_.clear();
    Util::SheetResult sheet = Util::GetCritterSprites(critter.rosterNumber);
    if (sheet) critterSprites_ = std::move(sheet).value();
    else platform::Log::Warning("album card: " + sheet.error());
    if (count >= 1) {
        critter_->Reset(critter, critterSprites_, game::Critter::AttributeNormal, std::nullopt, 0);
        critter_->SetScale(ActorScale);
        critter_->SetMoveRangeX(120);
        // A tap runs Grad, and its callback starts the random walk again.
        critter_->SetClickAction([this] { critter_->Grad([this] { critter_->MoveRandom(); }); });
        critter_->Appear({}, 0.0f);
        critter_->MoveRandom();
        return;
    }
    critter_->Reset(critter, critterSprites_, game::Critter::AttributeSilhouette, std::nullopt, 0);
    critter_->SetScale(ActorScale);
    // Clears the tap action left by a caught creature shown earlier, so a silhouette does not
    // react.
    critter_->SetClickAction({});
    critter_->Appear({}, 0.0f);
    critter_->Idle();
}

// Button and swipe both end here. An inactive arrow means that scrolling is not offered or the
// card is still opening, so the call is dropped.
void CollectionCritterDetail::ScrollLeft() {
    if (buttonL_->GetNode().ActiveSelf()) Scroll(-1);
}

void CollectionCritterDetail::ScrollRight() {
    if (buttonR_->GetNode().ActiveSelf()) Scroll(1);
}

// Steps to the next creature in the given direction, -1 or 1, and plays out, redraw and in as one
// sequence. The early return comes before the host is disabled, so a call that does nothing cannot
// leave it disabled.
void CollectionCritterDetail::Scroll(int direction) {
    if (!critterData_ || host_.catalogue == nullptr) return;
    // A scroll still running is stopped along with its closing callback; the sequence built below
    // ends with the same callback and enables the host again.
    scrollSequence_.Kill();
    if (host_.setEnabled) host_.setEnabled(false);
    core::SoundManager::Play("Se_Ui_CheckOn");
    const core::Catalogue& catalogue = *host_.catalogue;
    // Counts are stored by creature id while the list holds roster numbers, so each candidate is
    // translated first. A count of 0 is accepted and shows a silhouette; -1 is not.
    const int32_t next =
        CritterRing::Step(critterDataList_, critterData_->rosterNumber, direction,
                          [&](int32_t rosterNumber) { return SnagNum(catalogue.GetCritterId(rosterNumber)) >= 0; });
    const core::CritterData* row = catalogue.GetCritterDataByRosterNumber(next);
    // The creature changes at once, about half a second before the card is redrawn, so another
    // Scroll in between steps on from the new one. If no row is found, the current creature stays.
    if (row != nullptr) critterData_ = *row;
    const bool hideNumber = HidesNumber(*critterData_);
    const auto d = static_cast<float>(direction);

    scrollSequence_ = Tweens::CreateSequence();
    auto& s = scrollSequence_;
    s.Append(NodeTweens::DOFade(*critterBox_, 0, 0.2f, AlphaKind::CanvasGroup).SetEase(Ease::InQuad))
        .Join(NodeTweens::DOAnchorPosX(*critterBox_, -50 * Layout * d, 0.2f).SetEase(Ease::InQuad))
        .Join(NodeTweens::DOFade(nameLabel_->GetNode(), 0, 0.2f).SetEase(Ease::InQuad));
    if (hideNumber) s.Join(NodeTweens::DOFade(idLabel_->GetNode(), 0, 0.2f).SetEase(Ease::InQuad));
    for (size_t i = 0; i < detailLineList_.size(); ++i) {
        Node& line = *detailLineList_[i];
        const float at = 0.1f * static_cast<float>(i);
        // Each line starts 0.1 s after the one above. With four lines they start at 0, 0.1, 0.2
        // and 0.3, and the last has faded at 0.5.
        s.Insert(at, NodeTweens::DOFade(line, 0, 0.2f, AlphaKind::CanvasGroup).SetEase(Ease::OutQuad))
            .Insert(at, NodeTweens::DOAnchorPosX(line, -20 * Layout * d, 0.2f).SetEase(Ease::InQuad));
    }
    // Runs at 0.5 s, when the box, the name and the lines are invisible. After a pause of 0.1 s
    // they jump to the opposite side, ready to slide in.
    s.AppendCallback([this] { ResetCritter(); }).AppendInterval(0.1f).AppendCallback([this, d] {
        critterBox_->Rect().anchoredPosition.x = 50 * Layout * d;
        for (Node* line : detailLineList_) line->Rect().anchoredPosition.x = 20 * Layout * d;
    });
    // Step 4 starts once the last line has faded and the pause is over.
    const float back = 0.1f * static_cast<float>(detailLineList_.size() - 1) + 0.2f + 0.1f;
    s.Append(NodeTweens::DOFade(*critterBox_, 1, 0.2f, AlphaKind::CanvasGroup).SetEase(Ease::OutQuad))
        .Join(NodeTweens::DOAnchorPosX(*critterBox_, 0, 0.2f))
        .Join(NodeTweens::DOFade(nameLabel_->GetNode(), 1, 0.2f).SetEase(Ease::OutQuad));
    if (!hideNumber) s.Join(NodeTweens::DOFade(idLabel_->GetNode(), 1, 0.2f).SetEase(Ease::OutQuad));
    for (size_t i = 0; i < detailLineList_.size(); ++i) {
        Node& line = *detailLineList_[i];
        const float at = back + 0.1f * static_cast<float>(i);
        s.Insert(at, NodeTweens::DOFade(line, 1, 0.2f, AlphaKind::CanvasGroup).SetEase(Ease::InQuad))
            .Insert(at, NodeTweens::DOAnchorPosX(line, 0, 0.2f).SetEase(Ease::OutQuad));
    }
    // The last line is back at 0.9 + 0.2 = 1.1 s, and only then is the host enabled again.
    s.AppendCallback([this] {
        if (host_.setEnabled) host_.setEnabled(true);
    });
    s.SetUpdate(true);
    s.SetTarget(GetNode());
}

}  // namespace collection
