/*
 * Holds the state of a photo being decorated and decides what taps, drags and tools do to it,
 * without touching any node. Three values move together: the status, the index of the focused
 * sticker and the click-off mark. Placing or pressing a sticker sets them, and Unfocus clears all
 * three at once. Stickers are addressed by their index in the list, so an index held by a caller
 * is stale after a removal. The costume checks only report an id; granting it is left to the
 * caller.
 */
#include "collection/PhotoEditorRules.h"

#include <algorithm>

#include "collection/CostumeList.h"
#include "core/services/AnalyticsEventManager.h"
#include "game/GameBalance.h"

namespace collection {
namespace {

constexpr int32_t TurnStep = -45;
constexpr float ScaleIncrement = 0.5f;
constexpr float LargestScaleBeforeReset = 2.0f;
constexpr float ButtonClearance = 2.0f;

}  // namespace

// `w_` stays 0 for a canvas without height, which avoids the division. A canvas of 720 by 1280
// gives a height of 1100 and a width of 1100 / 1280 * 720 = 618.75.
PhotoEditorRules::PhotoEditorRules(float canvasWidth, float canvasHeight) : w_(0), h_(canvasHeight - WorkspaceMargin) {
    // The canvas's shape, 180 units shorter.
    if (canvasHeight > 0) w_ = h_ / canvasHeight * canvasWidth;
}

bool PhotoEditorRules::IsOnWorkspace(Point2 p) const {
    return p.x >= -w_ / 2 && p.x <= w_ / 2 && p.y >= -h_ / 2 && p.y <= h_ / 2;
}

Point2 PhotoEditorRules::KeepClear(Point2 p, float margin) const {
    // A margin wider than half the workspace would turn the clamp's bounds round, which std::clamp
    // does not allow; the floor of 0 pins the point to the middle instead.
    const float halfW = std::max(w_ / 2 - margin, 0.0f);
    const float halfH = std::max(h_ / 2 - margin, 0.0f);
    p = {std::clamp(p.x, -halfW, halfW), std::clamp(p.y, -halfH, halfH)};
    for (const Covered& c : covered_) {
        // Only y changes here. For a top button from y 200 to 260 and a margin of 28, a point at
        // 210 goes to 200 - 28 - 2 = 170. Places are taken in list order, each testing the point
        // as the earlier ones left it.
        if (p.x < c.min.x - margin || p.x > c.max.x + margin || p.y < c.min.y - margin || p.y > c.max.y + margin)
            continue;
        // The buttons stand in bands along the top and the bottom: step out towards the middle,
        // a little past the edge, which still belongs to the button.
        p.y = (c.min.y + c.max.y) / 2 > 0 ? c.min.y - margin - ButtonClearance : c.max.y + margin + ButtonClearance;
    }
    return p;
}

bool PhotoEditorRules::IsFull() const {
    return stickers_.size() >= static_cast<size_t>(game::GameBalance::MaxStampNum);
}

void PhotoEditorRules::Show() {
    status_ = EditorState::MAIN;
    stickers_.clear();
    current_.reset();
    focus_.reset();
    clickOff_ = false;
}

PlaceResult PhotoEditorRules::OpenPicker() {
    if (IsFull()) return PlaceResult::FULL;
    status_ = EditorState::STAMPS;
    return PlaceResult::PLACED;
}

void PhotoEditorRules::ClosePicker(std::optional<StickerKind> chosen) {
    status_ = EditorState::MAIN;
    if (chosen) current_ = chosen;
}

PlaceResult PhotoEditorRules::OnTap(Point2 local) {
    // The tap that ends a focus is used up: it places nothing, even on free workspace.
    if (status_ == EditorState::STAMP_FOCUS) {
        Unfocus();
        return PlaceResult::IGNORED;
    }
    if (status_ != EditorState::MAIN || !current_ || !IsOnWorkspace(local)) return PlaceResult::IGNORED;
    return AddSticker(local);
}

PlaceResult PhotoEditorRules::AddSticker(Point2 position) {
    if (IsFull()) return PlaceResult::FULL;
    if (!current_) return PlaceResult::IGNORED;
    PlacedSticker sticker{*current_, position, 1, {}};
    stickers_.push_back(sticker);
    if (current_->IsCritter()) core::AnalyticsEventManager::CritterStampAdded(current_->rosterNumber);
    else core::AnalyticsEventManager::SpecialStampAdded(current_->stampId);
    status_ = EditorState::STAMP_FOCUS;
    focus_ = stickers_.size() - 1;
    clickOff_ = true;
    return PlaceResult::PLACED;
}

bool PhotoEditorRules::EarnsFullStampCostume(const core::PlayerData& player) const {
    // The IsFull test also keeps an empty list out, for which all_of would be true.
    if (CostumeList::IsOwned(player, game::GameBalance::FullStampCostumeId) || !IsFull()) return false;
    return std::all_of(stickers_.begin(), stickers_.end(), [](const PlacedSticker& s) {
        return s.kind.critterId == game::GameBalance::FullStampCritterId;
    });
}

// The first press on a sticker focuses it with the mark cleared, so the click that ends this press
// keeps the focus. A second press sets the mark and its click unfocuses, unless DragSticker clears
// the mark in between.
bool PhotoEditorRules::OnStickerDown(size_t index) {
    // While the picker is open the stickers under it must not take the focus.
    if ((status_ != EditorState::MAIN && status_ != EditorState::STAMP_FOCUS) || index >= stickers_.size())
        return false;
    if (focus_ == index) {
        clickOff_ = true;
        return false;
    }
    status_ = EditorState::STAMP_FOCUS;
    focus_ = index;
    clickOff_ = false;
    return true;
}

bool PhotoEditorRules::OnStickerClick(size_t index) {
    if (status_ != EditorState::STAMP_FOCUS || focus_ != index || !clickOff_) return false;
    Unfocus();
    return true;
}

std::optional<Point2> PhotoEditorRules::DragSticker(size_t index, Point2 wanted) {
    if (index >= stickers_.size()) return std::nullopt;
    const Point2 at = KeepClear(wanted);
    stickers_[index].position = at;
    clickOff_ = false;
    return at;
}

void PhotoEditorRules::Unfocus() {
    status_ = EditorState::MAIN;
    focus_.reset();
    clickOff_ = false;
}

bool PhotoEditorRules::RemoveFocused() {
    if (!focus_ || *focus_ >= stickers_.size()) return false;
    // Erasing shifts the later stickers down by one, so the focus has to go too, or it would point
    // at the next sticker.
    stickers_.erase(stickers_.begin() + static_cast<std::ptrdiff_t>(*focus_));
    Unfocus();
    return true;
}

void PhotoEditorRules::RemoveAll() {
    stickers_.clear();
    Unfocus();
}

PlacedSticker* PhotoEditorRules::Focused() {
    return focus_ && *focus_ < stickers_.size() ? &stickers_[*focus_] : nullptr;
}

void PhotoEditorRules::ReflectFocused() {
    if (auto* s = Focused()) s->stamp.Reflect();
}

void PhotoEditorRules::RotateFocused() {
    if (auto* s = Focused()) s->stamp.Rotate(TurnStep);
}

std::optional<ScaleStep> PhotoEditorRules::ScaleFocused() {
    auto* s = Focused();
    if (!s) return std::nullopt;
    const ScaleStep step = NextScale(s->scale);
    s->scale = step.target;
    return step;
}

// From 1 the steps run 1.5, 2, 2.5 and back to 1: 2 is not above the limit, so it still grows once
// more.
ScaleStep PhotoEditorRules::NextScale(float scale) {
    if (scale > LargestScaleBeforeReset) return {1.0f, "Se_Ui_Button_Reduce"};
    return {scale + ScaleIncrement, "Se_Ui_Button_Expand"};
}

int32_t PhotoEditorRules::NextFrameIndex(int32_t index, const std::vector<core::PhotoFrameData>& frames,
                                         bool collection2Unlocked) {
    // Past the last row, or when the next row belongs to a locked collection, the order starts
    // again at 0; rows behind a locked one are not looked at.
    const int32_t next = index + 1;
    if (next < 0 || static_cast<size_t>(next) >= frames.size()) return 0;
    if (!collection2Unlocked && frames[static_cast<size_t>(next)].collectionId > 1) return 0;
    return next;
}

int32_t PhotoEditorRules::FrameIndexOf(const std::vector<core::PhotoFrameData>& frames, int32_t frameId,
                                       int32_t current) {
    const auto found = std::find_if(frames.begin(), frames.end(), [&](const auto& f) { return f.id == frameId; });
    return found == frames.end() ? current : static_cast<int32_t>(found - frames.begin());
}

void PhotoEditorRules::BeginSave() {
    Unfocus();
    core::AnalyticsEventManager::SavePhoto();
}

std::optional<int32_t> PhotoEditorRules::AfterSave(bool written, core::PlayerData& player,
                                                   const std::vector<core::CostumeData>& costumes) {
    if (!written || player.isDonePhotoSave) return std::nullopt;
    for (const auto& costume : costumes) {
        if (costume.player > 0 && !CostumeList::IsOwned(player, costume.id)) {
            // The flag is set only together with an award, so a player who owns every partner
            // costume keeps it unset and is checked again at the next save.
            player.isDonePhotoSave = true;
            return costume.id;
        }
    }
    return std::nullopt;
}

}  // namespace collection
