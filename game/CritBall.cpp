/*
 * Shows a capture ball and plays its phases as tween sequences: waiting, juggling, flying,
 * opening, dropping, shaking, and being snagged or missed. Reset picks the pictures and Standby
 * sets the starting pose and the rest height that Hit, Drop and Update measure from. Movement
 * phases share move_, so starting one ends the one before, while juggling and the flash have
 * handles of their own. Phases report their end through callbacks, and Update derives the shadow
 * and the open picture's place from the closed ball.
 */
#include "game/CritBall.h"

#include <algorithm>
#include <string>

#include "core/ui/UtilAssets.h"
#include "core/ui/UtilScreen.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteCache.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/UiBuilder.h"

namespace game {

using platform::Color;
using platform::Vec2;
using platform::scene::Node;
using platform::tween::Ease;
using platform::tween::LoopType;
using platform::tween::NodeTweens;
using platform::tween::RotateMode;
using platform::tween::Sequence;
using platform::tween::TweenHandle;
using platform::tween::Tweens;
using platform::ui::UiBuilder;

namespace {

// Other sizes derive from this: the shadow is 80 by 24 and sits 36 below the origin, and the ring
// is 160 across.
constexpr float BallSize = 80;
// The closed ball rests on the ball's origin, its shadow under it.
constexpr float RestHeight = 0;
// Stands in the place of a ball number when pictures are looked up.
constexpr const char* SpecialId = "Special";

Vec2 Canvas() { return Util::canvasSizeDelta; }

// World units (from the canvas centre) to the canvas space tweens move in.
float WorldToCanvasX(float x) { return x * CritBall::UnitsPerWorld + Canvas().x * 0.5f; }
float WorldToCanvasY(float y) { return y * CritBall::UnitsPerWorld + Canvas().y * 0.5f; }

// The index is the sprite mode. A picture that fails to load is logged and leaves its slot empty,
// which the code that shows sprites checks for.
std::array<platform::render::SpriteRef, 3> LoadSprites(const std::string& id) {
    std::array<platform::render::SpriteRef, 3> sprites;
    for (int mode = 0; mode < 3; ++mode) {
        auto sprite = Util::GetCritBallSprite(id, mode);
        if (sprite.ok()) sprites[size_t(mode)] = std::move(sprite).value();
        else platform::Log::Error("capture ball " + id + ": " + sprite.error());
    }
    return sprites;
}

}  // namespace

// Lists six keys, the ball's three modes and then the special ball's three, matching what Reset
// and Build load.
std::vector<std::string> CritBall::PictureKeys(int32_t ballId) {
    std::vector<std::string> keys;
    for (const std::string& ball : {std::to_string(ballId), std::string(SpecialId)})
        for (int mode = 0; mode < 3; ++mode) keys.push_back(Util::CritBallKey(ball, mode));
    return keys;
}

CritBall& CritBall::Build(Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("CritBall").Size(0, 0);
    auto& ball = root.Node().AddComponent<CritBall>();
    ball.shadow = &root.Child("Shadow")
                       .Pos(0, -BallSize * 0.45f)
                       .Size(BallSize, BallSize * 0.3f)
                       .Image("UI/Shadow.png")
                       .NoRaycast()
                       .Node();
    // Close groups the ball and its flash, so both move and hide together. Open is a sibling,
    // which lets one be hidden while the other shows.
    UiBuilder close = root.Child("Close").Pos(0, RestHeight).Size(BallSize, BallSize).Keep(ball.close);
    close.Child("Ball").Anchor(platform::ui::Anchor::Stretch).NoRaycast().Image(Color::White()).Keep(ball.closeBall);
    // The flash is the ball's own outline filled with the flash colour.
    close.Child("Flash").Anchor(platform::ui::Anchor::Stretch).Image(Color::White()).NoRaycast().Keep(ball.closeFlash);
    // At factor 1 the blend colour replaces the picture's own colours. Flash later recolours this
    // material.
    auto flash = platform::render::Material::Create(platform::render::MaterialEffect::ColorBlend, "CritBallFlash");
    flash->SetColor(platform::render::Material::EffectColor, Color::White());
    flash->SetFloat(platform::render::Material::EffectFactor, 1.0f);
    ball.closeFlash->SetMaterial(std::move(flash));
    root.Child("Open").Pos(0, RestHeight).Size(BallSize, BallSize).NoRaycast().Image(Color::White()).Keep(ball.open);
    root.Child("Ring")
        .Pos(0, RestHeight)
        .Size(BallSize * 2, BallSize * 2)
        .Image("Game/Ball/Ring.png", Color{0.75f, 1, 0.4f, 1})
        .NoRaycast()
        .Keep(ball.snagRing);
    // A one-time burst of 18 particles with no steady emission; Snag starts it.
    Node& fx = root.Child("Snag").Pos(0, RestHeight).Size(0, 0).Node();
    ball.snagEffect = &fx.AddComponent<platform::ui::ParticleEmitter>();
    auto& snag = *ball.snagEffect;
    snag.playOnAwake = false;
    snag.looping = false;
    snag.duration = 0.5f;
    snag.rateOverTime = 0;
    snag.bursts = {{0.0f, 18}};
    snag.spread = 360;
    snag.startLifetime = {0.5f, 0.9f};
    snag.startSpeed = {120, 260};
    snag.startSize = {16, 32};
    snag.startColor = Color{1, 0.95f, 0.5f, 1};
    snag.startColorMax = Color{0.75f, 1, 0.5f, 1};
    if (auto sparkle = platform::render::SpriteCache::Shared().Load("UI/Sparkle.png"); sparkle.ok())
        snag.sprite = std::move(sparkle).value();
    ball.specialSpriteList = LoadSprites(SpecialId);
    ball.Init();
    return ball;
}

// The id of -1 marks that no ball's pictures are loaded, so the next Reset with a real id loads
// them.
void CritBall::Init() {
    spriteList = {};
    id = -1;
    GetNode().SetActive(false);
}

// Stops and hides the ball even when the id is unchanged; only the loading is skipped then.
void CritBall::Reset(int32_t ballId) {
    Kill();
    GetNode().SetActive(false);
    if (ballId == id) return;
    id = ballId;
    // Lets go of the old pictures first, so both sets need not be held during loading.
    spriteList = {};
    spriteList = LoadSprites(std::to_string(ballId));
}

bool CritBall::IsJuggling() const { return sqJuggle.IsActive(); }

// Gives -1 while the closed ball is switched off, as after Hit or Miss.
int32_t CritBall::ShownMode() const { return close->ActiveSelf() ? closeMode_ : -1; }

// The mode indexes the three loaded sprites, so it must be 0 to 2. It is recorded even if that
// sprite is missing, in which case the previous picture stays. The flash takes the same sprite to
// keep the ball's outline.
void CritBall::SetCloseSprite(int32_t mode) {
    closeMode_ = mode;
    if (const auto& sprite = Sprites()[size_t(mode)]) {
        closeBall->SetSprite(sprite);
        closeFlash->SetSprite(sprite);
    }
}

// Stops the sequences by handle and then other tweens aimed at the ball's nodes. Positions, angles
// and visibility stay as they were, so Standby sets them again.
void CritBall::Kill() {
    sqJuggle.Kill();
    move_.Kill();
    flash_.Kill();
    Tweens::Kill(GetNode());
    Tweens::Kill(*close);
    Tweens::Kill(closeBall->GetNode());
    Tweens::Kill(open->GetNode());
    Tweens::Kill(snagRing->GetNode());
}

void CritBall::Standby(bool isSpecial, std::function<void()> callback, float duration) {
    Kill();
    special = isSpecial;
    closeDefaultY = close->Rect().anchoredPosition.y;
    shadow->SetActive(false);
    closeBall->GetNode().Rect().localRotationZ = 0;
    SetCloseSprite(SpriteModeCloseFront);
    if (const auto& sprite = Sprites()[SpriteModeOpen]) open->SetSprite(sprite);
    close->SetActive(true);
    open->GetNode().SetActive(false);
    snagRing->GetNode().SetActive(false);
    closeFlash->GetNode().SetActive(false);
    auto& rect = GetNode().Rect();
    rect.localScale = {3, 3, 3};
    // Half the canvas plus half the tripled ball. On a canvas 1920 high this is -(1920 + 240) / 2
    // = -1080, which puts the top of the Close box on the screen's lower edge at -960. The tween
    // below then raises the ball to -950.
    rect.anchoredPosition = {0, -(Canvas().y + close->Rect().sizeDelta.y * 3) * 0.5f};
    GetNode().SetActive(true);
    move_ = Tweens::CreateSequence();
    move_.Append(NodeTweens::DOAnchorPosY(GetNode(), -Canvas().y * 0.5f + 10, duration));
    move_.AppendCallback(std::move(callback));
}

// Each loop is a full turn with a hop of 80 up and back, then loopCallback at the landing, then a
// small dip lasting `interval`. The hop is measured from the ball's height at the call, and
// `callback` runs once after the last loop.
void CritBall::Juggle(std::function<void()> callback, std::function<void()> loopCallback, float interval, int loops,
                      float duration) {
    sqJuggle.Kill();
    Node& picture = closeBall->GetNode();
    const float y = GetNode().Rect().anchoredPosition.y;
    sqJuggle = Tweens::CreateSequence();
    sqJuggle.Append(NodeTweens::DOLocalRotateZ(picture, -360, duration, RotateMode::Relative).SetEase(Ease::InQuad));
    // Two yoyo halves of half the duration make the hop end together with the turn.
    sqJuggle.Join(NodeTweens::DOAnchorPosY(GetNode(), y + 80, duration * 0.5f)
                      .SetEase(Ease::OutQuad)
                      .SetLoops(2, LoopType::Yoyo));
    sqJuggle.AppendCallback(std::move(loopCallback));
    sqJuggle.Append(NodeTweens::DOPunchAnchorPos(GetNode(), {0, -8}, interval, 1, 1));
    sqJuggle.SetLoops(loops).SetTarget(GetNode());
    if (callback) sqJuggle.OnComplete(std::move(callback));
}

// Turns two to four times, always the same way. The ball stops at an arbitrary angle, so later
// phases set the angle they need.
TweenHandle CritBall::Spin(float duration) {
    const float turn = float(platform::Random::Cosmetic().Range(-1440, -719));
    return NodeTweens::DOLocalRotateZ(closeBall->GetNode(), turn, duration, RotateMode::Relative)
        .SetEase(Ease::OutQuad);
}

// Goes through the picture's full transform, so the offset of Close and the scales above it are
// included.
Vec2 CritBall::PictureCentre() const {
    const auto& picture = closeBall->GetNode().Rect();
    return picture.LocalToWorld().Apply(picture.LocalRect().Center());
}

// Transforms a direction rather than a point, so position has no effect and turning doesn't change
// the length. A picture 80 high at a total scale of 3 gives 120.
float CritBall::PictureRadius() const {
    const auto& picture = closeBall->GetNode().Rect();
    return picture.LocalToWorld().ApplyVector({0, picture.LocalRect().height * 0.5f}).Length();
}

// The target is in world units from the canvas centre. Spin, scale and sideways motion run
// together for the whole duration, while the height is split into a rise and a fall.
void CritBall::Throw(float x, float y, float scale, std::function<void()> callback, float duration) {
    sqJuggle.Kill();
    move_.Kill();
    SetCloseSprite(SpriteModeCloseSide);
    Node& ball = GetNode();
    move_ = Tweens::CreateSequence();
    move_.Append(Spin(duration));
    move_.Join(NodeTweens::DOScale(ball, scale, duration).SetEase(Ease::OutQuad));
    move_.Join(NodeTweens::DOMoveX(ball, WorldToCanvasX(x), duration).SetEase(Ease::InQuad));
    // The arc peaks five units above the target, or lower where the ball would leave the top of
    // the screen; it reaches its peak while still shrinking, so at no more than its larger size.
    const float now = ball.Rect().localScale.y;
    // The largest size reached in flight relative to now: shrinking from 3 to 1 gives 1, growing
    // from 1 to 2 gives 2. A zero scale is kept out of the division.
    const float grow = now != 0 ? std::max(1.0f, scale / now) : 0.0f;
    const float above = (PictureCentre().y - ball.Rect().WorldPosition().y + PictureRadius()) * grow;
    // With a canvas 1920 high and the ball reaching 130 above its origin, the peak is held to
    // 1790. The outer max keeps the peak from falling below the target itself.
    const float peak = std::max(WorldToCanvasY(y), std::min(WorldToCanvasY(y + 5), Canvas().y - above));
    move_.Join(NodeTweens::DOMoveY(ball, peak, duration * 0.5f).SetEase(Ease::OutExpo));
    // Inserted at the halfway time, so the fall begins when the rise ends and the two never drive
    // the height at once.
    move_.Insert(duration * 0.5f, NodeTweens::DOMoveY(ball, WorldToCanvasY(y), duration * 0.5f).SetEase(Ease::InQuad));
    move_.AppendCallback(std::move(callback));
}

void CritBall::MissThrow(std::function<void()> callback, float duration) {
    sqJuggle.Kill();
    move_.Kill();
    SetCloseSprite(SpriteModeCloseSide);
    auto& random = platform::Random::Cosmetic();
    // Left or right, never straight down.
    missDirection_ = random.Value() < 0.5f ? -1 : 1;
    // The landing spot is 20 to 30 percent of the canvas width to the side, 216 to 324 on a canvas
    // 1080 wide.
    const float x = float(missDirection_) * Canvas().x * random.Range(0.2f, 0.3f);
    Node& ball = GetNode();
    move_ = Tweens::CreateSequence();
    move_.Append(Spin(duration));
    move_.Join(NodeTweens::DOScale(ball, 1.0f, duration * 0.5f).SetEase(Ease::OutQuad));
    move_.Join(NodeTweens::DOAnchorPosX(ball, x, duration * 1.5f).SetEase(Ease::OutQuad));
    move_.Join(NodeTweens::DOAnchorPosY(ball, 250, duration * 0.5f).SetEase(Ease::OutExpo));
    // The rise takes half of `duration` and the bounce a whole one, so the sequence and its
    // callback end at 1.5 times `duration`, together with the sideways motion.
    move_.Insert(duration * 0.5f, NodeTweens::DOAnchorPosY(ball, 0, duration).SetEase(Ease::OutBounce));
    move_.AppendCallback(std::move(callback));
}

void CritBall::Hit(std::function<void()> callback, float duration, float growth) {
    move_.Kill();
    Node& ball = GetNode();
    move_ = Tweens::CreateSequence();
    // The ball springs up off the boss, but no further than the top of the screen: a boss
    // standing high in the land band would otherwise send it out of sight.
    const Node* parent = ball.Parent();
    // The room is measured on the canvas but the ball moves in its parent's units, so this length
    // of one parent unit converts between them.
    const float perUnit = parent != nullptr ? parent->Rect().LocalToWorld().ApplyVector({0, 1}).Length() : 1.0f;
    const float room =
        perUnit > 0 ? (Canvas().y - PictureCentre().y - PictureRadius() * std::max(growth, 1.0f)) / perUnit : 0.0f;
    // With the picture's centre at 1700 on a canvas 1920 high, radius 40, growth 1.5 and one
    // canvas unit per parent unit, the room is 1920 - 1700 - 60 = 160. That is less than 200, so
    // the ball rises 160. With no room it stays at its height.
    const float rise = std::min(200 - closeDefaultY, std::max(room, 0.0f));
    move_.Append(NodeTweens::DOLocalRotateZ(closeBall->GetNode(), -90, duration));
    move_.Join(NodeTweens::DOAnchorPosY(ball, ball.Rect().anchoredPosition.y + rise, duration).SetEase(Ease::OutQuad));
    move_.AppendCallback([this, callback = std::move(callback)] {
        close->SetActive(false);
        // Miss leaves the open picture tilted, so it is set upright before it shows.
        open->GetNode().Rect().localRotationZ = 0;
        open->GetNode().SetActive(true);
        if (callback) callback();
    });
}

void CritBall::Drop(bool critical, std::function<void()> callback, float duration, float delay) {
    move_.Kill();
    open->GetNode().SetActive(false);
    SetCloseSprite(SpriteModeCloseFront);
    auto& rect = GetNode().Rect();
    const float scale = rect.localScale.y != 0 ? rect.localScale.y : 1.0f;
    // Hands the height from the ball's node to Close, so the node and its shadow can sit on the
    // ground while only the ball falls. The node's scale multiplies a child's offset, hence the
    // division: height 300 at scale 1.5 becomes 200.
    close->Rect().anchoredPosition.y = rect.anchoredPosition.y / scale;
    rect.anchoredPosition = {0, 0};
    close->SetActive(true);
    shadow->SetActive(true);
    Node& picture = closeBall->GetNode();
    move_ = Tweens::CreateSequence();
    move_.AppendInterval(delay);
    // A critical drop first rattles sideways in the air. With duration 1 and no delay the whole
    // takes 0.5 + 0.1 + 1 = 1.6 instead of 1.
    if (critical) {
        move_.AppendCallback([&picture] { picture.Rect().localRotationZ = 0; });
        move_.Append(NodeTweens::DOPunchAnchorPos(*close, {13, 0}, duration * 0.5f, 20, 1));
        move_.AppendInterval(0.1f);
    }
    move_.Append(NodeTweens::DOLocalRotateZ(picture, 0, duration * 0.25f).SetEase(Ease::OutQuad));
    move_.Join(NodeTweens::DOAnchorPosY(*close, closeDefaultY, duration).SetEase(Ease::OutBounce));
    move_.AppendCallback(std::move(callback));
}

// After a pause of a quarter of `duration` the flash and startCallback come first, then the
// wobble. Power scales both swings: 0.5 gives 12 degrees and 4 units.
void CritBall::Shake(float power, std::function<void()> callback, std::function<void()> startCallback, float duration) {
    move_.Kill();
    move_ = Tweens::CreateSequence();
    move_.AppendInterval(duration * 0.25f);
    move_.AppendCallback([this, startCallback = std::move(startCallback)] {
        Flash({1, 0.9f, 0, 1}, 0.3f, 0.2f);
        if (startCallback) startCallback();
    });
    move_.Append(NodeTweens::DOPunchRotation(closeBall->GetNode(), -24 * power, duration, 6, 1));
    move_.Join(NodeTweens::DOPunchAnchorPos(*close, {8 * power, 0}, duration, 6, 1));
    move_.AppendCallback(std::move(callback));
}

void CritBall::Snag(std::function<void()> callback, float scale, float duration) {
    move_.Kill();
    // The ring and the burst are siblings of Close, not children, so they are moved to where the
    // ball rests now.
    const Vec2 at = close->Rect().anchoredPosition;
    snagEffect->GetNode().Rect().anchoredPosition = at;
    snagEffect->particleScale = scale * 100;
    snagEffect->Restart();
    snagEffect->Play();
    Node& ring = snagRing->GetNode();
    ring.Rect().anchoredPosition = at;
    ring.Rect().localScale = {0.5f, 0.5f, 0.5f};
    // The previous snag faded the ring to nothing, so its alpha is restored before it grows from
    // half to full size.
    snagRing->SetAlpha(1);
    ring.SetActive(true);
    move_ = Tweens::CreateSequence();
    move_.Append(NodeTweens::DOScale(ring, 1.0f, duration).SetEase(Ease::OutQuad));
    move_.Join(NodeTweens::DOFade(ring, 0.0f, duration).SetEase(Ease::InQuad));
    move_.AppendCallback(std::move(callback));
    Flash({0.5f, 1, 0, 1}, 0.3f, 0.2f);
}

void CritBall::Flash(Color color, float duration, float delay) {
    flash_.Kill();
    closeFlash->GetMaterial()->SetColor(platform::render::Material::EffectColor, color);
    // The hue lives in the material, so the image stays white and carries only the alpha that the
    // fade changes.
    closeFlash->SetColor({1, 1, 1, color.a});
    Node& flash = closeFlash->GetNode();
    flash.SetActive(true);
    flash_ = Tweens::CreateSequence();
    flash_.AppendInterval(delay);
    flash_.Append(NodeTweens::DOFade(flash, 0.0f, duration).SetEase(Ease::InQuad));
    flash_.AppendCallback([&flash] { flash.SetActive(false); });
}

void CritBall::Miss(std::function<void()> callback, float duration) {
    move_.Kill();
    close->SetActive(false);
    Node& picture = open->GetNode();
    picture.Rect().localRotationZ = -150;
    picture.SetActive(true);
    move_ = Tweens::CreateSequence();
    move_.AppendInterval(duration);
    // The callback runs while the ball is still shown; the ball is hidden straight after it.
    move_.AppendCallback([this, callback = std::move(callback)] {
        if (callback) callback();
        GetNode().SetActive(false);
    });
}

void CritBall::Update() {
    const Vec2 at = close->Rect().anchoredPosition;
    const float lift = std::max(at.y - closeDefaultY, 0.0f);
    // The shadow shrinks as the ball lifts: 100 above rest gives 1 / (1 + 3) = 0.25, and at or
    // below rest it has full size.
    const float s = 1.0f / (1.0f + 0.03f * lift);
    shadow->Rect().localScale = {s, s, 1};
    shadow->Rect().anchoredPosition.x = at.x;
    // Keeps the open picture on the closed one, so swapping them causes no jump.
    open->GetNode().Rect().anchoredPosition = at;
    // A slight extra size for a nearer ball: 1 at node scale 1 and 1.06 at the scale of 3 that
    // Standby sets.
    const float picture = 0.97f + 0.03f * GetNode().Rect().localScale.x;
    closeBall->GetNode().Rect().localScale = {picture, picture, 1};
}

// The sequences hold callbacks that use this ball and its nodes, so they must not outlive it.
void CritBall::OnDestroy() { Kill(); }

}  // namespace game
