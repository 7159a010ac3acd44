#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "collection/AlbumPage.h"
#include "collection/StampState.h"
#include "core/data/CostumeData.h"
#include "core/data/PhotoFrameData.h"
#include "core/data/PlayerData.h"

namespace collection {

enum class EditorState { MAIN = 0, STAMPS = 1, STAMP_FOCUS = 2 };

// What a sticker shows: a creature (critterId above 0) or a seal (stampId above 0).
struct StickerKind {
    int32_t critterId = 0;
    int32_t rosterNumber = 0;
    int32_t stampId = 0;
    bool IsCritter() const { return critterId > 0; }
    bool IsSeal() const { return stampId > 0; }
    friend bool operator==(const StickerKind&, const StickerKind&) = default;
};

struct PlacedSticker {
    StickerKind kind;
    Point2 position;
    float scale = 1;
    StampState stamp;
};

// The scale tool's next step and the sound that goes with it.
struct ScaleStep {
    float target = 1;
    const char* sound = "";
};

// The outcome of a tap on the photo or of a sticker placement.
enum class PlaceResult { PLACED, FULL, IGNORED };

// The photo editor's decisions on plain data: the workspace, the stickers on the photo and
// their focus, the frame order and the costumes that decorating and saving award.
class PhotoEditorRules {
public:
    static constexpr float StampSize = 60;
    static constexpr float WorkspaceMargin = 180;

    PhotoEditorRules(float canvasWidth, float canvasHeight);

    float workspaceWidth() const { return w_; }
    float workspaceHeight() const { return h_; }
    bool IsOnWorkspace(Point2 p) const;
    // A place on the workspace that one of the editor's own buttons covers (workspace units).
    struct Covered {
        Point2 min, max;
    };
    void SetCovered(std::vector<Covered> covered) { covered_ = std::move(covered); }
    // The point moved at least `margin` inside the workspace and out of every covered place
    // (grown by `margin`), upwards or downwards towards the workspace's middle: where a
    // sticker's centre or the remove button can still be reached by a finger.
    Point2 KeepClear(Point2 p, float margin = 0) const;

    EditorState status() const { return status_; }
    const std::vector<PlacedSticker>& stickers() const { return stickers_; }
    std::optional<size_t> focusIndex() const { return focus_; }
    bool clickOff() const { return clickOff_; }
    bool IsFull() const;
    // The rod and the current-sticker box are offered only below the limit.
    bool RodAvailable() const { return !IsFull(); }

    // A fresh photo: no stickers, nothing chosen yet, main state.
    void Show();
    // The rod or the current-sticker box: FULL answers with the "stickers full" message.
    PlaceResult OpenPicker();
    // Closing the picker, with the sticker chosen or none (which keeps the previous choice).
    void ClosePicker(std::optional<StickerKind> chosen);

    // A tap on the editor in local coordinates: places the current sticker on the workspace in
    // the main state, and unfocuses while a sticker is focused.
    PlaceResult OnTap(Point2 local);
    // Places the current sticker, focuses it and logs it.
    PlaceResult AddSticker(Point2 position);
    // After a placement: the hidden costume for a photo covered by the limit's worth of one
    // creature, when the player does not own it yet.
    bool EarnsFullStampCostume(const core::PlayerData& player) const;

    // Pointer down on a placed sticker: focuses another sticker (true), or marks the focused one
    // so that the tap that follows unfocuses it. Only in the main and focus states.
    bool OnStickerDown(size_t index);
    // Tap on a placed sticker: unfocuses (true) when the press marked it.
    bool OnStickerClick(size_t index);
    // The dragged sticker's new position, on the workspace and clear of the buttons over it; a
    // drag keeps the focus on release.
    std::optional<Point2> DragSticker(size_t index, Point2 wanted);
    void Unfocus();
    // The focus box's remove button.
    bool RemoveFocused();
    // Reset-all: every sticker goes.
    void RemoveAll();

    // Tools on the focused sticker.
    void ReflectFocused();
    void RotateFocused();
    std::optional<ScaleStep> ScaleFocused();
    static ScaleStep NextScale(float scale);

    // The frame after `index`: while collection 2 is locked its frames are skipped.
    static int32_t NextFrameIndex(int32_t index, const std::vector<core::PhotoFrameData>& frames,
                                  bool collection2Unlocked);
    // The index of the frame row with the id, or `current` when none has it.
    static int32_t FrameIndexOf(const std::vector<core::PhotoFrameData>& frames, int32_t frameId, int32_t current);

    // The save button's OK: the focus goes and the save is logged before the screen is captured.
    void BeginSave();
    // The first saved photo awards the first partner costume not owned yet. Only a written photo
    // counts: a failed save awards nothing and leaves the flag. Returns the costume to grant.
    static std::optional<int32_t> AfterSave(bool written, core::PlayerData& player,
                                            const std::vector<core::CostumeData>& costumes);

private:
    PlacedSticker* Focused();

    float w_, h_;
    std::vector<Covered> covered_;
    EditorState status_ = EditorState::MAIN;
    std::vector<PlacedSticker> stickers_;
    std::optional<StickerKind> current_;
    std::optional<size_t> focus_;
    bool clickOff_ = false;
};

}  // namespace collection
