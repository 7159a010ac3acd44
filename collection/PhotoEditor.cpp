/*
 * Runs the screen where a photo gets a frame and stickers and is then saved. Create builds the
 * nodes; Init needs the host filled in and comes before everything else; ResetPhoto,
 * SetDefaultPhotoFrame and optionally Flash prepare a visit that Show opens and Hide clears away.
 * rules_ decides what is allowed and keeps the sticker state, while stamps_ holds the matching
 * nodes under the same indexes, so both must change together. Animated steps lock input with
 * SetEnabled(false) and leave the unlocking to their last callback.
 */
#include "collection/PhotoEditor.h"

#include <cmath>

#include "collection/PhotoEditorCountDown.h"
#include "collection/PhotoEditorFocus.h"
#include "collection/PhotoEditorStamps.h"
#include "collection/PhotoFrame.h"
#include "collection/Stamp.h"
#include "core/data/Catalogue.h"
#include "core/data/PlayerData.h"
#include "core/services/AnalyticsEventManager.h"
#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UtilAssets.h"
#include "core/ui/UtilScreen.h"
#include "game/GameBalance.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/PressRelay.h"
#include "platform/ui/UiBuilder.h"

using platform::Color;
using platform::Vec2;
using platform::render::Material;
using platform::render::MaterialEffect;
using platform::scene::Node;
using platform::tween::Ease;
using platform::tween::NodeTweens;
using platform::tween::RotateMode;
using platform::tween::Tweens;
using platform::ui::Anchor;
using platform::ui::PointerEvent;
using platform::ui::PointerEventData;
using platform::ui::UiBuilder;

namespace collection {
namespace {

constexpr float ShowDuration = core::UIStyle::ShowDuration;
constexpr float HideDuration = core::UIStyle::HideDuration;
constexpr float ToolRestY = ToolButton::RestY;
// The photo a fresh editor measures its scale with: a camera frame turned upright.
constexpr int PlaceholderWidth = 288;
constexpr int PlaceholderHeight = 352;

// The caller passes a holder that carries the anchor and offset, which leaves the button's own
// rect free for animation, such as the squeeze in ScrollPhotoFrame.
core::UIButton& IconButton(UiBuilder parent, std::string name, std::string_view icon, Vec2 size) {
    UiBuilder button = parent.Child(std::move(name));
    button.Size(size.x, size.y).Image(icon).PreserveAspect().Button().CanvasGroup();
    return button.Node().AddComponent<core::UIButton>();
}

// Prepares a one-shot burst: nothing is emitted over time, and the whole count leaves at time 0. A
// speed of 420 and size of 36 give particles between 168 and 420 fast and between 18 and 36 large.
// The node starts inactive and goes inactive again when the burst ends, so it has to be started
// through PlayEffect.
platform::ui::ParticleEmitter& Effect(UiBuilder parent, std::string name, int count, float speed, float size) {
    UiBuilder node = parent.Child(std::move(name));
    node.Size(0, 0).Active(false);
    auto& effect = node.Node().AddComponent<platform::ui::ParticleEmitter>();
    effect.looping = false;
    effect.playOnAwake = false;
    effect.deactivateWhenStopped = true;
    effect.duration = 0.2f;
    effect.rateOverTime = 0;
    effect.bursts = {{0, count}};
    effect.startLifetime = {0.5f, 0.9f};
    effect.startSpeed = {speed * 0.4f, speed};
    effect.startSize = {size * 0.5f, size};
    effect.spread = 360;
    effect.startColor = core::UIStyle::ButtonColor(core::UIStyle::ColorIndexSub);
    effect.startColorMax = core::UIStyle::ButtonColor(core::UIStyle::ColorIndexCaution);
    effect.raycastTarget = false;
    return effect;
}

}  // namespace

PhotoEditor& PhotoEditor::Create(Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("PhotoEditor");
    root.Anchor(Anchor::Stretch).Size(0, 0).CanvasGroup().Image(Color::FromRgba255(60, 60, 60));
    auto& editor = root.Node().AddComponent<PhotoEditor>();
    editor.group_ = root.Get<platform::ui::CanvasGroup>();

    UiBuilder workspace = root.Child("Workspace");
    workspace.Image(Color::FromRgba255(236, 246, 252)).NoRaycast().Mask();
    editor.workspace_ = &workspace.Node();
    editor.photo_ = &workspace.Child("Photo")
                         .Anchor(Anchor::Top)
                         .Pivot(0.5f, 1.0f)
                         .Image(Color::White())
                         .NoRaycast()
                         .Made<platform::ui::Image>();
    editor.blendTextureMaterial_ = Material::Create(MaterialEffect::None, "BlendTexture");
    // Two frames are enough for scrolling: one is in front while the other waits to be loaded and
    // slid in, and then they trade places.
    for (int i = 0; i < 2; ++i)
        editor.frames_[static_cast<size_t>(i)] =
            &PhotoFrame::Create(workspace.Node(), "PhotoFrame" + std::to_string(i));
    UiBuilder stamps = workspace.Child("Stamps");
    stamps.Anchor(Anchor::Stretch).Size(0, 0);
    editor.stampLayer_ = &stamps.Node();
    editor.focus_ = &PhotoEditorFocus::Create(workspace.Node());
    editor.frameEffect_ = &Effect(workspace, "FrameEffect", 24, 420, 36);
    editor.smallExplosion_ = &Effect(workspace, "SmallExplosion", 40, 700, 48);
    editor.largeExplosion_ = &Effect(workspace, "LargeExplosion", 90, 1100, 64);

    // The tool bar rises from below while a sticker is focused.
    UiBuilder toolBox = root.Child("StampToolBox");
    toolBox.Anchor(Anchor::Bottom).Pivot(0.5f, 0.0f).Pos(40, ToolBarHiddenY).Size(360, 150).Active(false);
    editor.toolBox_ = &toolBox.Node();
    const std::array<std::pair<const char*, const char*>, 3> tools{
        {{"Mirror", "Photo/Mirror.png"}, {"Scale", "Photo/Scale.png"}, {"Turn", "Photo/Turn.png"}}};
    // The index becomes the Tool value below, so the order of the table must match the enum. The
    // holders stand at x -115, 0 and 115, and the buttons move up and down inside them.
    for (size_t i = 0; i < tools.size(); ++i) {
        UiBuilder holder = toolBox.Child(std::string(tools[i].first) + "Holder");
        holder.Anchor(Anchor::Bottom).Pivot(0.5f, 0.0f).Pos(-115.0f + 115.0f * static_cast<float>(i), 0).Size(108, 120);
        UiBuilder button = holder.Child(tools[i].first);
        button.Anchor(Anchor::Bottom).Pivot(0.5f, 0.0f).Pos(0, ToolRestY).Size(100, 100).Image(tools[i].second);
        // The editor's own gesture state decides what a press does; a lock taken while a tool is
        // held must not leave it pressed.
        auto& relay = button.Node().AddComponent<platform::ui::PressRelay>();
        relay.respectsInputLock = false;
        const Tool tool = static_cast<Tool>(i);
        relay.onDown = [&editor, tool] { editor.OnButtonPointerDown(tool); };
        relay.onExit = [&editor, tool] { editor.OnButtonPointerExit(tool); };
        relay.onClick = [&editor, tool] { editor.OnButtonPointerClick(tool); };
        editor.toolButtons_[i] = &button.Node().AddComponent<core::UIButton>();
    }

    editor.backButton_ = &IconButton(root.Child("BackHolder").Anchor(Anchor::TopLeft).Pos(64, -64).Size(0, 0), "Back",
                                     "Photo/Back.png", {96, 96});
    editor.saveButton_ = &IconButton(root.Child("SaveHolder").Anchor(Anchor::BottomRight).Pos(-72, 60).Size(0, 0),
                                     "Save", "Photo/Save.png", {112, 112});
    editor.frameButton_ = &IconButton(root.Child("FrameHolder").Anchor(Anchor::BottomRight).Pos(-200, 60).Size(0, 0),
                                      "Frame", "Photo/Frame.png", {96, 80});

    UiBuilder rod = root.Child("Rod");
    rod.Size(100, 100).Image("Photo/Rod.png").Button().CanvasGroup();
    editor.rodButton_ = &rod.Node().AddComponent<core::UIButton>();
    // The pivot is at the top end, so changing the height lets the line down from the rod or reels
    // it in.
    editor.rodBall_ = &rod.Child("Line")
                           .Anchor(Anchor::TopRight)
                           .Pivot(0.5f, 1.0f)
                           .Pos(-10, -6)
                           .Size(8, LineHeight)
                           .Image("Photo/Line.png", Color::FromRgba255(60, 60, 60))
                           .NoRaycast()
                           .Node();
    UiBuilder box = root.Child("CurrentStampBox");
    box.Size(104, 104).Image(core::UIStyle::CircleSprite).Button().Active(false);
    editor.currentStampBox_ = &box.Node().AddComponent<core::UIButton>();
    editor.currentStamp_ = &Stamp::Create(box.Node(), "CurrentStamp");
    // This sticker is a sample of the current choice, which AddStamp copies. Its own events and
    // raycasts are off so that a tap reaches the box button around it.
    editor.currentStamp_->SetEventTriggerEnabled(false);
    editor.currentStamp_->MainImage().raycastTarget = false;

    UiBuilder cover = root.Child("ResetCover");
    // Fully transparent but still a raycast target, this catches taps elsewhere while the
    // countdown and the reset-all run. It is created before the reset button, so the button being
    // held comes after it among the root's children.
    cover.Anchor(Anchor::Stretch).Size(0, 0).Image(Color(0, 0, 0, 0)).Active(false);
    editor.resetCover_ = &cover.Node();
    UiBuilder reset = root.Child("Reset");
    reset.Size(104, 104).Image("Photo/Reset.png").CanvasGroup();
    editor.resetButton_ = &reset.Node().AddComponent<core::UIButton>();
    // The button gets a material of its own, because the flash changes the material's blend factor
    // through SetResetColorFactor.
    editor.resetMaterial_ = Material::Create(MaterialEffect::ColorBlend, "ResetFlash");
    editor.resetMaterial_->SetColor(Material::EffectColor, Color::White());
    reset.Get<platform::ui::Image>()->SetMaterial(editor.resetMaterial_);
    auto& resetRelay = reset.Node().AddComponent<platform::ui::PressRelay>();
    // The release has to arrive even if input is locked during the hold, or the countdown would
    // run on without a finger on the button.
    resetRelay.respectsInputLock = false;
    resetRelay.onDown = [&editor] { editor.ShowResetCountDown(); };
    resetRelay.onUp = [&editor] { editor.HideResetCoundDown(); };

    editor.picker_ = &PhotoEditorStamps::Create(root.Node());
    editor.countDown_ = &PhotoEditorCountDown::Create(root.Node());
    editor.flash_ = &root.Child("Flash")
                         .Anchor(Anchor::Stretch)
                         .Size(0, 0)
                         .Image(Color::White())
                         .Active(false)
                         .Made<platform::ui::Image>();
    return editor;
}

// Called once, after the host is filled in. The order inside matters: the rules come first because
// sizes are read from them, button places come before the covered areas are measured, and the
// first frame comes before the photo scale.
void PhotoEditor::Init() {
    const Vec2 canvas = Util::canvasSizeDelta;
    rules_.emplace(canvas.x, canvas.y);
    const float w = rules_->workspaceWidth();
    const float h = rules_->workspaceHeight();
    workspace_->Rect().sizeDelta = {w, h};
    for (auto* frame : frames_) frame->Init(w, h);
    // Places are offsets from the canvas centre: on a canvas of 720 by 1280 the rod rests at
    // (-310, -590).
    rodButton_->GetNode().Rect().anchoredPosition = {-canvas.x / 2 + 50, -canvas.y / 2 + 50};
    rodBall_->Rect().sizeDelta.y = LineHeight;
    currentStampBox_->GetNode().Rect().anchoredPosition = {-canvas.x / 2 + 170, -canvas.y / 2 + 60};
    resetButton_->GetNode().Rect().anchoredPosition = {canvas.x / 2 - 64, canvas.y / 2 - 64};
    // RemoveAllStamps moves the button to the centre, so its resting place is kept for the way
    // back.
    resetButtonAnchoredPos_ = resetButton_->GetNode().Rect().anchoredPosition;

    rodButton_->AddListener([this] { OpenPicker(); });
    currentStampBox_->AddListener([this] { OpenPicker(); });
    frameButton_->AddListener([this] { ScrollPhotoFrame(); });
    saveButton_->AddListener([this] { SaveClicked(); });
    backButton_->AddListener([this] { BackClicked(); });
    focus_->Init([this] { RemoveStamp(); },
                 [this](Vec2 at, float margin) {
                     const Point2 clear = rules_->KeepClear({at.x, at.y}, margin);
                     return Vec2{clear.x, clear.y};
                 });
    // Measured after the buttons have been placed above; earlier the rules would be given the
    // places left by Create.
    rules_->SetCovered(CoveredPlaces());
    countDown_->Init();
    // The picker receives the host's entries at this moment, so entries set on the editor's host
    // later do not reach it.
    picker_->host = {.setEnabled = host.setEnabled,
                     .catalogue = host.catalogue,
                     .player = host.player,
                     .marks = host.marks,
                     .collection2Unlocked = host.collection2Unlocked,
                     .close = [this](Stamp* chosen) { HidePhotoEditorStamps(chosen); }};
    picker_->Init();
    Reset();

    // The photo scale is measured once, on a camera-sized placeholder under the first frame.
    auto placeholder = platform::render::Texture::Create(
        PlaceholderWidth, PlaceholderHeight,
        std::vector<uint8_t>(static_cast<size_t>(PlaceholderWidth * PlaceholderHeight * 4), 255));
    if (placeholder) ResetPhoto(std::move(placeholder).value());
    // The frame is given the placeholder's displayed height, and the resulting scale stays on the
    // photo node for later photos too. ResetPhoto changes the size and the sprite but not this
    // scale.
    photoScale_ = FrontFrame().PhotoScale(photo_->GetNode().Rect().sizeDelta.y);
    photo_->GetNode().Rect().localScale = {photoScale_, photoScale_, 1};
    blendTextureMaterial_->SetFloat("_ARScale", photoScale_);
    ResetLocalize();
    // Hiding at once runs the full clean-up, which also drops the placeholder texture.
    Hide({}, true);
}

// Returns the areas of the buttons and the tool bar in the workspace's own coordinates, the form
// rules_ takes them in. The result is a snapshot, so moving a button for good calls for a new
// SetCovered.
std::vector<PhotoEditorRules::Covered> PhotoEditor::CoveredPlaces() const {
    std::vector<PhotoEditorRules::Covered> covered;
    const auto& space = workspace_->Rect();
    // A node's own rect at its rest place, whatever scale or slide its animations have reached.
    const auto add = [&](const Node& node, Vec2 shift) {
        const auto& rect = node.Rect();
        const platform::Rect local = rect.LocalRect();
        const platform::Affine2 toWorld =
            node.Parent()->Rect().LocalToWorld() * platform::Affine2::Translation(rect.LocalPosition() + shift);
        // Transforming two opposite corners is enough as long as no parent is rotated; the min and
        // max below put them in order even if an axis is flipped.
        const Vec2 a = space.WorldToLocal(toWorld.Apply(local.Min()));
        const Vec2 b = space.WorldToLocal(toWorld.Apply(local.Max()));
        covered.push_back({{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}});
    };
    for (const core::UIButton* button :
         {backButton_, saveButton_, frameButton_, resetButton_, rodButton_, currentStampBox_})
        add(button->GetNode(), {0, 0});
    // The tool bar, risen, while a sticker is focused.
    add(*toolBox_, {0, -toolBox_->Rect().anchoredPosition.y});
    return covered;
}

void PhotoEditor::ResetLocalize() {
    picker_->ResetLocalize();
    countDown_->ResetLocalize();
}

// Goes back to the catalogue's first frame with frames_[0] in front, so photoFrameIndex_ and the
// active node agree. With no catalogue or an empty table the frame's content stays as it was.
void PhotoEditor::Reset() {
    photoFrameDataIndex_ = 0;
    photoFrameIndex_ = 0;
    if (host.catalogue && !host.catalogue->GetTables().photoFrameDataList.empty())
        frames_[0]->Reset(host.catalogue->GetTables().photoFrameDataList[0]);
    frames_[0]->GetNode().SetActive(true);
    frames_[0]->GetNode().Rect().anchoredPosition = {0, 0};
    frames_[1]->GetNode().SetActive(false);
    picker_->Reset();
}

void PhotoEditor::ResetPhoto(Photo texture) {
    // An absent or zero-width photo is ignored and the previous one stays; this also keeps the
    // width from being a zero divisor below.
    if (!texture || texture->Width() <= 0) return;
    photoTexture_ = std::move(texture);
    auto& rect = photo_->GetNode().Rect();
    // The photo takes the workspace's full width and keeps its proportions: 288 by 352 pixels on a
    // width of 576 gives a height of 704.
    rect.sizeDelta = {rules_->workspaceWidth(), rules_->workspaceWidth() * static_cast<float>(photoTexture_->Height()) /
                                                    static_cast<float>(photoTexture_->Width())};
    photo_->SetSprite(platform::render::Sprite::FromTexture(photoTexture_));
}

// Only the index changes here. The frame becomes visible when Show resets the front frame with it.
void PhotoEditor::SetDefaultPhotoFrame(const core::PhotoFrameData& frame) {
    if (host.catalogue)
        photoFrameDataIndex_ = PhotoEditorRules::FrameIndexOf(host.catalogue->GetTables().photoFrameDataList, frame.id,
                                                              photoFrameDataIndex_);
}

// Call this before Show when the photo comes straight from the camera. The active flash node is
// what Show tests to pick its opening, and the alpha must be 1 because Hide leaves the group at 0.
void PhotoEditor::Flash() {
    flash_->color = Color::White();
    flash_->GetNode().SetActive(true);
    group_->alpha = 1;
    GetNode().SetActive(true);
}

void PhotoEditor::Message(std::string_view label, int buttonMode, std::function<void()> ok, std::string_view thumb) {
    core::MessageDialog::Message message{.str = Util::GetLocalizeText("Decoration", label),
                                         .okAction = std::move(ok),
                                         .buttonMode = buttonMode,
                                         .thumbMode = std::string(thumb)};
    // Without a message hook the OK action runs at once, so a flow that continues from the dialog,
    // such as the one after saving, does not stall. Questions with a cancel button then count as
    // confirmed.
    if (host.showMessage) {
        host.showMessage(std::move(message));
    } else if (message.okAction) {
        message.okAction();
    }
}

// Opens a visit: the frame, sticker list, rules and buttons are put in their starting state first,
// then the opening animation runs, and the buttons come in after it. The callback runs once they
// are shown, or on the OK of the first-visit message.
void PhotoEditor::Show(std::function<void()> callback) {
    if (host.catalogue && !host.catalogue->GetTables().photoFrameDataList.empty()) {
        const auto& frames = host.catalogue->GetTables().photoFrameDataList;
        // The index is kept inside the table: with 5 frames a stored index of 9 selects frame 4.
        FrontFrame().Reset(frames[static_cast<size_t>(
            std::clamp<int32_t>(photoFrameDataIndex_, 0, static_cast<int32_t>(frames.size()) - 1))]);
    }
    picker_->ResetStampList();
    rules_->Show();
    workspace_->Rect().localScale = {1, 1, 1};
    resetCover_->SetActive(false);
    currentStampBox_->GetNode().SetActive(false);
    ApplyRodAvailability();
    for (core::UIButton* button : {backButton_, saveButton_, rodButton_, frameButton_, resetButton_}) button->Reset();
    // OpenPicker switches the rod's node off at its end, so a visit closed with the picker open
    // would leave the next one without a rod.
    rodButton_->GetNode().SetActive(true);
    core::AnalyticsEventManager::ShowPhotoEditor();

    const auto opened = [this, callback = std::move(callback)] {
        ShowButtons([this, callback] {
            core::PlayerData* player = Player();
            if (player && !player->isDonePhotoEditor) {
                // The flag is set and saved before the message appears, so the message counts as
                // given even if the dialog is not answered. The callback moves to the OK action,
                // which makes the caller wait for it.
                player->isDonePhotoEditor = true;
                SavePlayer();
                Message("FirstMessage", core::MessageDialog::ButtonModeOk, callback);
                return;
            }
            if (callback) callback();
        });
    };
    sequence_.Kill();
    sequence_ = Tweens::CreateSequence();
    // An active flash means the visit starts from a camera shot; otherwise the whole editor fades
    // in from its present alpha.
    if (flash_->GetNode().ActiveSelf()) {
        // After a camera shot: the photo fills the screen's width under the flash, then settles.
        const float full = Util::canvasSizeDelta.x / rules_->workspaceWidth();
        // A canvas 720 wide and a workspace 600 wide give a scale of 1.2, which shrinks to 1 after
        // the flash has faded.
        workspace_->Rect().localScale = {full, full, 1};
        sequence_.Append(NodeTweens::DOFade(flash_->GetNode(), 0, 0.7f).SetEase(Ease::InQuad))
            .AppendCallback([this] { flash_->GetNode().SetActive(false); })
            .Append(NodeTweens::DOScale(*workspace_, 1, 0.3f).SetEase(Ease::InQuad));
    } else {
        GetNode().SetActive(true);
        sequence_.Append(
            NodeTweens::DOFade(GetNode(), 1, 0.2f, platform::tween::AlphaKind::CanvasGroup).SetEase(Ease::OutQuad));
    }
    // Both openings end here, so the buttons and the first-visit check wait for whichever
    // animation was chosen.
    sequence_.AppendCallback(opened);
    sequence_.SetTarget(GetNode());
}

// The reset button is shown only when there are stickers to remove. The done callback hangs on the
// back button, which is shown on every call, so it does not depend on the optional buttons. Pass
// withRod as false when another animation brings the rod in.
void PhotoEditor::ShowButtons(std::function<void()> done, bool withRod) {
    if (!stamps_.empty()) resetButton_->Show({}, ShowDuration);
    if (withRod) rodButton_->Show({}, ShowDuration);
    frameButton_->Show({}, ShowDuration);
    saveButton_->Show({}, ShowDuration);
    backButton_->Show(std::move(done), ShowDuration);
}

// The frame button leaves in every case. RemoveAllStamps keeps the reset button by passing false,
// since that button takes part in its animation.
void PhotoEditor::HideButtons(bool withReset, bool withSave, bool withBack) {
    if (withReset) resetButton_->Hide({}, HideDuration);
    frameButton_->Hide({}, HideDuration);
    if (withSave) saveButton_->Hide({}, HideDuration);
    if (withBack) backButton_->Hide({}, HideDuration);
}

void PhotoEditor::ApplyRodAvailability() {
    if (rules_->RodAvailable()) {
        rodButton_->SetActive(true);
        currentStampBox_->Show({}, ShowDuration);
    } else {
        rodButton_->SetActive(false);
        currentStampBox_->Reset();
    }
    // The dimmed rod still answers a tap, with the "stickers full" message.
    rodButton_->GetComponent<platform::ui::CanvasGroup>()->interactable = true;
}

void PhotoEditor::Hide(std::function<void()> callback, bool atOnce) {
    // This clean-up runs after the fade, or directly when hiding at once, so the picture and
    // stickers stay visible until the editor is gone.
    const auto closed = [this, callback = std::move(callback)] {
        GetNode().SetActive(false);
        toolBox_->Rect().anchoredPosition.y = ToolBarHiddenY;
        toolBox_->SetActive(false);
        focus_->GetNode().SetActive(false);
        flash_->GetNode().SetActive(false);
        photoTexture_.reset();
        photo_->SetSprite(nullptr);
        // The sticker nodes are destroyed while the list still points to them, then the list is
        // emptied, so no pointer to a destroyed node is kept.
        for (Stamp* stamp : stamps_)
            if (auto* scene = stamp->GetNode().GetScene()) scene->Destroy(stamp->GetNode());
        stamps_.clear();
        rules_->Show();
        currentStamp_->ReleaseAssets();
        picker_->ReleaseAssets();
        if (callback) callback();
    };
    // Nothing of this visit may run on after it: no sequence, countdown or reset-all.
    sequence_.Kill();
    resetSequence_.Kill();
    // The two phases have separate ways out: a countdown is released, a running reset-all is
    // marked as ended. Without this the gesture would take its old phase into the next visit.
    if (gesture_.phase() == ResetAllGesture::Phase::COUNTING_DOWN) gesture_.Release();
    if (gesture_.phase() == ResetAllGesture::Phase::RESETTING_ALL) gesture_.ResetAllEnded();
    // The sequence callbacks that would switch the cover off and stop the sound were killed above,
    // so both are done here.
    resetCover_->SetActive(false);
    countDown_->Hide({}, 0);
    core::SoundManager::Stop("Se_Ui_Button_Bromble");
    if (atOnce) {
        group_->alpha = 0;
        closed();
        return;
    }
    NodeTweens::DOFade(GetNode(), 0, HideDuration, platform::tween::AlphaKind::CanvasGroup)
        .SetEase(Ease::InQuad)
        .OnComplete(closed);
}

// Steps back by one level: out of sticker focus, out of the picker, or to the question about
// leaving. In other states the key does nothing.
void PhotoEditor::Escape() {
    switch (rules_->status()) {
        case EditorState::MAIN: BackClicked(); break;
        case EditorState::STAMPS: HidePhotoEditorStamps(nullptr); break;
        case EditorState::STAMP_FOCUS:
            core::SoundManager::Play("Se_Ui_CheckOff");
            FocusStampOff();
            break;
    }
}

// Leaving is handed to the host after the confirmation; the editor does not call its own Hide
// here.
void PhotoEditor::BackClicked() {
    Message("BackCheck", core::MessageDialog::ButtonModeOkCancel, [this] {
        if (host.hidePhotoEditor) host.hidePhotoEditor();
    });
}

// ---- stickers ----

int32_t PhotoEditor::IndexOf(const Stamp& stamp) const {
    for (size_t i = 0; i < stamps_.size(); ++i)
        if (stamps_[i] == &stamp) return static_cast<int32_t>(i);
    // A sticker being removed is already out of the list while its animation plays. Callers take
    // -1 to mean that its late pointer events must be ignored.
    return -1;
}

// Gives null when nothing is focused or the index has no node in stamps_, so callers check for
// null before using a tool.
Stamp* PhotoEditor::FocusStamp() const {
    const auto index = rules_->focusIndex();
    return index && *index < stamps_.size() ? stamps_[*index] : nullptr;
}

uint32_t PhotoEditor::HandledPointerEvents() const { return static_cast<uint32_t>(PointerEvent::Click); }

// With a sticker focused, a tap beside it ends the focus and places nothing. In the main state it
// places the current sticker, provided the box with that sticker is active and the point lies on
// the workspace.
void PhotoEditor::OnPointerClick(PointerEventData& event) {
    if (rules_->status() == EditorState::STAMP_FOCUS) {
        core::SoundManager::Play("Se_Ui_CheckOff");
        FocusStampOff();
        return;
    }
    if (rules_->status() != EditorState::MAIN || !currentStampBox_->GetNode().ActiveSelf()) return;
    Vec2 local{};
    // The point is taken in the editor node's space and passed on unchanged as the place on the
    // sticker layer, which fits as long as both share centre and scale.
    if (!event.ToLocal(GetNode(), local) || !rules_->IsOnWorkspace({local.x, local.y})) return;
    AddStamp(local);
}

// The rules accept the sticker first and the node is made afterwards, appended at the end of
// stamps_ so that both sides give it the same index. A full board gets a message, and another
// refusal changes nothing.
void PhotoEditor::AddStamp(Vec2 position) {
    if (rules_->IsFull()) {
        Message("Decoration_Message_SealFull", core::MessageDialog::ButtonModeOk);
        return;
    }
    if (rules_->AddSticker({position.x, position.y}) != PlaceResult::PLACED) return;
    // FocusStampOn further down lifts this lock, either directly or when the tool bar has risen.
    SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    Stamp& stamp = Stamp::Create(*stampLayer_, "Stamp" + std::to_string(stamps_.size()));
    stamp.SetDownCallback([this](Stamp& pressed) { OnStampDown(pressed); });
    stamp.SetClickCallback([this](Stamp& tapped) { OnStampClick(tapped); });
    stamp.DraggablePhotoEditor(this);
    // The new sticker takes its content from the one in the current-sticker box, so that sample
    // must have been filled from the picker before.
    stamp.Reset(*currentStamp_);
    stamp.UpdateSize(StampSize * StampLayoutScale);
    stamp.SetAnchoredPosition(position);
    stamps_.push_back(&stamp);
    FocusStampOn(stamps_.size() - 1);
    focus_->SetClickOff(true);

    core::PlayerData* player = Player();
    // Checked after the sticker is in place, so the one that completes the condition counts too.
    if (player && rules_->EarnsFullStampCostume(*player)) {
        if (host.addNewCostume) host.addNewCostume(game::GameBalance::FullStampCostumeId);
        if (host.showCostumeAcquired) host.showCostumeAcquired(game::GameBalance::FullStampCostumeId, 0);
    }
}

// Handles the start of a press, ahead of the tap that OnStampClick gets. The rules decide whether
// the press moves the focus here, and their click-off answer is passed on so that focus_ works
// with the same one.
void PhotoEditor::OnStampDown(Stamp& stamp) {
    const int32_t index = IndexOf(stamp);
    if (index < 0) return;
    if (rules_->OnStickerDown(static_cast<size_t>(index))) {
        core::SoundManager::Play("Se_Ui_CheckOn");
        FocusStampOn(static_cast<size_t>(index));
    }
    focus_->SetClickOff(rules_->clickOff());
}

void PhotoEditor::OnStampClick(Stamp& stamp) {
    const int32_t index = IndexOf(stamp);
    // The rules have the say on whether this tap ends the focus, because the press before it may
    // just have set the focus on the same sticker.
    if (index < 0 || !rules_->OnStickerClick(static_cast<size_t>(index))) return;
    core::SoundManager::Play("Se_Ui_CheckOff");
    FocusStampOff();
}

// Returns where the sticker is to stand, which is the place the rules allow and not always the one
// asked for. A sticker missing from the list gets its own position back and so stays put.
Vec2 PhotoEditor::DragStamp(Stamp& stamp, Vec2 position) {
    const int32_t index = IndexOf(stamp);
    if (index < 0) return stamp.AnchoredPosition();
    const auto at = rules_->DragSticker(static_cast<size_t>(index), {position.x, position.y});
    const Vec2 clamped{at->x, at->y};
    // The focus frame follows the sticker by the same corrected position, so the two can't drift
    // apart at a limit.
    if (FocusStamp() == &stamp) focus_->SetAnchoredPosition(clamped);
    // A drag is not a tap, so letting go at its end must not take the focus away.
    focus_->SetClickOff(false);
    return clamped;
}

void PhotoEditor::FocusStampOn(size_t index) {
    Stamp& stamp = *stamps_[index];
    // Raises the sticker over its neighbours by node order alone. stamps_ keeps its order, so the
    // indexes shared with rules_ remain valid.
    stamp.GetNode().SetAsLastSibling();
    focus_->Reset(stamp);
    focus_->GetNode().SetActive(true);
    // The bar is already up when the focus passes from one sticker to another, so nothing needs
    // animating and input is released here.
    if (toolBox_->ActiveSelf()) {
        SetEnabled(true);
        return;
    }
    SetEnabled(false);
    resetButton_->Hide({}, HideDuration);
    frameButton_->Hide({}, HideDuration);
    rodButton_->Hide({}, HideDuration);
    // A tool may have been left pressed or half raised at the last focus; the bar comes up with
    // all three at rest.
    for (core::UIButton* button : toolButtons_) button->GetNode().Rect().anchoredPosition.y = ToolRestY;
    toolBox_->SetActive(true);
    NodeTweens::DOAnchorPosY(*toolBox_, 0, 0.3f).OnComplete([this] { SetEnabled(true); });
}

// Runs the way into focus backwards: the bar sinks, then the rod's state is refreshed, then the
// buttons return, and input is released after the back button has appeared. The rules lose the
// focus at the start, so taps are judged by the new state from then on.
void PhotoEditor::FocusStampOff() {
    SetEnabled(false);
    rules_->Unfocus();
    focus_->Hide({}, HideDuration);
    NodeTweens::DOAnchorPosY(*toolBox_, ToolBarHiddenY, HideDuration).SetEase(Ease::OutQuad).OnComplete([this] {
        toolBox_->SetActive(false);
        ApplyRodAvailability();
        ShowButtons([this] { SetEnabled(true); });
    });
}

// Pointer and index are both read before the rules forget the focus, since neither could be found
// afterwards. The sticker leaves rules_ and stamps_ together to keep later indexes equal, while
// its node lives on for the removal animation, whose end brings the buttons back.
void PhotoEditor::RemoveStamp() {
    Stamp* stamp = FocusStamp();
    const auto index = rules_->focusIndex();
    if (stamp == nullptr || !index) return;
    core::SoundManager::Play("Se_Result_BallThrow");
    SetEnabled(false);
    rules_->RemoveFocused();
    stamps_.erase(stamps_.begin() + static_cast<std::ptrdiff_t>(*index));
    stamp->Remove([this] { FocusStampOff(); }, HideDuration);
}

// ---- tools ----

void PhotoEditor::OnButtonPointerDown(Tool tool) {
    // toolButton_ supplies the height to move to and is shared by the three tools, so it follows
    // one press at a time.
    NodeTweens::DOAnchorPosY(ToolButtonOf(tool).GetNode(), toolButton_.OnPointerDown(), 0.1f);
}

void PhotoEditor::OnButtonPointerExit(Tool tool) {
    NodeTweens::DOAnchorPosY(ToolButtonOf(tool).GetNode(), toolButton_.OnPointerExit(), HideDuration);
}

// The rules take the change first and the node is then animated to match. Input stays locked until
// the sticker's animation ends, which keeps quick taps from starting a second change on a
// half-finished one. Without a focused sticker, or when toolButton_ rejects the click, nothing
// happens.
void PhotoEditor::OnButtonPointerClick(Tool tool) {
    Stamp* stamp = FocusStamp();
    if (stamp == nullptr || !toolButton_.OnPointerClick()) return;
    SetEnabled(false);
    const auto enable = [this] { SetEnabled(true); };
    switch (tool) {
        case Tool::MIRROR:
            core::SoundManager::Play("Se_Ui_Button_Reverse");
            rules_->ReflectFocused();
            stamp->Reflect(enable, HideDuration);
            break;
        case Tool::SCALE: {
            const auto step = rules_->ScaleFocused();
            core::SoundManager::Play(step->sound);
            NodeTweens::DOScale(stamp->GetNode(), step->target, HideDuration).SetEase(Ease::OutQuad).OnComplete(enable);
            // The focus frame is resized where the sticker is scaled: a sticker of 200 by 200 with
            // a target of 1.5 gets a frame of 300 by 300.
            NodeTweens::DOSizeDelta(focus_->GetNode(),
                                    {stamp->GetSizeDelta().x * step->target, stamp->GetSizeDelta().y * step->target},
                                    HideDuration)
                .SetEase(Ease::OutQuad);
            break;
        }
        case Tool::TURN:
            core::SoundManager::Play("Se_Ui_Button");
            rules_->RotateFocused();
            stamp->Rotate(-45, enable, HideDuration);
            break;
    }
}

void PhotoEditor::ResetToolButtons(float duration) {
    // The shared press state is cleared along with the heights; otherwise a tool could look
    // released and still count as held.
    toolButton_.OnResume();
    for (core::UIButton* button : toolButtons_) NodeTweens::DOAnchorPosY(button->GetNode(), ToolRestY, duration);
}

// Acts on return to the app, because a finger lifted while it was paused may not have been
// reported. Tools go back to rest, and a countdown is cancelled rather than left to run to its
// end.
void PhotoEditor::OnApplicationPause(bool paused) {
    if (paused) return;
    if (toolBox_->ActiveSelf()) ResetToolButtons(HideDuration);
    HideResetCoundDown();
}

// ---- picker ----

void PhotoEditor::OpenPicker() {
    // The dimmed rod also leads here, which is how a full board gets its message.
    if (rules_->OpenPicker() == PlaceResult::FULL) {
        Message("Decoration_Message_SealFull", core::MessageDialog::ButtonModeOk);
        return;
    }
    // Input stays locked through the whole rod animation and is released when the picker's hint
    // has been shown.
    SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    core::SoundManager::Play("Se_Ui_HangingRod");
    HideButtons(true, true, true);
    const Vec2 canvas = Util::canvasSizeDelta;
    Node& dialog = picker_->Show();
    const Vec2 size = dialog.Rect().sizeDelta;
    Node& rod = rodButton_->GetNode();
    // The dialog starts with its left edge on the canvas edge and its top 110 below the rod,
    // exactly where the lowered line ends. On a canvas 720 wide, a dialog 600 wide gets x -60, so
    // its left edge is at -360.
    dialog.Rect().anchoredPosition = {(size.x - canvas.x) / 2, rod.Rect().anchoredPosition.y - 110 - size.y / 2};
    sequence_.Kill();
    sequence_ = Tweens::CreateSequence();
    // First the line is let down to the dialog, then rod and dialog rise together while the line
    // is reeled in. The end places keep the rod 50 right of the dialog's left edge, as at the
    // start, so the two move as if tied together. The rod then slides left and is switched off.
    sequence_.Append(NodeTweens::DOHeight(*rodBall_, 110, 0.4f).SetEase(Ease::OutQuad))
        .AppendCallback([this] { currentStampBox_->Reset(); })
        .Append(NodeTweens::DOAnchorPos(rod, {50 - size.x / 2, size.y / 2 + 30}, 0.6f))
        .Join(NodeTweens::DOHeight(*rodBall_, LineHeight, 0.6f))
        .Join(NodeTweens::DOAnchorPos(dialog, {0, -20}, 0.6f))
        .Append(NodeTweens::DOAnchorPosX(rod, -canvas.x / 2 - 30, 0.2f))
        .AppendCallback([this, &rod] {
            rod.SetActive(false);
            picker_->ShowHint([this] { SetEnabled(true); });
        });
    sequence_.SetTarget(GetNode());
}

// Closes the picker with the chosen sticker, or with null when it is cancelled. The choice is told
// to the rules, copied into the current-sticker box, and then the rod comes back in from below.
void PhotoEditor::HidePhotoEditorStamps(Stamp* chosen) {
    SetEnabled(false);
    core::SoundManager::Play(chosen ? "Se_Ui_Click01" : "Se_Ui_Cancel");
    // Stays empty on a cancel, which tells ClosePicker that nothing was picked. A choice is
    // described either by its creature ids or by its seal id, with the creature looked at first.
    std::optional<StickerKind> kind;
    if (chosen) {
        StickerKind k;
        if (const auto* critter = chosen->GetCritterData()) {
            k.critterId = critter->id;
            k.rosterNumber = critter->rosterNumber;
        } else if (const auto* seal = chosen->GetStampData()) {
            k.stampId = seal->id;
        }
        kind = k;
    }
    rules_->ClosePicker(kind);
    const Vec2 canvas = Util::canvasSizeDelta;
    Node& rod = rodButton_->GetNode();
    // The rod was left at the left edge and switched off, so it is set up again 150 below its
    // resting height with the line let out. The sequence after the picker's exit lifts it and
    // reels the line in.
    rod.Rect().anchoredPosition = {-canvas.x / 2 + 50, -canvas.y / 2 - 100};
    rodBall_->Rect().sizeDelta.y = 105;
    rod.SetActive(true);
    rodButton_->GetNode().Rect().localScale = {1, 1, 1};
    if (chosen) {
        // The content is copied before the picker is told to hide, so the box does not depend on
        // the picker's own sticker afterwards.
        currentStamp_->Reset(*chosen);
        currentStamp_->UpdateSize(StampSize * StampLayoutScale);
        currentStampBox_->GetNode().SetActive(true);
    }
    currentStampBox_->Show({}, ShowDuration);
    // The lambda carries just the fact that something was picked, not the pointer, which it would
    // otherwise use after the picker has closed.
    picker_->Hide([this, &rod, picked = chosen != nullptr, canvas] {
        sequence_.Kill();
        sequence_ = Tweens::CreateSequence();
        sequence_.Append(NodeTweens::DOAnchorPosY(rod, -canvas.y / 2 + 50, 0.3f))
            .Append(NodeTweens::DOHeight(*rodBall_, LineHeight, 0.3f))
            .AppendCallback([this, picked] {
                rodButton_->SetInteractable(true);
                ShowButtons(
                    [this, picked] {
                        core::PlayerData* player = Player();
                        // The hint about a first choice is tied to a saved flag, so a cancelled
                        // picker does not use it up.
                        if (picked && player && !player->isDoneAddStamp) {
                            player->isDoneAddStamp = true;
                            SavePlayer();
                            Message("SealChoiceFirst", core::MessageDialog::ButtonModeOk);
                            return;
                        }
                        SetEnabled(true);
                    },
                    false);
            });
        sequence_.SetTarget(GetNode());
    });
}

// ---- frames ----

void PhotoEditor::ScrollPhotoFrame() {
    // Without frames there is nothing to scroll to, and leaving before SetEnabled(false) means
    // input is not locked for nothing.
    if (host.catalogue == nullptr || host.catalogue->GetTables().photoFrameDataList.empty()) return;
    const auto& frames = host.catalogue->GetTables().photoFrameDataList;
    SetEnabled(false);
    sequence_.Kill();
    PhotoFrame& oldFrame = FrontFrame();
    // Flips between 0 and 1. The old frame's reference is taken before the flip and the new one's
    // after it, so the order of these lines decides which frame leaves and which enters.
    photoFrameIndex_ ^= 1;
    // Without a hook for the second collection it counts as locked.
    photoFrameDataIndex_ = PhotoEditorRules::NextFrameIndex(photoFrameDataIndex_, frames,
                                                            host.collection2Unlocked && host.collection2Unlocked());
    PhotoFrame& newFrame = FrontFrame();
    newFrame.Reset(frames[static_cast<size_t>(photoFrameDataIndex_)]);
    const float h = rules_->workspaceHeight();
    // The new frame waits one workspace height below, and both then move up by that height, so its
    // top edge follows the old frame's bottom edge.
    newFrame.GetNode().Rect().anchoredPosition = {0, -h};
    newFrame.GetNode().SetActive(true);
    Node& button = frameButton_->GetNode();
    // The burst sits on the workspace's bottom edge, where the new frame comes in.
    frameEffect_->GetNode().Rect().anchoredPosition = {0, -h / 2};
    sequence_ = Tweens::CreateSequence();
    // The button is pressed flat to 70, stretches to 120 and settles at 80, the height it was
    // built with. The frames move during the last part, straight after the burst and the sound.
    sequence_.Append(NodeTweens::DOHeight(button, 70, 0.075f).SetEase(Ease::OutQuad))
        .Append(NodeTweens::DOHeight(button, 120, 0.15f).SetEase(Ease::InQuad))
        .AppendCallback([this] {
            PlayEffect(*frameEffect_);
            core::SoundManager::Play("Se_Result_BallClose");
        })
        .Append(NodeTweens::DOHeight(button, 80, 0.3f).SetEase(Ease::OutQuad))
        .Join(NodeTweens::DOAnchorPosY(oldFrame.GetNode(), h, 0.3f).SetEase(Ease::OutQuad))
        .Join(NodeTweens::DOAnchorPosY(newFrame.GetNode(), 0, 0.3f).SetEase(Ease::OutQuad))
        .AppendCallback([this, &oldFrame] {
            // The frame that left is switched off but kept, ready to be the incoming one at the
            // next scroll.
            oldFrame.GetNode().SetActive(false);
            SetEnabled(true);
        });
    sequence_.SetTarget(GetNode());
}

// The emitter switches its node off when it stops, so the node is activated first; the effect is
// then set to time 0 before it plays.
void PhotoEditor::PlayEffect(platform::ui::ParticleEmitter& effect) {
    effect.GetNode().SetActive(true);
    effect.Simulate(0, true);
    effect.Play();
}

// ---- reset-all ----

float PhotoEditor::ResetButtonColorFactor() const { return resetMaterial_->GetFloat(Material::EffectFactor); }

void PhotoEditor::SetResetColorFactor(float factor) { resetMaterial_->SetFloat(Material::EffectFactor, factor); }

// Starts the hold that clears the board. The gesture refuses a press that doesn't fit its phase.
// From here one of two ends follows: HideResetCoundDown on an early release, or RemoveAllStamps
// after the countdown.
void PhotoEditor::ShowResetCountDown() {
    if (!gesture_.Press()) return;
    Node& button = resetButton_->GetNode();
    // Leftovers of an earlier hold are stopped before the values are set, because a running tween
    // would write over them.
    resetSequence_.Kill();
    Tweens::Kill(button);
    button.Rect().localRotationZ = 0;
    SetResetColorFactor(0);
    resetCover_->SetActive(true);
    core::SoundManager::Play("Se_Ui_Button_Bromble", false, 1, 1, core::SoundManager::PlayModeForce, true);
    // The swing below goes to 10 and back, so starting at -10 makes it even on both sides.
    button.Rect().localRotationZ = -10;
    const int32_t n = static_cast<int32_t>(stamps_.size());
    // The three effects are timed to end together at 3.5 seconds: 10 flashes of 0.35, one growth
    // of 3.5 and 35 swings of 0.1. Changing one length calls for changing the others. The target
    // size depends on the number of stickers.
    resetSequence_ = Tweens::CreateSequence();
    resetSequence_
        .Append(Tweens::FromTo<float>([this](const float& f) { SetResetColorFactor(f); }, 0.0f, 0.7f, 0.35f)
                    .SetEase(Ease::InQuad)
                    .SetLoops(10))
        .Insert(0, NodeTweens::DOScale(button, ResetAllGesture::Growth(n), 3.5f).SetEase(Ease::InQuad))
        .Insert(0, NodeTweens::DOLocalRotateZ(button, 10, 0.1f, RotateMode::Absolute)
                       .SetEase(Ease::Linear)
                       .SetLoops(35, platform::tween::LoopType::Yoyo));
    // Held to the countdown's last beat, the reset-all is decided: a release while the box
    // closes no longer stops it.
    resetSequence_.InsertCallback(ResetAllGesture::CountDownSeconds, [this] { gesture_.CountDownEnded(); });
    resetSequence_.SetTarget(button);
    core::SoundManager::Play("Se_Ui_CheckOn");
    // The phase is tested again when the countdown box reports, so stickers are removed only if
    // the gesture reached its decision and was not cancelled meanwhile.
    countDown_->Show([this] {
        if (gesture_.phase() == ResetAllGesture::Phase::RESETTING_ALL) RemoveAllStamps();
    });
}

void PhotoEditor::HideResetCoundDown() {
    // Once the reset-all runs the button is its; only a countdown is cancelled.
    if (gesture_.phase() != ResetAllGesture::Phase::COUNTING_DOWN) return;
    // Undoes what ShowResetCountDown set up: angle, flash, sound, size, cover and countdown box.
    // The tweens are killed first so that none of them changes the restored values.
    Node& button = resetButton_->GetNode();
    resetSequence_.Kill();
    Tweens::Kill(button);
    button.Rect().localRotationZ = 0;
    SetResetColorFactor(0);
    core::SoundManager::Stop("Se_Ui_Button_Bromble");
    button.Rect().localScale = {1, 1, 1};
    gesture_.Release();
    resetCover_->SetActive(false);
    countDown_->Hide({}, HideDuration);
}

// Flies the button to the centre, lets it burst and sends the stickers out of the picture. It
// takes over from the countdown, so the button starts from the size it has reached there. Input
// stays locked until the buttons are back.
void PhotoEditor::RemoveAllStamps() {
    Node& button = resetButton_->GetNode();
    resetSequence_.Kill();
    Tweens::Kill(button);
    const float s = button.Rect().localScale.x;
    // Counted now because the list is emptied during the sequence, while growth and explosion size
    // depend on it.
    const int32_t n = static_cast<int32_t>(stamps_.size());
    const bool large = ResetAllGesture::IsLargeExplosion(n);
    SetEnabled(false);
    rodButton_->Hide({}, HideDuration);
    HideButtons(false, true, true);
    // Every sticker goes, the focused one too.
    rules_->Unfocus();
    // The focus is taken down by hand and not through FocusStampOff, which would bring the buttons
    // back and release input in the middle of the reset-all.
    focus_->Hide({}, HideDuration);
    toolBox_->SetActive(false);
    toolBox_->Rect().anchoredPosition.y = ToolBarHiddenY;
    sequence_.Kill();
    sequence_ = Tweens::CreateSequence();
    // The growth multiplies the size reached so far: if Growth gives 1.5, the button goes on from
    // 1.5 to 2.25. Different easing for x and y bends its way to the centre into a curve.
    sequence_.Append(NodeTweens::DOScale(button, s * ResetAllGesture::Growth(n), 0.5f).SetEase(Ease::InQuad))
        .Join(NodeTweens::DOAnchorPosX(button, 0, 0.5f).SetEase(Ease::InQuad))
        .Join(NodeTweens::DOAnchorPosY(button, 0, 0.5f).SetEase(Ease::OutQuad))
        .Join(NodeTweens::DOLocalRotateZ(button, 0, 0.5f).SetEase(Ease::OutQuad))
        .AppendCallback([] { core::SoundManager::Stop("Se_Ui_Button_Bromble"); })
        .Append(Tweens::FromTo<float>([this](const float& f) { SetResetColorFactor(f); }, 0.0f, 1.0f, 0.2f)
                    .SetEase(Ease::OutQuad))
        .AppendCallback([this, large] {
            core::SoundManager::Play(large ? "Se_Ui_Bromble_Explosion" : "Se_Vfx_Notget");
            PlayEffect(large ? *largeExplosion_ : *smallExplosion_);
            // The button is reset under cover of the burst and sent back to its corner, ready for
            // the next ShowButtons.
            resetButton_->Reset();
            resetButton_->GetNode().Rect().anchoredPosition = resetButtonAnchoredPos_;
            resetButton_->GetNode().Rect().localRotationZ = 0;
        });
    // Every sticker flies straight out from the layer's centre, a screen's height away.
    const float distance = Util::canvasSizeDelta.y;
    // Equals the 0.5 seconds of flight plus the 0.2 of flash above, so the stickers start with the
    // explosion. It must change if either of those does.
    const float start = 0.7f;
    for (Stamp* stamp : stamps_) {
        const Vec2 at = stamp->AnchoredPosition();
        // With a direction of (0.6, 0.8) and a canvas 1280 high, a sticker at (30, 40) ends at
        // (798, 1064).
        const Point2 d = ResetAllGesture::FlyOutDirection({at.x, at.y});
        sequence_.Insert(start,
                         NodeTweens::DOAnchorPos(stamp->GetNode(), {at.x + d.x * distance, at.y + d.y * distance}, 1.0f)
                             .SetEase(Ease::OutQuad));
        sequence_.Insert(start,
                         NodeTweens::DOLocalRotateZ(stamp->GetNode(), static_cast<float>(ResetAllGesture::FlyOutSpin()),
                                                    1.0f, RotateMode::Relative)
                             .SetEase(Ease::InQuad));
    }
    // At 1.7 seconds the flights are over, so the nodes can go. The list and the rules are emptied
    // in the same step to stay equal.
    sequence_.InsertCallback(start + 1.0f, [this] {
        for (Stamp* stamp : stamps_)
            if (auto* scene = stamp->GetNode().GetScene()) scene->Destroy(stamp->GetNode());
        stamps_.clear();
        rules_->RemoveAll();
        focus_->Hide({}, 0);
    });
    // Comes after the removal on purpose: the rod's availability is then judged on an empty board,
    // and ShowButtons leaves the reset button out because stamps_ is empty. The gesture is also
    // closed here, which ends the reset-all phase.
    sequence_.InsertCallback(start + 1.1f, [this] {
        SetResetColorFactor(0);
        resetCover_->SetActive(false);
        gesture_.ResetAllEnded();
        ApplyRodAvailability();
        rodButton_->GetNode().SetActive(true);
        ShowButtons([this] { SetEnabled(true); });
    });
    sequence_.SetTarget(GetNode());
}

// ---- saving ----

void PhotoEditor::SaveClicked() {
    // The work begins with the confirmation. Everything that isn't part of the picture is sent
    // away, the workspace grows to the canvas width, and the capture follows when that growth is
    // done.
    Message("ScreenShotCheck", core::MessageDialog::ButtonModeOkCancel, [this] {
        SetEnabled(false);
        rodButton_->Hide({}, HideDuration);
        // The current-sticker button stands on its own, outside the tool bar: it leaves too.
        currentStampBox_->Hide({}, HideDuration);
        HideButtons(true, true, true);
        rules_->BeginSave();
        // The focus frame is switched off at once, without a fade, so it can't be caught in the
        // picture.
        focus_->GetNode().SetActive(false);
        const float full = Util::canvasSizeDelta.x / rules_->workspaceWidth();
        NodeTweens::DOAnchorPosY(*toolBox_, ToolBarHiddenY, HideDuration).SetEase(Ease::OutQuad);
        sequence_.Kill();
        sequence_ = Tweens::CreateSequence();
        sequence_.Append(NodeTweens::DOScale(*workspace_, full, 0.3f)).AppendCallback([this] {
            toolBox_->SetActive(false);
            CaptureAndSave();
        });
        sequence_.SetTarget(GetNode());
    });
}

// A missing hook and a failed capture both end in SaveReported(false). That call must not be
// skipped, since the route through it brings the buttons back and releases input.
void PhotoEditor::CaptureAndSave() {
    if (!host.captureScreen) {
        SaveReported(false);
        return;
    }
    host.captureScreen([this](platform::Result<platform::render::PixelBuffer> captured) {
        if (!captured || !host.saveScreenshot) {
            SaveReported(false);
            return;
        }
        // The captured picture lives only until the save has reported.
        auto picture = std::make_shared<platform::render::PixelBuffer>(std::move(captured).value());
        host.saveScreenshot(*picture, [this, picture](bool written) { SaveReported(written); });
    });
}

// A failed save shows the caution message and goes back to editing with the stickers kept, so the
// user can try again.
void PhotoEditor::SaveReported(bool written) {
    if (!written) {
        Message(
            "Decoration_Message_ScreenShot_NG", core::MessageDialog::ButtonModeOk, [this] { ScreenShotSaved(); },
            core::MessageDialog::ThumbModeCaution);
        return;
    }
    std::optional<int32_t> costume;
    core::PlayerData* player = Player();
    if (player && host.catalogue) {
        // A costume earned by saving is added before the message opens, while its award dialog
        // waits for that message's OK. Without a player record or a catalogue the photo still
        // counts as saved and no award is looked for.
        costume = PhotoEditorRules::AfterSave(true, *player, host.catalogue->GetTables().costumeDataList);
        if (costume && host.addNewCostume) host.addNewCostume(*costume);
    }
    core::SoundManager::Play("Se_Ui_Photo_Save");
    Message("Decoration_Message_ScreenShot", core::MessageDialog::ButtonModeOk, [this, costume] {
        if (costume && host.showCostumeAcquired) host.showCostumeAcquired(*costume, 5);
        ScreenShotSaved();
    });
}

// Both outcomes of a save come through here. The workspace shrinks back from the capture size, the
// current-sticker box returns only if the rules still allow another sticker, and input is released
// once the buttons are shown.
void PhotoEditor::ScreenShotSaved() {
    SetEnabled(false);
    NodeTweens::DOScale(*workspace_, 1, 0.3f).SetEase(Ease::InQuad);
    if (rules_->RodAvailable()) currentStampBox_->Show({}, ShowDuration);
    ShowButtons([this] { SetEnabled(true); });
}

}  // namespace collection
