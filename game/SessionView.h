#pragma once

#include <opencv2/core.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/data/StainData.h"
#include "game/SessionEffects.h"
#include "platform/base/Math.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/tween/Easing.h"
#include "platform/tween/TweenHandle.h"

namespace platform::scene {
class Node;
}
namespace platform::ui {
class Button;
class CanvasGroup;
class Image;
class Label;
class ParticleEmitter;
}  // namespace platform::ui
namespace core {
class UIButton;
}

namespace game {

class BrushingAssist;
class Costume;
class Hint;
class Landscape;
class Stain;
class StainBall;
class TimeCounter;
class Weapon;

// The game screen's nodes: the camera picture with the costume layer, the land band (landscape,
// land pictures, the three stages the creatures stand on), the teeth with their stains, the
// shots, and the heads-up display (time, pause button, hint bubble, brushing guide, face alert,
// developer ratio labels, the tap-brushing button). The session's controller drives it; the
// view only lays out, draws and pools.
class SessionView {
public:
    // Height of the land band at the top of the screen, and of the teeth strip at the bottom.
    static constexpr float LandHeight = 560.0f;
    static constexpr float TeethHeight = 260.0f;
    // The camera picture's lower edge against the screen's (below it: hidden by the teeth), so
    // that a face sits low between the teeth and the land band and its costume clear of the
    // creatures.
    static constexpr float CameraBottom = -40.0f;
    // Stage origins sit this far below the land band's centre.
    static constexpr float StageY = -150.0f;
    static constexpr int StageCount = 3;

    // Builds the screen under `parent` (hidden), on a canvas of `canvasSize`.
    static std::unique_ptr<SessionView> Build(platform::scene::Node& parent, platform::Vec2 canvasSize);
    ~SessionView();

    // The grid the stains and the enemies' homes are spread on is this far in from either edge of
    // the screen, so that a full stain on an outer column shows whole (the enemies' homes are
    // moved in further as their size and wander need).
    static constexpr float GridInset = 72.0f;
    float GridWidth() const { return canvasSize.x - 2.0f * GridInset; }

    // One stain picture per stain row, at x `xs` (from the centre) and the row's height.
    void MakeStains(const std::vector<core::StainData>& rows, const std::vector<float>& xs);
    // The stain's picture after its grade changed: shown only with dirt, its colour and size by
    // grade, animated over `duration`.
    void RefreshStain(size_t index, const Stain& stain, float duration, platform::tween::Ease ease);
    // The colour of a stain of `grade` out of `maxGrade` (colour index 0): fully transparent
    // without dirt, between the almost-clean and the full colour otherwise.
    platform::Color StainColor(float grade, float maxGrade) const;
    // The world (canvas) point of stain i.
    platform::Vec2 StainWorld(size_t index) const;

    // The newest camera picture, drawn behind everything; an empty picture keeps the last one.
    // Takes the camera picture up into the screen's texture, unless `count` (the camera's
    // PictureCount) says it is the one shown already.
    void ShowCameraPicture(const cv::Mat& rgba, uint64_t count);
    // The picture's centre (canvas units from the canvas centre, y up) and its width.
    platform::Vec2 CameraCenter() const;
    float CameraWidth() const;

    // The land's landscape and pictures for a land id (kept when unchanged).
    void SetLand(int32_t landId);
    void SetLandVisible(bool on);
    // Where the costume stage leaves the camera picture open, in canvas units down from the
    // screen's top: from `top` (under the stage top's solid part) to `bottom` (the costume row).
    // The whole screen until set.
    void SetStageOpening(float top, float bottom);
    void SetLandscapeActive(bool on);
    // Shows the land top at its home, drawn over the landscape and under the creatures.
    void ResetLandTop();
    // Over the landscape (covering) or behind it.
    void SetLandTopCovering(bool covering);
    bool IsLandTopCovering() const;
    void HideLandTop(float duration);
    // Zooms the land in one sequence of five joined moves after `delay`.
    void ZoomLand(float scale, float duration, float delay);
    float LandMainScale() const;

    void ShowFaceAlert();
    void HideFaceAlert(bool immediate = false);
    void SetRatioLabels(bool shown);

    // A free shot from the pool (made under the shots' parent when none is free).
    Weapon& TakeWeapon();
    StainBall& TakeStainBall(platform::scene::Node& parent);
    // Every shot and stain ball in flight ends without its callback.
    void StopProjectiles();

    // A pooled effect of one of the kinds Splash to Bubble (see SessionEffects::AddParticle).
    platform::ui::ParticleEmitter& AddParticle(SessionEffects::Kind kind, platform::Vec2 world,
                                               platform::scene::Node& parent, float rotationZ, float scale);
    void PlayBossAppear(int32_t rarity, platform::Vec2 world);
    void SetFullClean(bool on);

    // ---- Nodes ----
    // The game's node, always active; the screen under it, shown from stand-by to reset.
    platform::scene::Node* game = nullptr;
    platform::scene::Node* root = nullptr;
    platform::ui::CanvasGroup* canvasGroup = nullptr;
    platform::ui::Image* cameraImage = nullptr;
    platform::scene::Node* arLayer = nullptr;
    Costume* costume = nullptr;
    platform::scene::Node* landscapeParent = nullptr;
    platform::scene::Node* landMain = nullptr;
    platform::scene::Node* land = nullptr;
    platform::ui::Image* landTop = nullptr;
    platform::ui::Image* landBottom = nullptr;
    std::array<platform::scene::Node*, StageCount> stageList{};
    platform::scene::Node* teeth = nullptr;
    platform::scene::Node* stains = nullptr;
    std::vector<platform::ui::Image*> stainImages;
    platform::scene::Node* weapons = nullptr;
    TimeCounter* timeCounter = nullptr;
    core::UIButton* pauseButton = nullptr;
    platform::ui::Button* playerButton = nullptr;
    Hint* hint = nullptr;
    BrushingAssist* brushingAssist = nullptr;
    platform::scene::Node* faceTrackingAlert = nullptr;
    platform::ui::Label* bossBeatRatioLabel = nullptr;
    platform::ui::Label* cleanRatioLabel = nullptr;
    platform::ui::ParticleEmitter* fullCleanEffect = nullptr;
    platform::scene::Node* hud = nullptr;

    Landscape* landscape = nullptr;
    int32_t landId = -1;
    platform::Vec2 canvasSize = platform::ReferenceCanvas;

    // Almost-clean and full colour of a stain (colour index 0).
    platform::Color colorMin{1.0f, 1.0f, 1.0f, 0.45f};
    platform::Color colorMax{1.0f, 1.0f, 1.0f, 1.0f};

private:
    void BuildLand(platform::scene::Node& parent);
    void BuildTeeth(platform::scene::Node& parent);
    void BuildHud(platform::scene::Node& parent);

    std::vector<Weapon*> weaponList_;
    std::vector<StainBall*> stainBallList_;
    // One pool per kind from Splash to Bubble.
    std::array<std::vector<platform::ui::ParticleEmitter*>, size_t(SessionEffects::Kind::Bubble) + 1> pools_;
    std::array<platform::ui::ParticleEmitter*, SessionEffects::BossAppearCount> bossAppearEffects_{};
    std::vector<platform::tween::TweenHandle> stainTweens_;
    platform::tween::TweenHandle zoomLandSequence;
    platform::tween::TweenHandle landTopMove_;
    // Height over width of the camera picture (the phone's portrait frame until one arrives).
    float cameraAspect_ = 352.0f / 288.0f;
    float stageTop_ = 0;
    float stageBottom_ = -1;
    void LayoutCamera();
    // Larger than any screen: a picture drawn zoomed far in is left to the renderer to stretch.
    static constexpr int64_t MostCameraPixels = 2048 * 2048;

    platform::render::TextureRef cameraTexture_;
    // The camera's count of the picture in cameraTexture_ (0: none yet).
    uint64_t cameraPictureCount_ = 0;
    // The camera picture's own size (the texture's is the size it is drawn at).
    int cameraRows_ = 0, cameraCols_ = 0;
};

}  // namespace game
