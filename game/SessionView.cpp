#include "game/SessionView.h"

#include <algorithm>
#include <span>
#include <string>

#include "core/ui/UIButton.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UtilAssets.h"
#include "game/BrushingAssist.h"
#include "game/Costume.h"
#include "game/Hint.h"
#include "game/Landscape.h"
#include "game/Stain.h"
#include "game/StainBall.h"
#include "game/TimeCounter.h"
#include "game/Weapon.h"
#include "platform/base/Log.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/tween/AnimationSet.h"
#include "platform/tween/NodeProperty.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/UiBuilder.h"

namespace game {

using platform::Color;
using platform::Vec2;
using platform::scene::Node;
using platform::tween::Ease;
using platform::tween::NodeTweens;
using platform::tween::TweenProperty;
using platform::tween::Tweens;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace {

constexpr float StainSize = 120.0f;
constexpr Vec2 LandTopHome{0, 240};

size_t PoolIndex(SessionEffects::Kind kind) { return static_cast<size_t>(kind); }

}  // namespace

SessionView::~SessionView() {
    zoomLandSequence.Kill();
    landTopMove_.Kill();
    for (auto& tween : stainTweens_) tween.Kill();
}

std::unique_ptr<SessionView> SessionView::Build(Node& parent, Vec2 canvasSize) {
    auto view = std::unique_ptr<SessionView>(new SessionView());
    view->canvasSize = canvasSize;
    // The controller lives on "Game" for the whole run; what shows is "Screen", hidden between
    // sessions.
    UiBuilder game = UiBuilder(parent).Child("Game").Anchor(Anchor::Stretch);
    view->game = &game.Node();
    UiBuilder root = game.Child("Screen").Anchor(Anchor::Stretch);
    root.CanvasGroup(1.0f);
    view->root = &root.Node();
    view->canvasGroup = root.Get<platform::ui::CanvasGroup>();

    // The camera picture fills the width below the land band.
    root.Child("Camera")
        .Anchor(Anchor::Bottom)
        .Pivot(0.5f, 0.0f)
        .Pos(0, CameraBottom)
        .Size(canvasSize.x, canvasSize.x * view->cameraAspect_)
        .Image(Color{0.12f, 0.14f, 0.18f, 1.0f})
        .NoRaycast()
        .Keep(view->cameraImage);
    view->BuildLand(root.Node());
    // The costume on the child's head may rise into the land band: it is drawn over it.
    view->arLayer = &root.Child("AR").Anchor(Anchor::Stretch).NoRaycast().Node();
    view->costume = &Costume::Build(*view->arLayer);
    view->BuildTeeth(root.Node());
    view->weapons = &root.Child("Weapons").Anchor(Anchor::Stretch).NoRaycast().Node();
    view->BuildHud(root.Node());
    root.Node().SetActive(false);
    return view;
}

void SessionView::BuildLand(Node& parent) {
    UiBuilder band = UiBuilder(parent)
                         .Child("LandscapeParent")
                         .Anchor(Anchor::StretchTop)
                         .Pivot(0.5f, 0.5f)
                         .Pos(0, -LandHeight * 0.5f)
                         .Height(LandHeight)
                         .Mask();
    landscapeParent = &band.Node();
    UiBuilder main = band.Child("LandMain").Anchor(Anchor::Stretch);
    landMain = &main.Node();
    // White where a zoom shows past the land's pictures.
    main.Child("Backdrop").Anchor(Anchor::Stretch).Inset(-100, -100, -100, -100).Image(Color::White()).NoRaycast();
    main.Child("LandBottom").Anchor(Anchor::Stretch).Image(Color::White()).NoRaycast().Keep(landBottom);
    // The land top starts behind the landscape; ResetLandTop raises it over the landscape, still
    // under the stages, so the sky never cuts into a creature.
    main.Child("LandTop")
        .Pos(LandTopHome.x, LandTopHome.y)
        .Size(canvasSize.x, 260)
        .Image(Color::White())
        .NoRaycast()
        .Keep(landTop);
    land = &main.Child("Land").Anchor(Anchor::Stretch).NoRaycast().Node();
    for (int i = 0; i < StageCount; ++i)
        stageList[size_t(i)] = &main.Child("Stage" + std::to_string(i)).Pos(0, StageY).Size(0, 0).Node();
}

void SessionView::BuildTeeth(Node& parent) {
    UiBuilder teethNode = UiBuilder(parent)
                              .Child("Teeth")
                              .Anchor(Anchor::Bottom)
                              .Pivot(0.5f, 0.5f)
                              .Pos(0, TeethHeight * 0.5f)
                              .Size(canvasSize.x, TeethHeight);
    teeth = &teethNode.Node();
    teethNode.Child("TeethPicture").Anchor(Anchor::Stretch).Image("Game/Teeth.png").NoRaycast();
    stains = &teethNode.Child("Stains").Size(0, 0).Node();
    fullCleanEffect = &SessionEffects::Make(SessionEffects::Kind::FullClean, *teeth);
    fullCleanEffect->GetNode().Rect().sizeDelta = {canvasSize.x, 0};
}

void SessionView::BuildHud(Node& parent) {
    UiBuilder hudNode = UiBuilder(parent).Child("Hud").Anchor(Anchor::Stretch).NoRaycast();
    hud = &hudNode.Node();
    // A full-screen, invisible button turns taps into strokes (and throws the ball).
    hudNode.Child("PlayerButton")
        .Anchor(Anchor::Stretch)
        .Image(Color{0, 0, 0, 0})
        .Button()
        .Keep(playerButton)
        .Active(false);

    UiBuilder alert = hudNode.Child("FaceTrackingAlert")
                          .Anchor(Anchor::Bottom)
                          .Pivot(0.5f, 0.5f)
                          .Pos(0, TeethHeight + (canvasSize.y - LandHeight - TeethHeight) * 0.5f)
                          .Size(300, 375)
                          .Image("Game/FaceAlert.png")
                          .PreserveAspect()
                          .NoRaycast()
                          .CanvasGroup(0.0f);
    alert.Animation("Show", TweenProperty::CanvasGroupAlpha, {0, 0, 0}, {1, 0, 0}, 0.3f)
        .Animation("Show", TweenProperty::Scale, {1.2f, 0, 0}, {1, 0, 0}, 0.3f, 0.0f, Ease::OutBack)
        .Animation("Hide", TweenProperty::CanvasGroupAlpha, {1, 0, 0}, {0, 0, 0}, 0.2f);
    faceTrackingAlert = &alert.Node();
    faceTrackingAlert->SetActive(false);

    timeCounter = &TimeCounter::Build(*hud);
    UiBuilder(timeCounter->GetNode()).Anchor(Anchor::TopLeft).Pos(96, -100);

    UiBuilder pause =
        hudNode.Adopt(core::UIButton::Create("PauseButton", "", core::UIButton::ColorIndexWhite, {104, 104}));
    pause.Anchor(Anchor::TopRight).Pos(-76, -76);
    pause.Child("Icon").Anchor(Anchor::Stretch).Image("Game/Pause.png").PreserveAspect().NoRaycast();
    pauseButton = pause.Get<core::UIButton>();
    if (auto* face = pause.Get<platform::ui::Image>()) face->color = Color{1, 1, 1, 0};

    // The guide sits small in the lower right corner of the camera picture, clear of the face
    // (its holder scales it: the guide's own show animation sets its scale).
    UiBuilder assistBox = hudNode.Child("AssistBox")
                              .Anchor(Anchor::BottomRight)
                              .Pos(-96, TeethHeight + 96)
                              .Size(0, 0)
                              .Scale(0.6f)
                              .NoRaycast();
    brushingAssist = &BrushingAssist::Build(assistBox.Node());
    UiBuilder(brushingAssist->GetNode()).Anchor(Anchor::Center).Pos(0, 0);

    hint = &Hint::Build(*hud);
    // Just below the land band, over the top of the camera picture: near the child's face.
    UiBuilder(hint->GetNode()).Anchor(Anchor::Top).Pos(0, -(LandHeight + 70));

    // The developer's ratio labels sit below the time counter, clear of it even at its pulse's
    // largest (150 x 1.2 around its middle, 175 down).
    auto ratioLabel = [&](const char* name, float x) {
        platform::ui::Label* label = nullptr;
        core::UIStyle::Text(hudNode.Child(name).Anchor(Anchor::TopLeft).Pivot(0.0f, 1.0f).Pos(x, -280).Size(180, 80),
                            "", 24.0f)
            .NoRaycast()
            .Active(false)
            .Keep(label);
        return label;
    };
    cleanRatioLabel = ratioLabel("CleanRatioLabel", 24);
    bossBeatRatioLabel = ratioLabel("BossBeatRatioLabel", 210);
}

void SessionView::MakeStains(const std::vector<core::StainData>& rows, const std::vector<float>& xs) {
    const size_t count = std::min(rows.size(), xs.size());
    if (auto* scene = stains->GetScene())
        for (auto* image : stainImages) scene->Destroy(image->GetNode());
    stainImages.clear();
    stainTweens_.assign(count, {});
    for (size_t i = 0; i < count; ++i) {
        platform::ui::Image* image = nullptr;
        UiBuilder(*stains)
            .Child("Stain" + std::to_string(i))
            .Pos(xs[i], rows[i].y)
            .Size(StainSize, StainSize)
            .Image("Stains/Stain" + std::to_string(i % 7 + 1) + ".png")
            .NoRaycast()
            .Keep(image);
        stainImages.push_back(image);
    }
}

Color SessionView::StainColor(float grade, float maxGrade) const {
    const float g = std::min(maxGrade, grade);
    if (grade < 0 || g <= 0) return {0, 0, 0, 0};
    const float t = std::clamp(g / maxGrade, 0.0f, 1.0f);
    return Color::Lerp(colorMin, colorMax, t);
}

void SessionView::RefreshStain(size_t index, const Stain& stain, float duration, Ease ease) {
    if (index >= stainImages.size()) return;
    platform::ui::Image& image = *stainImages[index];
    image.GetNode().SetActive(stain.Visible());
    image.color = StainColor(stain.grade(), stain.maxGrade());
    stainTweens_[index].Kill();
    const float scale = stain.Scale();
    if (duration <= 0) {
        image.GetNode().Rect().localScale = {scale, scale, 1};
    } else {
        stainTweens_[index] = NodeTweens::DOScale(image.GetNode(), scale, duration).SetEase(ease);
    }
}

Vec2 SessionView::StainWorld(size_t index) const {
    if (index >= stainImages.size()) return {0, 0};
    return stainImages[index]->GetNode().Rect().WorldPosition();
}

void SessionView::ShowCameraPicture(const cv::Mat& rgba, uint64_t count) {
    if (rgba.empty() || rgba.type() != CV_8UC4) return;
    // The picture arrives at half the frame rate and is drawn stretched in every frame: a worker
    // stretches each new one to the size it is drawn at, and frames copy it as it is. Where the
    // renderer scales for free (a GPU) it never learns a drawn size, and the picture stays as is.
    const bool sameSize = cameraTexture_ && cameraRows_ == rgba.rows && cameraCols_ == rgba.cols;
    const int width = sameSize ? cameraTexture_->DrawnWidth() : 0,
              height = sameSize ? cameraTexture_->DrawnHeight() : 0;
    const bool fits = width > 0 && height > 0 && int64_t(width) * height <= MostCameraPixels;
    // The first draw of a picture at its own size tells the size it is drawn at: the worker then
    // stretches it for the frame that shows it a second time, instead of that frame stretching it.
    const bool unstretched = fits && cameraTexture_->Width() == rgba.cols && cameraTexture_->Height() == rgba.rows &&
                             (width != rgba.cols || height != rgba.rows);
    // A new upload also makes the renderer forget what it prepared for the picture.
    if (cameraTexture_ && count == cameraPictureCount_ && !unstretched) return;
    cameraPictureCount_ = count;
    // A camera's frames are continuous; a view into a larger picture is copied out first.
    const cv::Mat whole = rgba.isContinuous() ? rgba : rgba.clone();
    const std::span<const uint8_t> pixels(whole.data, whole.total() * 4);
    if (!sameSize) {
        auto made = platform::render::Texture::Create(rgba.cols, rgba.rows, {pixels.begin(), pixels.end()});
        if (!made.ok()) {
            platform::Log::Warning("camera picture dropped: " + made.error());
            return;
        }
        cameraTexture_ = std::move(made).value();
        cameraRows_ = rgba.rows;
        cameraCols_ = rgba.cols;
        cameraImage->SetSprite(platform::render::Sprite::FromTexture(cameraTexture_));
        cameraImage->color = Color::White();
        cameraAspect_ = float(rgba.rows) / float(rgba.cols);
        LayoutCamera();
        return;
    }
    const int oldWidth = cameraTexture_->Width(), oldHeight = cameraTexture_->Height();
    (void)cameraTexture_->ReplaceScaled(rgba.cols, rgba.rows, pixels, fits ? width : rgba.cols,
                                        fits ? height : rgba.rows);
    if (cameraTexture_->Width() != oldWidth || cameraTexture_->Height() != oldHeight)
        cameraImage->SetSprite(platform::render::Sprite::FromTexture(cameraTexture_));
}

void SessionView::SetLand(int32_t id) {
    if (id == landId && landscape != nullptr) return;
    landId = id;
    if (landscape != nullptr) {
        if (auto* scene = landscape->GetNode().GetScene()) scene->Destroy(landscape->GetNode());
        landscape = nullptr;
    }
    if (auto made = Landscape::Make(id, *land, canvasSize); made.ok()) {
        landscape = made.value();
        landscape->Init();
    } else {
        platform::Log::Warning("land " + std::to_string(id) + ": " + made.error());
    }
    if (auto bottom = Util::GetLandBottomSprite(id); bottom.ok()) {
        landBottom->SetSprite(std::move(bottom).value());
    } else {
        landBottom->SetSprite(nullptr);
    }
    if (auto top = Util::GetLandTopSprite(id); top.ok()) {
        landTop->SetSprite(std::move(top).value());
    } else {
        landTop->SetSprite(nullptr);
    }
}

void SessionView::SetLandVisible(bool on) {
    landMain->SetActive(on);
    LayoutCamera();
}

void SessionView::SetStageOpening(float top, float bottom) {
    stageTop_ = top;
    stageBottom_ = bottom;
    LayoutCamera();
}

void SessionView::LayoutCamera() {
    // Under the land band the picture fills the width, its height following its proportions.
    // Without the band (the costume stage) it covers the stage's opening, hung from the
    // opening's top and cut at the sides or the bottom: no empty band shows, and the face sits
    // low enough under the stage top for a hat to show above it.
    const bool band = landMain->ActiveSelf();
    auto& camera = cameraImage->GetNode().Rect();
    if (band) {
        camera.anchoredPosition.y = CameraBottom;
        camera.sizeDelta = {canvasSize.x, canvasSize.x * cameraAspect_};
        return;
    }
    const float bottom = stageBottom_ > stageTop_ ? stageBottom_ : canvasSize.y;
    const float width = std::max(canvasSize.x, (bottom - stageTop_) / cameraAspect_);
    camera.sizeDelta = {width, width * cameraAspect_};
    camera.anchoredPosition.y = canvasSize.y - stageTop_ - width * cameraAspect_;
}

void SessionView::SetLandscapeActive(bool on) {
    landscapeParent->SetActive(on);
    if (landscape != nullptr) landscape->SetActive(on);
}

void SessionView::ResetLandTop() {
    landTopMove_.Kill();
    Node& top = landTop->GetNode();
    top.Rect().anchoredPosition = LandTopHome;
    top.SetActive(true);
    SetLandTopCovering(true);
}

void SessionView::SetLandTopCovering(bool covering) {
    Node& top = landTop->GetNode();
    top.SetSiblingIndex(land->SiblingIndex() - (top.SiblingIndex() < land->SiblingIndex() ? 1 : 0) +
                        (covering ? 1 : 0));
}

bool SessionView::IsLandTopCovering() const { return landTop->GetNode().SiblingIndex() > land->SiblingIndex(); }

void SessionView::HideLandTop(float duration) {
    landTopMove_.Kill();
    Node& top = landTop->GetNode();
    const float y = canvasSize.y * 0.5f;
    if (duration <= 0) {
        top.Rect().anchoredPosition.y = y;
        top.SetActive(false);
        return;
    }
    landTopMove_ =
        NodeTweens::DOAnchorPosY(top, y, duration).SetEase(Ease::InQuad).OnComplete([&top] { top.SetActive(false); });
}

void SessionView::ZoomLand(float scale, float duration, float delay) {
    zoomLandSequence.Kill();
    platform::tween::Sequence sequence = Tweens::CreateSequence();
    sequence.Append(NodeTweens::DOAnchorPosY(*land, scale * 100.0f - 100.0f, duration));
    sequence.Join(NodeTweens::DOAnchorPosY(landTop->GetNode(), scale * 200.0f + 40.0f, duration));
    // The creatures and the capture ball stand on the land: they rise with it, so the zoom of
    // the shakes keeps the ball inside the band.
    for (Node* stage : stageList)
        sequence.Join(NodeTweens::DOAnchorPosY(*stage, StageY + scale * 100.0f - 100.0f, duration));
    sequence.Join(NodeTweens::DOScale(*landscapeParent, 0.2f * scale + 0.8f, duration));
    sequence.Join(NodeTweens::DOScale(landBottom->GetNode(), 0.5f * scale + 0.5f, duration));
    sequence.Join(NodeTweens::DOScale(*landMain, scale, duration));
    sequence.SetDelay(delay);
    zoomLandSequence = sequence;
    if (duration <= 0 && delay <= 0) zoomLandSequence.Complete();
}

Vec2 SessionView::CameraCenter() const {
    const Vec2 size = cameraImage->GetNode().Rect().sizeDelta;
    return {0, -canvasSize.y * 0.5f + cameraImage->GetNode().Rect().anchoredPosition.y + size.y * 0.5f};
}

float SessionView::CameraWidth() const { return cameraImage->GetNode().Rect().sizeDelta.x; }

float SessionView::LandMainScale() const { return landMain->Rect().localScale.x; }

void SessionView::ShowFaceAlert() { platform::tween::AnimationSet::Play(*faceTrackingAlert, "Show"); }

void SessionView::HideFaceAlert(bool immediate) {
    if (immediate) {
        // The hide set cancels a show still running; the alert then goes at once.
        platform::tween::AnimationSet::Play(*faceTrackingAlert, "Hide");
        faceTrackingAlert->SetActive(false);
        return;
    }
    if (faceTrackingAlert->ActiveSelf()) platform::tween::AnimationSet::Play(*faceTrackingAlert, "Hide");
}

void SessionView::SetRatioLabels(bool shown) {
    cleanRatioLabel->GetNode().SetActive(shown);
    bossBeatRatioLabel->GetNode().SetActive(shown);
}

Weapon& SessionView::TakeWeapon() {
    for (Weapon* weapon : weaponList_)
        if (!weapon->GetNode().ActiveSelf()) return *weapon;
    Weapon& made = Weapon::Build(*weapons);
    weaponList_.push_back(&made);
    return made;
}

StainBall& SessionView::TakeStainBall(Node& parent) {
    for (StainBall* ball : stainBallList_)
        if (!ball->GetNode().ActiveSelf()) return *ball;
    StainBall& made = StainBall::Build(parent);
    stainBallList_.push_back(&made);
    return made;
}

void SessionView::StopProjectiles() {
    for (Weapon* weapon : weaponList_)
        if (weapon->GetNode().ActiveSelf()) weapon->Stop();
    for (StainBall* ball : stainBallList_)
        if (ball->GetNode().ActiveSelf()) ball->Stop();
}

platform::ui::ParticleEmitter& SessionView::AddParticle(SessionEffects::Kind kind, Vec2 world, Node& parent,
                                                        float rotationZ, float scale) {
    return SessionEffects::AddParticle(pools_[PoolIndex(kind)], kind, world, parent, rotationZ, scale);
}

void SessionView::PlayBossAppear(int32_t rarity, Vec2 world) {
    const auto slot = static_cast<size_t>(std::clamp(rarity, 0, SessionEffects::BossAppearCount - 1));
    const auto kind =
        static_cast<SessionEffects::Kind>(static_cast<int32_t>(SessionEffects::Kind::BossAppear0) + int32_t(slot));
    bossAppearEffects_[slot] = &SessionEffects::CreateParticle(bossAppearEffects_[slot], kind, world, *root, 0, 1);
}

void SessionView::SetFullClean(bool on) {
    if (on == fullCleanEffect->GetNode().ActiveSelf()) return;
    fullCleanEffect->GetNode().SetActive(on);
    if (on) {
        fullCleanEffect->Restart();
    } else {
        fullCleanEffect->StopAndClear();
    }
}

}  // namespace game
