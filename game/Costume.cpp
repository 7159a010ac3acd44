/*
 * Draws a costume picture over a tracked head and works out where the same picture lands on a
 * photo layer. Build makes the nodes hidden, Reset then dresses them from a costume row, and
 * Follow moves the head node with each visible pose. SetGood swaps between the two loaded pictures
 * and drives the row's particles. Follow also keeps the placement in frame pixels, which ARLayer
 * combines with the row's position and scale.
 */
#include "game/Costume.h"

#include <cmath>

#include "core/services/SoundManager.h"
#include "game/CostumeEffect.h"
#include "platform/base/Log.h"
#include "platform/render/SpriteCache.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/UiBuilder.h"

namespace game {

using platform::Color;
using platform::scene::Node;
using platform::ui::ParticleEmitter;
using platform::ui::UiBuilder;

namespace {

// The fixed point above the head where the change smoke and the clean sparkle play.
constexpr float EffectHeight = 150.0f;

// The emitter waits to be told to play. If its picture fails to load it is still returned, without
// a sprite, so callers can set it up either way.
ParticleEmitter& MakeEffect(Node& parent, std::string name, std::string_view sprite) {
    Node& node = parent.CreateChild(std::move(name));
    node.Rect().sizeDelta = {0, 0};
    auto& fx = node.AddComponent<ParticleEmitter>();
    fx.playOnAwake = false;
    fx.spread = 360;
    if (auto picture = platform::render::SpriteCache::Shared().Load(sprite); picture.ok())
        fx.sprite = std::move(picture).value();
    return fx;
}

}  // namespace

// The component sits on the head node and the picture on a child, so Follow can rewrite the head's
// transform without touching the offset and scale that Reset gives the overlay.
Costume& Costume::Build(Node& parent) {
    UiBuilder head = UiBuilder(parent).Child("Head").Size(0, 0);
    auto& costume = head.Node().AddComponent<Costume>();
    UiBuilder overlay = head.Child("Costume").Size(PicturePixels, PicturePixels).Image(Color::White()).NoRaycast();
    costume.overlay_ = &overlay.Node();
    costume.image_ = &overlay.Made<platform::ui::Image>();
    // Transparent until SetGood has a picture to show, or the bare white image would be seen.
    costume.image_->SetAlpha(0);

    // Sizes in the overlay's picture units (the picture is 256 wide).
    ParticleEmitter& clean = MakeEffect(overlay.Node(), "Clean", "UI/Sparkle.png");
    clean.rateOverTime = 24;
    clean.startLifetime = {0.5f, 0.9f};
    clean.startSpeed = {120, 320};
    clean.startSize = {40, 90};
    clean.gravity = {0, -200};
    clean.startColor = Color{1, 1, 0.7f, 1};
    costume.costumeCleanEffect = &clean;
    ParticleEmitter& change = MakeEffect(overlay.Node(), "Change", "Game/Fx/Puff.png");
    // A single puff: 14 particles leave at time 0 and none follow. The node switches itself off
    // when the puff stops, so Reset activates it again before each restart.
    change.looping = false;
    change.duration = 0.4f;
    change.rateOverTime = 0;
    change.bursts = {{0.0f, 14}};
    change.startLifetime = {0.5f, 0.8f};
    change.startSpeed = {150, 360};
    change.startSize = {140, 240};
    change.deactivateWhenStopped = true;
    costume.costumeChangeEffect = &change;
    change.GetNode().SetActive(false);
    costume.playSE = [](std::string_view key) { core::SoundManager::Play(key); };
    head.Node().SetActive(false);
    return costume;
}

void Costume::Reset(const core::CostumeData& row, bool changed) {
    costume0.Release();
    costume1.Release();
    if (!costume0.Set(Util::GetCostumeSprite(row.id, 0)))
        platform::Log::Warning("costume " + std::to_string(row.id) + ": no picture");
    costume1.Set(Util::GetCostumeSprite(row.id, 1));
    costumeId_ = row.id;
    x_ = row.x;
    y_ = row.y;
    // A zero scale would hide the costume and divide the effects' place by zero.
    scale_ = row.scale > 0 ? row.scale : core::CostumeData{}.scale;
    // Converts overlay units to head units: a row scale of 40 gives 40 * 2.56 / 256 = 0.4.
    const float s = float(scale_) * PictureUnits / PicturePixels;
    overlay_->Rect().localScale = {s, s, s};
    overlay_->Rect().anchoredPosition = {float(x_), float(y_)};
    // The effects are children of the overlay, so the fixed height is taken back through its
    // position and scale. With y 100 and s 0.4 this is (150 - 100) / 0.4 = 125, and 125 * 0.4 +
    // 100 is 150 again.
    const float effectY = (EffectHeight - float(y_)) / s;
    costumeCleanEffect->GetNode().Rect().anchoredPosition = {0, effectY};
    costumeChangeEffect->GetNode().Rect().anchoredPosition = {0, effectY};

    // The twinkle picture is loaded by row id, so an effect can't be reused for another row. The
    // first Reset finds none to remove.
    if (costumeEffect) {
        if (auto* scene = costumeEffect->GetNode().GetScene()) scene->Destroy(costumeEffect->GetNode());
        costumeEffect = nullptr;
    }
    costumeEffect = &CostumeEffect::Make(row.id, *overlay_);
    // Its systems are authored in the overlay's own units, which already carry the row's scale.
    costumeEffect->Init(1.0f);

    if (changed && IsShown()) {
        playSE("Se_Vfx_Smoke");
        // The effect node made above is a newer child of the overlay, so the smoke is moved behind
        // it in the sibling order.
        costumeChangeEffect->GetNode().SetAsLastSibling();
        costumeChangeEffect->GetNode().SetActive(true);
        costumeChangeEffect->Restart();
    }
    SetClean(false);
    // This is the step that puts the new row's normal picture on the image, so it has to come
    // after both holders are set.
    SetGood(false);
}

// Only a repeated "on" is skipped, which keeps playing particles from being started again. "Off"
// runs through even when already off, because Reset relies on it to refresh the picture.
void Costume::SetGood(bool on) {
    if (on && good) return;
    // A costume whose picture did not load shows nothing rather than the previous costume.
    const Util::SpriteHolder& look = on ? costume1 : costume0;
    image_->SetSprite(look.Get());
    image_->SetAlpha(look.Get() ? 1.0f : 0.0f);
    if (costumeEffect) costumeEffect->SetActive(on);
    good = on;
}

bool Costume::Clean() const { return costumeCleanEffect->IsPlaying(); }

void Costume::SetClean(bool on) { CostumeEffect::SetParticleActive(*costumeCleanEffect, on); }

void Costume::Follow(const BrushDetection::ARConfig::Pose& pose, const ARProjection& projection,
                     const ARProjection::FrameOnCanvas& frame) {
    const ARProjection::Placement at = projection.Place(pose, {0, 0, 0}, frame);
    // Without a visible placement the last one stays, both on the canvas and in onFrame_.
    if (!at.visible) return;
    // The same pose with a zero offset and a scale of one gives frame pixels from the frame's
    // centre instead of canvas units.
    onFrame_ = projection.Place(pose, {0, 0, 0}, {{0, 0}, 1.0f});
    frameSize_ = projection.FrameSize();
    // The AR layer spans the canvas, so its centre is the canvas centre.
    auto& rect = GetNode().Rect();
    rect.anchoredPosition = at.position;
    rect.localScale = {at.unitsPerModelUnit, at.unitsPerModelUnit, 1};
    rect.localRotationZ = at.rotation;
}

BrushDetection::ARLayer Costume::ARLayer(int pixelScale) const {
    const platform::render::SpriteRef& sprite = image_->GetSprite();
    if (!IsShown() || !onFrame_.visible || !sprite || image_->GetAlpha() <= 0 || pixelScale <= 0) return {};
    const auto& texture = sprite->GetTexture();
    const auto& frame = sprite->Rect();
    const int tw = texture->Width(), th = texture->Height();
    // Sprite rects count y from the bottom, image rows from the top. In a texture 512 high, a
    // sprite at y 0 with height 256 starts at row 512 - 256 = 256.
    const cv::Rect area(int(frame.x), th - int(frame.y + frame.height), int(frame.width), int(frame.height));
    if (texture->Pixels().size() != size_t(tw) * size_t(th) * 4 || (area & cv::Rect(0, 0, tw, th)) != area ||
        area.empty())
        return {};
    // Wraps the texture's pixels without copying them; the cast is needed because cv::Mat takes a
    // mutable pointer.
    const cv::Mat picture(th, tw, CV_8UC4, const_cast<uint8_t*>(texture->Pixels().data()));

    // The overlay's centre and turn on the frame, as Follow laid them on the canvas.
    const float k = float(pixelScale);
    const float turn = onFrame_.rotation * float(CV_PI) / 180.0f;
    const float c = std::cos(turn), s = std::sin(turn), upm = onFrame_.unitsPerModelUnit;
    const cv::Point2f offset(float(x_) * upm, float(y_) * upm);
    // The row's offset is in the head's own axes, so it is turned with the head before being
    // added.
    const cv::Point2f centre(onFrame_.position.x + c * offset.x - s * offset.y,
                             onFrame_.position.y + s * offset.x + c * offset.y);
    // From centre-based, y-up frame pixels to top-left, y-down layer pixels. On a 640 by 480 frame
    // at scale 2, a centre of (10, 20) becomes (660, 440).
    const cv::Point2f at((frameSize_.width * 0.5f + centre.x) * k, (frameSize_.height * 0.5f - centre.y) * k);
    // Layer pixels per picture pixel. Scale 40, one frame pixel per model unit, k 2 and a 256-wide
    // sprite give 204.8 / 256 = 0.8. The height uses the same factor, which keeps the sprite's
    // proportions.
    const float size = float(scale_) * PictureUnits * upm * k / float(area.width);
    // Rows grow downwards on the picture: the turn reverses.
    cv::Matx23f m(size * c, size * s, 0, -size * s, size * c, 0);
    // The shift makes the picture's middle land on `at`. Unturned, with the 0.8 above and x 660,
    // it is 660 - 0.8 * 128 = 557.6.
    m(0, 2) = at.x - (m(0, 0) * area.width * 0.5f + m(0, 1) * area.height * 0.5f);
    m(1, 2) = at.y - (m(1, 0) * area.width * 0.5f + m(1, 1) * area.height * 0.5f);
    // The sprite keeps its texture, whose pixels never change, for as long as the layer is kept.
    return {picture(area), sprite, m, cv::Size(int(frameSize_.width * k), int(frameSize_.height * k))};
}

void Costume::SetShown(bool on) {
    if (GetNode().ActiveSelf() != on) GetNode().SetActive(on);
}

// Asks the whole hierarchy, so the costume also counts as hidden while a parent is off, whereas
// SetShown compares only the node's own flag.
bool Costume::IsShown() const { return GetNode().ActiveInHierarchy(); }

}  // namespace game
