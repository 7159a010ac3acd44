/*
 * Runs one on-screen creature, either a partner or a dark enemy, as a root node that travels and a
 * body node under it that bobs, tilts, hops and breathes. Build makes the nodes once, Reset fits
 * them to a data row, and Appear brings the creature in and marks it alive, which the walking
 * calls require. Each fixed step advances the sprite frames, lines the eyes, shadow and effects up
 * with the body, and counts down to the next attack or stain. Root moves, body moves, breathing
 * and colour flashes have separate tween handles, so one can be stopped without the others. The
 * host decides whether attacks and stains may happen, and supplies balance values and sounds.
 */
#include "game/Critter.h"

#include <algorithm>
#include <cmath>

#include "game/CritterHost.h"
#include "game/DarkEffect.h"
#include "game/DarkEye.h"
#include "game/GameBalance.h"
#include "game/SnotBubble.h"
#include "platform/base/Random.h"
#include "platform/render/SpriteCache.h"
#include "platform/render/SpriteSheet.h"
#include "platform/scene/Node.h"
#include "platform/scene/Time.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/UiBuilder.h"

namespace game {

using platform::Color;
using platform::Vec2;
using platform::Vec3;
using platform::render::Material;
using platform::scene::Node;
using platform::tween::Ease;
using platform::tween::LoopType;
using platform::tween::NodeTweens;
using platform::tween::Tweens;
using platform::ui::UiBuilder;

namespace {

constexpr const char* JumpSound = "Se_Menu_CritJump";

// Draws from the shared Logic stream, so each call here shifts the later results of other draws
// from that stream.
float Random(float min, float max) { return platform::Random::Logic().Range(min, max); }

// Builds an emitter that neither plays nor shows by itself: its node starts inactive, and
// SetSparkles(true) both activates and plays it. If the picture fails to load, the emitter is
// still returned, just without a sprite set here.
platform::ui::ParticleEmitter& MakeSparkle(UiBuilder& root, const char* name, float rate) {
    Node& node = root.Child(name).Size(0, 0).Node();
    auto& fx = node.AddComponent<platform::ui::ParticleEmitter>();
    fx.playOnAwake = false;
    fx.rateOverTime = rate;
    fx.spread = 360;
    fx.startSpeed = {20, 60};
    fx.startSize = {10, 22};
    fx.startLifetime = {0.6f, 1.0f};
    if (auto sparkle = platform::render::SpriteCache::Shared().Load("UI/Sparkle.png"); sparkle.ok())
        fx.sprite = std::move(sparkle).value();
    node.SetActive(false);
    return fx;
}

}  // namespace

// Maps poses to sheet positions, which are only right for sprites in reading order. With 8 frames,
// a row with player 0 gets left poses 0-3 and right poses 4-7, while a player row uses 4-7 as its
// left attack and needs 16 frames before right-hand poses exist. SetDirection reads a negative
// idleR as a sheet without right-hand poses.
Critter::FrameTables Critter::MakeFrameTables(int32_t player, size_t frameCount) {
    FrameTables t;
    t.idleL = 0;
    // The middle frame comes back as the fourth step, so the walk swings 1, 2, 3, 2 and loops
    // without a jump from 3 to 1.
    t.moveL = {1, 2, 3, 2};
    if (player <= 0) {
        t.attackL = {t.idleL};
        if (frameCount > 7) {
            t.idleR = 4;
            t.moveR = {5, 6, 7, 6};
            t.attackR = {4};
        }
    } else {
        t.attackL = {4, 5, 6, 7};
        if (frameCount >= 16) {
            t.idleR = 8;
            t.moveR = {9, 10, 11, 10};
            t.attackR = {12, 13, 14, 15};
        }
    }
    return t;
}

// Higher animSpeed shortens the frame: a duration of 0.2 at animSpeed 2 gives 0.1 seconds. Zero or
// negative values keep the frame time already in use.
float Critter::MoveFrameTime(int32_t animSpeed, float duration, float previous) {
    if (animSpeed == 1) return duration;
    if (animSpeed > 1) return duration / float(animSpeed);
    return previous;
}

// Sorts the sheet into reading order because MakeFrameTables addresses frames by position. A
// failed load is handed back to the caller unchanged.
platform::Result<std::vector<platform::render::SpriteRef>> Critter::LoadSprites(int32_t rosterNumber) {
    auto sheet =
        platform::render::SpriteCache::Shared().LoadSheet("Critters/Critter" + std::to_string(rosterNumber) + ".png");
    if (!sheet.ok()) return sheet;
    return platform::render::SpriteSheet::SortReadingOrder(sheet.value());
}

platform::Result<platform::render::SpriteRef> Critter::LoadSleepSprite(int32_t rosterNumber) {
    return platform::render::SpriteCache::Shared().Load("Critters/CritterSleep" + std::to_string(rosterNumber) +
                                                        ".png");
}

// Keeps a plain pointer to the host, which must therefore outlive the creature. The order in which
// children are made matters for drawing, with the shadow and haze made before the body and the
// sparkles and eyes after it.
Critter& Critter::Build(Node& parent, CritterHost& host, Vec2 canvasSize) {
    UiBuilder root = UiBuilder(parent).Child("Critter").Size(0, 0);
    auto& critter = root.Node().AddComponent<Critter>();
    critter.host_ = &host;
    critter.canvasSize_ = canvasSize;
    critter.darkColorList = {{0.36f, 0.16f, 0.52f, 1.0f},
                             {0.18f, 0.2f, 0.46f, 1.0f},
                             {0.44f, 0.14f, 0.3f, 1.0f},
                             {0.16f, 0.3f, 0.3f, 1.0f},
                             {0.3f, 0.3f, 0.34f, 1.0f}};
    // The shadow lies on the ground under the root; the body stands on the root (bottom pivot)
    // so jumps and bobs lift it off the shadow.
    critter.shadow = &root.Child("Shadow").Size(120, 36).Image("UI/Shadow.png").NoRaycast().Node();
    // The haze rises behind the body.
    critter.darkEffect = &DarkEffect::Build(root.Node());
    UiBuilder body =
        root.Child("Main").Pivot(0.5f, 0.0f).Size(MainBaseSize, MainBaseSize).Image(Color::White()).Button();
    critter.main = &body.Node();
    critter.button_ = &body.Made<platform::ui::Button>();
    critter.mainImage = body.Get<platform::ui::Image>();
    // Each creature creates its own material, since SetEffect and Flash write the blend colour and
    // factor straight into it.
    critter.material_ = Material::Create(platform::render::MaterialEffect::ColorBlend, "CritterBlend");
    critter.mainImage->SetMaterial(critter.material_);
    // The body is a tap target, not a control: it keeps its look whether or not it listens.
    critter.button_->pressedTint = critter.button_->disabledTint = Color::White();
    critter.beautyEffect = &MakeSparkle(root, "Beauty", 4);
    critter.twinkleEffect = &MakeSparkle(root, "Twinkle", 2);
    UiBuilder eyeOverlay = root.Child("Eyes").Pivot(0.5f, 0.0f).Size(0, 0).Active(false);
    critter.eyes = &eyeOverlay.Node();
    critter.eyesMain = &eyeOverlay.Child("EyesMain").Size(0, 0).Node();
    // Has to come after the button and image are assigned, because Init goes through
    // SetClickAction, which uses both.
    critter.Init();
    return critter;
}

// Leaves the creature hidden and deaf to taps until Appear shows it and SetClickAction is given an
// action.
void Critter::Init() {
    SetClickAction(nullptr);
    GetNode().SetActive(false);
}

// Refits an existing creature to another data row, so the same nodes can be reused. The order
// counts: sprites set the body size, the frame tables must exist before ResetParams copies from
// them, and the colour depends on the attribute and colour index stored first. It leaves the
// creature not alive; Appear is what brings it to life.
void Critter::Reset(const core::CritterData& critterData, std::vector<platform::render::SpriteRef> sprites,
                    int32_t attribute, std::optional<core::DarkData> darkData, int32_t darkColorIndex) {
    critterData_ = critterData;
    sprites_ = std::move(sprites);
    attribute_ = attribute;
    darkData_ = darkData;
    darkColorIndex_ = darkColorIndex;

    // An empty list or a null first sprite falls back to ratio 1. The body, shadow and particle
    // sizes below are all derived from this ratio, so it is set first.
    spriteSizeRatio = !sprites_.empty() && sprites_[0] ? sprites_[0]->Rect().width / SpriteBaseSize : 1.0f;
    main->Rect().sizeDelta = Vec2{MainBaseSize, MainBaseSize} * spriteSizeRatio;
    // The row's shadow value is a percentage: 50 at ratio 1 gives a shadow of 60 by 18.
    shadow->Rect().sizeDelta = Vec2{120.0f, 36.0f} * (spriteSizeRatio * float(critterData.shadow) * 0.01f);
    beautyEffect->particleScale = twinkleEffect->particleScale = spriteSizeRatio * 100.0f;
    darkEffect->SetUIParticleScale(spriteSizeRatio * 100.0f);

    tables_ = MakeFrameTables(critterData.player, sprites_.size());
    ResetParams();

    // Look.
    const Color color = GetColor();
    if (IsDarkOrBoss()) {
        const bool boss = attribute_ == AttributeBoss;
        SetEffect(color, 1.0f);
        darkEffect->SetActive(true);
        beautyEffect->GetNode().SetActive(true);
        twinkleEffect->GetNode().SetActive(true);
        // The size is in tenths: 10 gives a boss scale 1.0 and a lesser dark creature 0.7. Without
        // dark data the root keeps the scale it had.
        if (darkData_) SetScale(float(darkData_->size) * 0.1f * (boss ? 1.0f : 0.7f));
        darkEffect->ChangeColor(GetColor(), boss ? 0.4f : 0.8f);
    } else {
        // The blend factor is full for a silhouette, so only its shape reads, half for the editor
        // look, and zero for the rest, which show their own picture.
        SetEffect(color, attribute_ == AttributeSilhouette ? 1.0f : attribute_ == AttributeEditor ? 0.5f : 0.0f);
        darkEffect->Stop();
        darkEffect->SetActive(false);
        SetSparkles(false);
        beautyEffect->GetNode().SetActive(false);
        twinkleEffect->GetNode().SetActive(false);
    }

    // Eyes: the dark creatures (and the display-tuning look) glare with one dark eye per value
    // triple, so an enemy reads as a germy face rather than a flat shape.
    eyes->SetActive(false);
    if (IsDarkOrBoss() || attribute_ == AttributeEditor) {
        // Integer division ignores an incomplete group of values at the end of the list. The eye
        // objects act as a pool that grows but does not shrink; those beyond this row's count are
        // switched off below and wait for a later Reset.
        const size_t count = critterData.eyes.size() / DarkEye::EyeParamNum;
        while (darkEyeList.size() < count) darkEyeList.push_back(&DarkEye::Build(*eyesMain));
        for (size_t k = 0; k < darkEyeList.size(); ++k) {
            darkEyeList[k]->GetNode().SetActive(k < count);
            if (k < count) darkEyeList[k]->Reset(critterData.eyes, k * DarkEye::EyeParamNum, 0.375f);
        }
        eyes->SetActive(true);
    }

    // Depends on the motion in the data row stored above. A canvas 700 wide gives a range of 100,
    // which Wander uses as 50 to either side of home.
    SetMoveRangeX(canvasSize_.x / 7.0f);
}

// Puts the session values and the pose back to their start without reloading any pictures. It does
// nothing before the first Reset has supplied a data row.
void Critter::ResetParams() {
    if (!critterData_) return;
    const GameBalance& gb = host_->GB();
    // Dark creatures and bosses take their hit points from the balance table; only the others use
    // the value in their own row.
    maxHp = hp = attribute_ == AttributeDark   ? float(gb.Get(gb.DarkHp))
                 : attribute_ == AttributeBoss ? float(gb.Get(gb.BossHp))
                                               : float(critterData_->hp);
    isAlive = false;
    ResetStainActionTimer();
    charge = 0;
    main->Rect().anchoredPosition = {float(critterData_->adjustX), float(critterData_->adjustY)};
    main->Rect().localScale = {1, 1, 1};
    // Starts out with the left-hand set, matching facingLeft_ below. These must be in place before
    // Idle, which shows animIdle.
    animMove = tables_.moveL;
    animAttack = tables_.attackL;
    animIdle = tables_.idleL;
    facingLeft_ = true;
    FollowBody();
    Idle();
}

// Replaces the previous action rather than adding to it. With no action the body also stops being
// a raycast target, so it does not catch taps meant for something behind it.
void Critter::SetClickAction(std::function<void()> action) {
    button_->onClick.RemoveAllListeners();
    button_->SetInteractable(bool(action));
    mainImage->raycastTarget = bool(action);
    if (action) button_->onClick.AddListener(std::move(action));
}

void Critter::SetShadowActive(bool on) { shadow->SetActive(on); }

float Critter::Scale() const { return GetNode().Rect().localScale.x; }

void Critter::SetScale(float scale) {
    GetNode().Rect().localScale = {scale, scale, scale};
    // The effects sit under the root and so follow its scale already; their own scale carries
    // the root's so particles keep their size relation when the effects are moved elsewhere.
    beautyEffect->GetNode().Rect().localScale = twinkleEffect->GetNode().Rect().localScale = {scale, scale, scale};
    darkEffect->SetScale(scale);
}

Vec2 Critter::AnchoredPosition() const { return GetNode().Rect().anchoredPosition; }
void Critter::SetAnchoredPosition(Vec2 position) { GetNode().Rect().anchoredPosition = position; }

// The y part is the bobbing height: MoveMotion lifts fliers by it and Hop adds it to the jump.
// Motions not listed get no range at all, so Wander keeps them at home.
void Critter::SetMoveRangeX(float x) {
    const int32_t motion = critterData_ ? critterData_->motion : core::CritterData::MotionNone;
    switch (motion) {
        case core::CritterData::MotionCrawl:
        case core::CritterData::MotionSwing: moveRange = {x, 0}; break;
        case core::CritterData::MotionFlying:
        case core::CritterData::MotionStandFly: moveRange = {x, 5}; break;
        default: moveRange = {0, 0}; break;
    }
}

// The index is clamped into the list, so 9 with five colours picks the last one, and an empty list
// has a fallback. Bosses and the editor look use half the brightness: 0.36, 0.16, 0.52 becomes
// 0.18, 0.08, 0.26.
Color Critter::GetColor() const {
    const Color dark =
        darkColorList.empty()
            ? Color{0.3f, 0.2f, 0.4f, 1.0f}
            : darkColorList[size_t(std::clamp<int32_t>(darkColorIndex_, 0, int32_t(darkColorList.size()) - 1))];
    switch (attribute_) {
        case AttributeDark: return dark;
        case AttributeBoss:
        case AttributeEditor: return {dark.r * 0.5f, dark.g * 0.5f, dark.b * 0.5f, 1.0f};
        case AttributeSilhouette: return silhouetteColor;
        default: return flashColor;
    }
}

// Moves the origin to the canvas centre before dividing, so a node in the left half has a negative
// x. Attack relies on that sign to choose its facing.
Vec2 Critter::WorldOf(const Node& node) const {
    return (node.Rect().WorldPosition() - canvasSize_ * 0.5f) / pixelsPerUnit;
}

// The body's pivot is at its feet, so the centre is half its height further up, scaled by the
// root.
Vec2 Critter::GetCenter() const {
    const Vec3 rootScale = GetNode().Rect().localScale;
    return WorldOf(*main) + Vec2{0, BodySize().y / (2.0f * pixelsPerUnit) * rootScale.y};
}

// For a body 80 wide and 140 high at scale 1, the mouth is 10 units left of the feet and 100 above
// them, before the division into world units. Multiplying by the body's own x scale moves it to
// the other side when the picture is mirrored.
Vec2 Critter::GetMouthPosition() const {
    const Vec3 rootScale = GetNode().Rect().localScale;
    const Vec2 size = BodySize();
    return WorldOf(*main) + Vec2{size.x / (-8.0f * pixelsPerUnit) * rootScale.x * main->Rect().localScale.x,
                                 size.y / (1.4f * pixelsPerUnit) * rootScale.y};
}

Vec2 Critter::BodySize() const { return main->Rect().sizeDelta; }

float Critter::EffectFactor() const { return material_->GetFloat(Material::EffectFactor); }
Color Critter::EffectColor() const { return material_->GetColor(Material::EffectColor); }

void Critter::SetEffect(Color color, float factor) {
    material_->SetColor(Material::EffectColor, color);
    material_->SetFloat(Material::EffectFactor, factor);
}

// Checks IsPlaying so that repeated calls, as from every boss hit in ResetDarkEffect, do not
// restart a running emitter. Switching off stops the emitters but leaves their nodes active; Reset
// is what deactivates them.
void Critter::SetSparkles(bool on) {
    for (auto* fx : {beautyEffect, twinkleEffect}) {
        if (on) {
            fx->GetNode().SetActive(true);
            if (!fx->IsPlaying()) fx->Play();
        } else {
            fx->Stop();
        }
    }
}

// Frame animation --------------------------------------------------------------------------

void Critter::ChangeAnim(AnimState state, float duration) {
    // Restarts the chosen animation from its first frame and shows that frame at once, without
    // waiting for the next fixed step.
    animStatus = state;
    animIndex = 0;
    switch (state) {
        case AnimState::MOVE:
            animDeltaTime = MoveFrameTime(critterData_ ? critterData_->animSpeed : 1, duration, animDeltaTime);
            if (!animMove.empty()) OverrideSprite(animMove[0]);
            break;
        case AnimState::ATTACK:
        case AnimState::GRAD:
            // Spreads the whole table over the duration: four frames in 0.4 seconds give 0.1 each.
            // The lower bound of 1 avoids dividing by zero when the table is empty.
            animDeltaTime = duration / float(std::max<size_t>(animAttack.size(), 1));
            if (!animAttack.empty()) OverrideSprite(animAttack[0]);
            break;
        case AnimState::SLEEP:
            // The sleeping picture is not part of the sheet, so no frame number applies and
            // shownFrame_ becomes -1. sleepSprite_ must be set before this state is entered.
            mainImage->SetOverrideSprite(sleepSprite_);
            shownFrame_ = -1;
            break;
        default: OverrideSprite(animIdle); break;
    }
    animTimer = animDeltaTime;
}

// An index outside the sheet is ignored and the current picture stays. A sheet with only two
// frames thus walks on frame 1, as steps 2 and 3 of the table change nothing.
void Critter::OverrideSprite(int32_t index) {
    if (index < 0 || size_t(index) >= sprites_.size()) return;
    mainImage->SetOverrideSprite(sprites_[size_t(index)]);
    shownFrame_ = index;
    // Eye values are measured from the picture's middle; the holder stands on the body's feet.
    const auto& eyesY = critterData_ ? critterData_->eyesY : std::vector<int32_t>{};
    // Frames can carry the face at different heights, so the eye holder is moved with each
    // picture. A frame without an entry in eyesY uses no offset.
    eyesMain->Rect().anchoredPosition.y =
        main->Rect().sizeDelta.y * 0.5f + (size_t(index) < eyesY.size() ? float(eyesY[size_t(index)]) : 0.0f);
}

// Only walking loops; a hop of joy or an attack holds its last frame until its completion code
// changes the state. The attack also needs a living creature, while GRAD plays either way, as it
// does after waking. Idle and sleep have no table and leave here.
void Critter::UpdateAnimIndex(float dt) {
    const std::vector<int32_t>* table = nullptr;
    bool loop = false;
    if (animStatus == AnimState::MOVE) {
        table = &animMove;
        loop = true;
    } else if (animStatus == AnimState::GRAD || (animStatus == AnimState::ATTACK && isAlive)) {
        table = &animAttack;
    }
    if (!table || table->empty()) return;
    // Comparing with Tolerance instead of zero keeps a rounding remainder from costing another
    // step. The step that finds the timer run out changes the frame and does not count time
    // itself.
    if (animTimer > Tolerance) {
        animTimer -= dt;
        return;
    }
    int32_t next = animIndex + 1;
    // With four entries, going on from index 3 gives 0 for a walk and stays at 3 for the others.
    if (next >= int32_t(table->size())) next = loop ? 0 : int32_t(table->size()) - 1;
    animIndex = next;
    OverrideSprite((*table)[size_t(animIndex)]);
    animTimer = animDeltaTime;
}

// Stops travel and body motion, but breathing goes on. The rotation is zeroed by hand because a
// punch stopped halfway would leave the body tilted.
void Critter::Idle() {
    animStatus = AnimState::IDLE;
    animIndex = 0;
    OverrideSprite(animIdle);
    StopMove();
    bodyMotion_.Kill();
    main->Rect().localRotationZ = 0;
    if (critterData_ && critterData_->motion == core::CritterData::MotionStandFly) main->Rect().anchoredPosition.y = 0;
}

// Turns the creature in one of two ways: without right-hand frames it flips the sign of the body's
// x scale, otherwise it swaps the frame tables and leaves the scale alone. The sideways offset is
// mirrored in both cases, and a creature with MotionNone is forced to face left.
void Critter::SetDirection(bool left) {
    if (critterData_ && critterData_->motion == core::CritterData::MotionNone) left = true;
    facingLeft_ = left;
    const float adjustX = critterData_ ? float(critterData_->adjustX) : 0.0f;
    main->Rect().anchoredPosition.x = left ? adjustX : -adjustX;
    if (tables_.idleR < 0) {
        // Takes the size without its sign, so turning the same way twice does not flip the picture
        // back and a breathing scale survives.
        const float sx = std::fabs(main->Rect().localScale.x);
        main->Rect().localScale.x = left ? sx : -sx;
    } else {
        animMove = left ? tables_.moveL : tables_.moveR;
        animAttack = left ? tables_.attackL : tables_.attackR;
        animIdle = left ? tables_.idleL : tables_.idleR;
        // Keeps the current animIndex, so turning in mid-walk continues the stride in the other
        // table.
        if (animStatus == AnimState::MOVE && !animMove.empty())
            OverrideSprite(animMove[size_t(animIndex) % animMove.size()]);
        else if (animStatus == AnimState::IDLE) OverrideSprite(animIdle);
    }
    FollowBody();
}

// The eyes, shadow and effects are siblings of the body rather than its children, so nothing moves
// them along by itself. Code that shifts the body sees them catch up here on the next fixed step
// at the latest.
void Critter::FollowBody() {
    const auto& body = main->Rect();
    auto& overlay = eyes->Rect();
    overlay.anchoredPosition = body.anchoredPosition;
    overlay.localRotationZ = body.localRotationZ;
    overlay.localScale = {facingLeft_ ? 1.0f : -1.0f, body.localScale.y, 1.0f};
    const float lift = body.anchoredPosition.y;
    // The shadow shrinks as the body rises: a lift of 30 gives 1 / 1.6 = 0.625. The inner bound
    // keeps it at full size when the body is at or below ground level.
    const float s = 1.0f / std::max(1.0f, 1.0f + 0.02f * lift);
    shadow->Rect().localScale = {s, s, 1.0f};
    // The effects come out of the middle of the body.
    const Vec2 middle = body.anchoredPosition + Vec2{0, body.sizeDelta.y * 0.5f};
    darkEffect->SetAnchoredPosition(middle);
    beautyEffect->GetNode().Rect().anchoredPosition = twinkleEffect->GetNode().Rect().anchoredPosition = middle;
}

// Swings the height between scale and 1.03 times scale without end. Switching it off leaves the
// body at whatever height the swing had reached.
void Critter::Breeze(bool on, float duration, float scale) {
    breezeTweener.Kill();
    if (!on) return;
    // Carries the sign over, as a negative x scale is how SetDirection mirrors the picture.
    const float sign = main->Rect().localScale.x < 0 ? -1.0f : 1.0f;
    main->Rect().localScale = {sign * scale, scale, scale};
    breezeTweener = NodeTweens::DOScaleY(*main, 1.03f * scale, duration).SetLoops(-1, LoopType::Yoyo);
    // Creatures side by side should not breathe in step.
    if (auto tween = breezeTweener.Get()) tween->Goto(Random(0.0f, duration));
}

// Fixed step ---------------------------------------------------------------------------------

void Critter::FixedUpdate() {
    // Frames and followers are updated even for a creature that is not alive, because entrances,
    // escapes and sleep are animated too. Only the attack part further down requires isAlive.
    const float dt = platform::scene::Time::fixedDeltaTime;
    UpdateAnimIndex(dt);
    FollowBody();
    if (!critterData_) return;
    const GameBalance& gb = host_->GB();
    // While asleep, actionTimer is the pause that WakeUp sets after a burst; zero means no bubble
    // is waiting to grow again. Awake enemies use the same field as their throwing timer.
    if (IsSleeping() && actionTimer > 0) {
        actionTimer -= dt;
        if (actionTimer <= 0 && snotBubble) snotBubble->Breeze(true, 1.0f);
    }
    if (!isAlive) return;
    if (!darkData_) {
        // The charge is not spent until the hop has ended, so attacking_ is what stops a second
        // attack from starting on the next step.
        if (charge >= float(gb.GetD(gb.MyCharge)) && host_->PartnerMayShoot() && !attacking_) Attack();
    } else if (host_->EnemiesMayThrow() && hp > 0) {
        // A beaten boss stays on screen but throws nothing, even when its timer had run out
        // just before the beating hit; a heal starts its timer again.
        if (actionTimer <= 0) {
            ResetStainActionTimer();
            host_->AddStain(*this);
        } else {
            actionTimer -= dt;
        }
    }
}

// The callbacks of these tweens capture this, so they must not outlive the component.
void Critter::OnDestroy() {
    breezeTweener.Kill();
    colorTweener.Kill();
    motionSequence.Kill();
    bodyMotion_.Kill();
}

// Moves --------------------------------------------------------------------------------------

void Critter::StopMove() {
    // Killing by node as well reaches root tweens that have no handle, such as the vertical one
    // started in RunawayMove.
    motionSequence.Kill();
    Tweens::Kill(GetNode());
}

void Critter::Kill() {
    StopMove();
    colorTweener.Kill();
    breezeTweener.Kill();
    bodyMotion_.Kill();
    Tweens::Kill(*main);
    // Normally the end of the attack hop clears this flag. That hop has just been cut off, and a
    // flag left set would block every later attack.
    attacking_ = false;
}

// Takes the root to the target and then runs the action. It does nothing, and drops the action, if
// the creature is not alive. It does not choose the animation state; Move and MoveRandom do that
// first, so that SetDirection can show the right walking frame.
void Critter::MoveMotion(Vec2 target, std::function<void()> action, float speedRatio) {
    if (!isAlive || !critterData_) return;
    StopMove();
    const auto& row = *critterData_;
    const float speed = float(row.speed) * speedRatio;
    auto& rect = GetNode().Rect();
    auto done = [action = std::move(action)] {
        if (action) action();
    };
    if (row.motion == core::CritterData::MotionNone || row.motion == core::CritterData::MotionStay) {
        rect.anchoredPosition = target;
        SetDirection(row.motion == core::CritterData::MotionStay ? platform::Random::Logic().Range(0, 2) == 0 : true);
        // These creatures are placed at once and only wait: speed 5 gives a pause between 10 and
        // 20 seconds before the action.
        const float wait = speed > 0 ? Random(50.0f, 100.0f) / speed : 0.0f;
        motionSequence = Tweens::DelayedCall(*this, wait, done);
        return;
    }
    const Vec2 from = rect.anchoredPosition;
    // Walking speeds are world units (pixelsPerUnit canvas units) per second and factor: a home
    // partner crosses its 150-unit walk-in in a fifth of a second at ratio 15, not in 20 s.
    const float duration = speed > 0 ? (target - from).Length() / pixelsPerUnit * 4.0f / speed : 0.0f;
    // Covers both a target already reached and a missing speed. The action then runs inside this
    // call rather than later, which matters to callers that chain moves from it.
    if (!(duration > 0)) {
        rect.anchoredPosition = target;
        done();
        return;
    }
    const bool left = target.x < from.x;
    SetDirection(left);
    bodyMotion_.Kill();
    // The body motion killed above may have stopped in mid-air or mid-tilt, so the new one starts
    // from the rest pose.
    main->Rect().anchoredPosition.y = float(row.adjustY);
    main->Rect().localRotationZ = 0;
    // Rounds up to a whole number of body cycles that exactly fill the walk: 2.5 seconds become 3
    // cycles of about 0.83, so the body is at rest on arrival.
    const int n = int(std::ceil(duration));
    if (row.motion == core::CritterData::MotionSwing) {
        const float size = float(std::max(row.size, 1));
        // Larger creatures sway less: size 2 tilts by 3.5 degrees instead of 7. Sizes below 1
        // count as 1, which also avoids dividing by zero.
        bodyMotion_ = NodeTweens::DOPunchRotation(*main, (left ? -7.0f : 7.0f) / size, duration / float(n), 2, 1.0f)
                          .SetEase(Ease::Linear)
                          .SetLoops(n);
    } else if (row.motion == core::CritterData::MotionFlying || row.motion == core::CritterData::MotionStandFly) {
        // One leg is half a cycle, and the even number of legs brings the body back down to
        // adjustY.
        bodyMotion_ = NodeTweens::DOAnchorPosY(*main, moveRange.y + float(row.adjustY), duration / float(n) * 0.5f)
                          .SetEase(Ease::Linear)
                          .SetLoops(2 * n, LoopType::Yoyo);
    }
    motionSequence = NodeTweens::DOAnchorPos(GetNode(), target, duration).SetEase(Ease::Linear).OnComplete(done);
}

void Critter::Move(float x, float y, std::function<void()> action, float speedRatio) {
    if (!isAlive) return;
    ChangeAnim(AnimState::MOVE, WalkFrameTime);
    MoveMotion({x, y}, std::move(action), speedRatio);
}

// Starts the endless stroll around defaultAnchoredPos, which must have been set. A creature with
// MotionNone is put at home and plays its walking frames on the spot.
void Critter::MoveRandom(float speedRatio) {
    if (!isAlive || !critterData_) return;
    ChangeAnim(AnimState::MOVE, WalkFrameTime);
    if (critterData_->motion == core::CritterData::MotionNone) {
        StopMove();
        SetAnchoredPosition(defaultAnchoredPos);
        return;
    }
    Wander(speedRatio);
}

// Each arrival calls this again, so the stroll lasts until StopMove or another move replaces it,
// or the creature is no longer alive.
void Critter::Wander(float speedRatio) {
    // A creature without speed would arrive at once and wander again without end: it stays home.
    if (!(float(critterData_->speed) * speedRatio > 0)) {
        StopMove();
        SetAnchoredPosition(defaultAnchoredPos);
        return;
    }
    // The target is measured from home, not from the present position, so the creature cannot
    // drift away over many walks. MotionStay keeps home itself and only waits and turns.
    Vec2 target = defaultAnchoredPos;
    if (critterData_->motion != core::CritterData::MotionStay)
        target.x += Random(-moveRange.x * 0.5f, moveRange.x * 0.5f);
    MoveMotion(
        target, [this, speedRatio] { Wander(speedRatio); }, speedRatio);
}

// Moves only the body, so the shadow stays on the ground. It takes 0.2 seconds up, 0.2 down and
// 0.2 to settle, with atTop called at the peak. A crawler rises 30 units, a flier 35. The sequence
// is kept in bodyMotion_ and also returned, so callers can attach their own ending.
platform::tween::Sequence Critter::Hop(std::function<void()> atTop) {
    const float adjustY = critterData_ ? float(critterData_->adjustY) : 0.0f;
    bodyMotion_.Kill();
    platform::tween::Sequence hop = Tweens::CreateSequence();
    hop.Append(NodeTweens::DOAnchorPosY(*main, moveRange.y + 30.0f + adjustY, 0.2f).SetEase(Ease::OutQuad));
    if (atTop) hop.AppendCallback(std::move(atTop));
    hop.Append(NodeTweens::DOAnchorPosY(*main, adjustY, 0.2f).SetEase(Ease::InQuad));
    hop.Join(NodeTweens::DOLocalRotateZ(*main, 0.0f, 0.2f).SetEase(Ease::InQuad));
    hop.Append(NodeTweens::DOPunchAnchorPos(*main, {0, -5}, 0.2f, 5, 1.0f));
    bodyMotion_ = hop;
    return hop;
}

void Critter::Grad(std::function<void()> action) {
    // A second call during the hop is dropped together with its action.
    if (animStatus == AnimState::GRAD) return;
    ChangeAnim(AnimState::GRAD, JumpTime);
    StopMove();
    host_->PlaySE(JumpSound);
    Hop({}).OnComplete([this, action = std::move(action)] {
        // Sets the idle state directly, since Idle would kill bodyMotion_, the very sequence that
        // is completing here.
        animStatus = AnimState::IDLE;
        OverrideSprite(animIdle);
        if (action) action();
    });
}

// Hops, asks the host to fire at the peak, and goes back to strolling after landing. Without a
// target nothing changes, so FixedUpdate tries again on the next step with the charge intact.
void Critter::Attack() {
    Critter* target = host_->GetDarkCritter();
    if (!target) return;
    attacking_ = true;
    ChangeAnim(AnimState::ATTACK, JumpTime);
    StopMove();
    SetDirection(target->WorldOf(target->GetNode()).x < 0);
    // Shared between two callbacks that run at different times: the peak writes it and the landing
    // reads it.
    auto fired = std::make_shared<bool>(false);
    Hop([this, target, fired] {
        // The target may have been beaten or reused meanwhile; the controller decides.
        *fired = host_->Attack(*this, *target);
    }).OnComplete([this, fired] {
        const GameBalance& gb = host_->GB();
        // Charge is spent only if the host accepted the shot. Charge caps the store at the same
        // amount, so what is earned during the hop of a full creature is lost: 10 stays 10, then
        // drops to 0.
        if (*fired) charge -= float(gb.GetD(gb.MyCharge));
        attacking_ = false;
        MoveRandom(1.0f);
    });
}

void Critter::Arrive(const std::function<void()>& action) {
    // Comes before the action, because an action that calls Move would otherwise be ignored.
    isAlive = true;
    if (attribute_ != AttributeSilhouette) Breeze(true, 0.2f, 1.0f);
    if (action) action();
}

// Brings the creature to defaultAnchoredPos, which the caller must set beforehand. With a positive
// duration it starts out of place and becomes alive only on arrival; otherwise it is alive at
// once, where it stands.
void Critter::Appear(std::function<void()> action, float duration) {
    StopMove();
    if (duration > 0) {
        const Vec2 home = defaultAnchoredPos;
        const Vec2 body = BodySize();
        const float adjustY = critterData_ ? float(critterData_->adjustY) : 0.0f;
        const int32_t style = darkData_ ? darkData_->appear : core::DarkData::AppearStandard;
        auto arrive = [this, action = std::move(action)] { Arrive(action); };
        Node& root = GetNode();
        if (style == core::DarkData::AppearPopup) {
            SetDirection(platform::Random::Logic().Range(0, 2) == 0);
            SetAnchoredPosition({home.x, -100.0f});
            motionSequence = NodeTweens::DOAnchorPosY(root, home.y, duration).SetEase(Ease::OutQuad).OnComplete(arrive);
        } else if (style == core::DarkData::AppearFall) {
            // Starts a full body height above the top edge: on a canvas 1000 high, a body of 200
            // without offset begins at 700. The fall takes twice the given duration.
            SetAnchoredPosition({home.x, canvasSize_.y * 0.5f + body.y - adjustY});
            motionSequence =
                NodeTweens::DOAnchorPosY(root, home.y, 2.0f * duration).SetEase(Ease::InQuad).OnComplete(arrive);
        } else {
            SetDirection(home.x > 0);
            const float side = canvasSize_.x * 0.5f + body.x;
            // Enters from the side nearer to home, one body width beyond the edge, with the right
            // side used when home is in the middle.
            SetAnchoredPosition({home.x < 0 ? -side : side, home.y + body.y - adjustY});
            motionSequence =
                NodeTweens::DOJumpAnchorPos(root, home, body.y, 1, duration).SetEase(Ease::Linear).OnComplete(arrive);
        }
    } else {
        // The caller has placed the creature: it is alive before it shows.
        Arrive(action);
    }
    // Shown only after the starting position is set, so it does not appear at its old place first.
    GetNode().SetActive(true);
    if (IsDarkOrBoss()) ResetDarkEffect();
}

// Takes the creature away at once and without a callback. The bubble is kept for the next Sleep.
void Critter::Disappear() {
    isAlive = false;
    Kill();
    if (snotBubble) {
        snotBubble->Kill();
        snotBubble->GetNode().SetActive(false);
    }
    GetNode().SetActive(false);
}

// Needs a data row from an earlier Reset, because the bubble is set up from it. The direction is
// set before the position, as SetDirection would overwrite x, and before Breeze, which keeps the
// sign of the scale.
void Critter::Sleep(platform::render::SpriteRef sleepSprite, std::function<void()> action) {
    Idle();
    sleepSprite_ = std::move(sleepSprite);
    wakeUpCount = 0;
    actionTimer = 0;
    SetDirection(true);
    ChangeAnim(AnimState::SLEEP, 0);
    main->Rect().anchoredPosition = {0, -5};
    Breeze(true, 1.0f, 1.2f);
    if (!snotBubble) snotBubble = &SnotBubble::Build(GetNode(), *host_);
    snotBubble->Reset(*critterData_, 1.2f, std::move(action));
    snotBubble->AdjustPostion(0, -5);
    snotBubble->Breeze(false, 1.0f);
    snotBubble->GetNode().SetActive(true);
}

// Counts one burst and wakes the creature on the last one needed. If three are needed, the first
// two only arm the timer that FixedUpdate counts down. An action passed with an early burst is
// dropped, so callers pass it every time.
void Critter::WakeUp(std::function<void()> action) {
    if (!IsSleeping() || !snotBubble || !snotBubble->Interactable()) return;
    snotBubble->Burst();
    ++wakeUpCount;
    if (wakeUpCount < GameBalance::WakeUpClickNum) {
        // The bubble grows again two seconds after each burst.
        actionTimer = 2.0f;
        return;
    }
    motionSequence = Tweens::DelayedCall(*this, 0.1f, [this, action = std::move(action)] {
        Breeze(true, 0.2f, 1.0f);
        Grad(action);
    });
}

// Clears isAlive first, so no stain is thrown during the escape. Creatures that do not walk vanish
// in a puff, with the action half a second later; popup ones sink back down; the others run off to
// the side.
void Critter::Runaway(bool toLeft, std::function<void()> action) {
    isAlive = false;
    Kill();
    const bool boss = attribute_ == AttributeBoss;
    auto end = [this, action = std::move(action)] {
        GetNode().SetActive(false);
        if (action) action();
    };
    const int32_t motion = critterData_ ? critterData_->motion : core::CritterData::MotionNone;
    if (motion == core::CritterData::MotionNone || motion == core::CritterData::MotionStay) {
        if (boss) host_->PlaySE("Se_Result_Runaway2");
        GetNode().SetActive(false);
        host_->Puff(*this);
        motionSequence = Tweens::DelayedCall(*this, 0.5f, end, true);
        return;
    }
    if (boss) host_->PlaySE("Se_Result_Runaway");
    if (darkData_ && darkData_->appear == core::DarkData::AppearPopup) {
        motionSequence = NodeTweens::DOAnchorPosY(GetNode(), -100.0f, 0.5f).SetEase(Ease::InBack).OnComplete(end);
        return;
    }
    RunawayMove(end, toLeft, darkData_ && darkData_->stageId == 1 ? -300.0f : AnchoredPosition().y);
}

// Moves the root itself because MoveMotion refuses a creature that is no longer alive. The pace is
// one canvas width per second: from the centre of an 800 wide canvas, a body 100 wide travels 500
// units in 0.625 seconds.
void Critter::RunawayMove(std::function<void()> action, bool left, float y) {
    SetDirection(left);
    ChangeAnim(AnimState::MOVE, WalkFrameTime);
    const float side = canvasSize_.x * 0.5f + BodySize().x;
    const Vec2 target{left ? -side : side, y};
    const float duration = (target - AnchoredPosition()).Length() / canvasSize_.x;
    NodeTweens::DOAnchorPosY(GetNode(), y, duration).SetEase(Ease::InQuad);
    motionSequence = NodeTweens::DOAnchorPosX(GetNode(), target.x, duration).OnComplete(std::move(action));
}

// Shrinks only the body, so the root keeps its scale and position for Rebirth. The action runs
// once the creature is hidden.
void Critter::Captured(std::function<void()> action, float duration) {
    Kill();
    SetEffect(Color::White(), 1.0f);
    darkEffect->Stop();
    SetSparkles(false);
    eyes->SetActive(false);
    NodeTweens::DOLocalRotateZ(*main, 0.0f, duration).SetEase(Ease::OutQuad);
    bodyMotion_ =
        NodeTweens::DOScale(*main, 0.0f, duration).SetEase(Ease::InExpo).OnComplete([this, action = std::move(action)] {
            GetNode().SetActive(false);
            if (action) action();
        });
}

void Critter::Rebirth(std::function<void()> action, float duration) {
    GetNode().SetActive(true);
    Breeze(true, 0.2f, 1.0f);
    // Captured left the blend colour white. ResetDarkEffect below sets the factor from the hit
    // points but not the colour, so the colour is restored here.
    SetEffect(GetColor(), EffectFactor());
    darkEffect->SetActive(true);
    ResetDarkEffect();
    bodyMotion_ =
        NodeTweens::DOScale(*main, 1.0f, duration).SetEase(Ease::OutQuad).OnComplete([action = std::move(action)] {
            if (action) action();
        });
}

// Session ------------------------------------------------------------------------------------

void Critter::Charge(float num) {
    const GameBalance& gb = host_->GB();
    // Anything above the cost of one attack is discarded, so attacks cannot be saved up.
    charge = std::min(charge + num, float(gb.GetD(gb.MyCharge)));
}

// Returns true only when a creature other than a boss is beaten; a boss reports false even at
// zero, so its defeat has to be read from hp. For a boss, a num of zero or less counts as healing
// and restores its colour.
bool Critter::Damage(float num) {
    if (!critterData_) return false;
    const float before = hp;
    hp -= num;
    if (attribute_ != AttributeBoss) {
        host_->PlaySE(hp <= 0 ? "Se_Vfx_Hit2" : "Se_Vfx_Hit1");
        return hp <= 0;
    }
    if (num > 0) {
        host_->PlaySE("Se_Vfx_Hit1");
        if (hp <= 0) {
            hp = 0;
            material_->SetColor(Material::EffectColor, flashColor);
            Flash(0.2f, 1);
            // Only the beating hit puffs. A boss at 5 hit for 8 is set to 0 and puffs; the next
            // hit finds it at 0 already and only sparks.
            if (before > 0) host_->Puff(*this);
            host_->CleanSpark(*this);
        }
    } else {
        // A flash still fading would leave a healed boss unlit.
        colorTweener.Kill();
        material_->SetColor(Material::EffectColor, GetColor());
    }
    ResetDarkEffect();
    return false;
}

// Fades the blend factor from 1 to 0 and leaves the colour to the caller. The setter holds the
// material rather than the creature.
void Critter::Flash(float duration, int loops) {
    colorTweener.Kill();
    colorTweener = Tweens::FromTo<float>([m = material_](const float& f) { m->SetFloat(Material::EffectFactor, f); },
                                         1.0f, 0.0f, duration)
                       .SetEase(Ease::InQuad)
                       .SetLoops(loops)
                       .SetTarget(GetNode());
}

void Critter::ResetStainActionTimer() {
    const GameBalance& gb = host_->GB();
    actionTimer = gb.GetD(gb.DarkCritterAttackInterval);
}

// Derives the boss's eyes and the haze, blend and sparkles from hp, so it is called again after
// each change. A beaten creature loses its haze and dark tint and sparkles instead.
void Critter::ResetDarkEffect() {
    const GameBalance& gb = host_->GB();
    const bool boss = attribute_ == AttributeBoss;
    const float eyesOff = float(gb.Get(gb.BossEyesOffHp));
    if (boss) eyes->SetActive(hp >= eyesOff);
    if (hp > 0) {
        float b = 1.0f, a = 1.0f;
        if (boss && hp < eyesOff && eyesOff > 0) {
            // With a threshold of 100, a boss at 50 gets a blend of 0.75 and a haze value of 2.5.
            // Near zero they approach 0.6 and 0. The check on eyesOff avoids dividing by zero.
            b = hp / eyesOff * 0.3f + 0.6f;
            a = std::min(hp / eyesOff, 1.0f) * 5.0f;
        }
        material_->SetFloat(Material::EffectFactor, b);
        darkEffect->Reset(a);
        darkEffect->Play();
        SetSparkles(false);
    } else {
        material_->SetFloat(Material::EffectFactor, 0.0f);
        darkEffect->Stop();
        SetSparkles(true);
    }
}

}  // namespace game
