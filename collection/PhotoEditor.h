#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "collection/PhotoEditorRules.h"
#include "collection/ResetAllGesture.h"
#include "collection/ToolButton.h"
#include "core/ui/MessageDialog.h"
#include "platform/base/Math.h"
#include "platform/base/Result.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/scene/Component.h"
#include "platform/tween/Sequence.h"
#include "platform/ui/PointerHandler.h"

namespace core {
class UIButton;
}
namespace core {
class Catalogue;
class NewMarks;
struct PlayerData;
}  // namespace core
namespace platform::ui {
class CanvasGroup;
class Image;
class ParticleEmitter;
}  // namespace platform::ui

namespace collection {

class PhotoEditorCountDown;
class PhotoEditorFocus;
class PhotoEditorStamps;
class PhotoFrame;
class Stamp;

// The decorating screen: one photo in a workspace under a frame. Stickers come from the picker
// hanging from the rod and are placed by tapping the photo (at most 30); a placed sticker is
// focused to drag, mirror, grow or turn it; the reset button held for 3 s blows them all away;
// the frame button changes the frame; save writes the screen into the gallery. The decisions are
// PhotoEditorRules'; this class wires them to nodes, tweens and sounds.
class PhotoEditor : public platform::scene::Component, public platform::ui::PointerHandler {
public:
    using Photo = std::shared_ptr<platform::render::Texture>;
    using CaptureCallback = std::function<void(platform::Result<platform::render::PixelBuffer>)>;
    enum class Tool { MIRROR = 0, SCALE = 1, TURN = 2 };
    static constexpr float StampSize = PhotoEditorRules::StampSize;
    // Sticker sizes are authored for a canvas half as wide as ours.
    static constexpr float StampLayoutScale = 2;
    static constexpr float ToolBarHiddenY = -100;
    static constexpr float LineHeight = 45;

    // What the editor asks of the app: the app controller fills these in; tests use their own.
    struct Host {
        std::function<void(bool enabled)> setEnabled;
        std::function<void(core::MessageDialog::Message)> showMessage;
        const core::Catalogue* catalogue = nullptr;
        std::function<core::PlayerData*()> player;
        // Stores the current player and writes the save file.
        std::function<void()> savePlayer;
        core::NewMarks* marks = nullptr;
        std::function<bool()> collection2Unlocked;
        std::function<void()> hidePhotoEditor;
        std::function<void(const platform::render::PixelBuffer&, std::function<void(bool)>)> saveScreenshot;
        // Grants the costume (and saves), and shows it as a special award with the message id.
        std::function<void(int32_t costumeId)> addNewCostume;
        std::function<void(int32_t costumeId, int messageId)> showCostumeAcquired;
        // The whole screen as drawn at the end of the next frame.
        std::function<void(CaptureCallback)> captureScreen;
    };

    static PhotoEditor& Create(platform::scene::Node& parent);

    Host host;

    void Init();
    void ResetLocalize();
    // A player change: the first frame, the picker on its first page.
    void Reset();
    void ResetPhoto(Photo texture);
    void SetDefaultPhotoFrame(const core::PhotoFrameData& frame);
    void Flash();
    void Show(std::function<void()> callback);
    void Hide(std::function<void()> callback, bool atOnce = false);
    void Escape();

    // A dragged sticker's new place: clamped to the workspace; the focus box follows.
    platform::Vec2 DragStamp(Stamp& stamp, platform::Vec2 position);
    void AddStamp(platform::Vec2 position);
    void HidePhotoEditorStamps(Stamp* chosen);
    void RemoveStamp();
    void OnButtonPointerDown(Tool tool);
    void OnButtonPointerExit(Tool tool);
    void OnButtonPointerClick(Tool tool);
    void ShowResetCountDown();
    void HideResetCoundDown();
    // The rod button and the current-sticker box.
    void OpenPicker();
    void ScrollPhotoFrame();
    // The save and back buttons.
    void SaveClicked();
    void BackClicked();

    uint32_t HandledPointerEvents() const override;
    void OnPointerClick(platform::ui::PointerEventData& event) override;

    // For tests and scripted runs.
    const PhotoEditorRules& Rules() const { return *rules_; }
    const std::vector<Stamp*>& Stamps() const { return stamps_; }
    Stamp* FocusStamp() const;
    Stamp& CurrentStamp() const { return *currentStamp_; }
    PhotoEditorStamps& Picker() const { return *picker_; }
    PhotoEditorFocus& Focus() const { return *focus_; }
    PhotoEditorCountDown& CountDown() const { return *countDown_; }
    PhotoFrame& FrontFrame() const { return *frames_[static_cast<size_t>(photoFrameIndex_)]; }
    int32_t PhotoFrameDataIndex() const { return photoFrameDataIndex_; }
    platform::scene::Node& Workspace() const { return *workspace_; }
    platform::ui::Image& PhotoImage() const { return *photo_; }
    const ResetAllGesture& Gesture() const { return gesture_; }
    platform::scene::Node& ToolBox() const { return *toolBox_; }
    core::UIButton& RodButton() const { return *rodButton_; }
    EditorState status() const { return rules_->status(); }
    float ResetButtonColorFactor() const;

    std::unique_ptr<platform::scene::Component> Clone() const override { return nullptr; }

protected:
    void OnApplicationPause(bool paused) override;

private:
    void SetEnabled(bool enabled) {
        if (host.setEnabled) host.setEnabled(enabled);
    }
    void Message(std::string_view label, int buttonMode, std::function<void()> ok = {}, std::string_view thumb = {});
    core::PlayerData* Player() const { return host.player ? host.player() : nullptr; }
    void SavePlayer() {
        if (host.savePlayer) host.savePlayer();
    }
    int32_t IndexOf(const Stamp& stamp) const;
    // Where the editor's buttons stand over the workspace.
    std::vector<PhotoEditorRules::Covered> CoveredPlaces() const;
    void OnStampDown(Stamp& stamp);
    void OnStampClick(Stamp& stamp);
    void FocusStampOn(size_t index);
    void FocusStampOff();
    void ApplyRodAvailability();
    // Reset (when there are stickers), rod, frame and save over 0.3 s, then back, then `done`.
    void ShowButtons(std::function<void()> done, bool withRod = true);
    void HideButtons(bool withReset, bool withSave, bool withBack);
    void RemoveAllStamps();
    void CaptureAndSave();
    void SaveReported(bool written);
    void ScreenShotSaved();
    void ResetToolButtons(float duration);
    core::UIButton& ToolButtonOf(Tool tool) const { return *toolButtons_[static_cast<size_t>(tool)]; }
    void SetResetColorFactor(float factor);
    void PlayEffect(platform::ui::ParticleEmitter& effect);

    std::optional<PhotoEditorRules> rules_;
    platform::ui::CanvasGroup* group_ = nullptr;
    platform::scene::Node* workspace_ = nullptr;
    platform::ui::Image* photo_ = nullptr;
    platform::ui::Image* flash_ = nullptr;
    std::array<PhotoFrame*, 2> frames_{};
    platform::scene::Node* stampLayer_ = nullptr;
    PhotoEditorFocus* focus_ = nullptr;
    core::UIButton* saveButton_ = nullptr;
    core::UIButton* backButton_ = nullptr;
    PhotoEditorStamps* picker_ = nullptr;
    PhotoEditorCountDown* countDown_ = nullptr;
    core::UIButton* rodButton_ = nullptr;
    platform::scene::Node* rodBall_ = nullptr;
    core::UIButton* currentStampBox_ = nullptr;
    Stamp* currentStamp_ = nullptr;
    core::UIButton* frameButton_ = nullptr;
    core::UIButton* resetButton_ = nullptr;
    platform::render::MaterialRef resetMaterial_;
    platform::scene::Node* resetCover_ = nullptr;
    platform::scene::Node* toolBox_ = nullptr;
    std::array<core::UIButton*, 3> toolButtons_{};
    platform::ui::ParticleEmitter* frameEffect_ = nullptr;
    platform::ui::ParticleEmitter* smallExplosion_ = nullptr;
    platform::ui::ParticleEmitter* largeExplosion_ = nullptr;
    platform::render::MaterialRef blendTextureMaterial_;
    std::vector<Stamp*> stamps_;
    ToolButton toolButton_;
    ResetAllGesture gesture_;
    Photo photoTexture_;
    int32_t photoFrameIndex_ = 0;
    int32_t photoFrameDataIndex_ = 0;
    platform::tween::Sequence sequence_;
    platform::tween::Sequence resetSequence_;
    platform::Vec2 resetButtonAnchoredPos_{};
    float photoScale_ = 1;
};

}  // namespace collection
