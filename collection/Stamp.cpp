/*
 * Drives one sticker: its picture, its animations and its pointer input. A Reset picks the
 * creature or seal and its sheet, then ResetCommon stops running tweens and puts the picture back
 * to its plain pose. StampState decides which sprite shows, the mirror scale, the turn and the
 * drag offset, while this code applies the results to the scene nodes. Mirror and turn act on the
 * child main_, and size and position on the sticker's own node. Drags run from the pointer
 * handlers through StampState to the photo editor, whose answer becomes the new position.
 */
#include "collection/Stamp.h"

#include "collection/PhotoEditor.h"
#include "core/ui/UtilAssets.h"
#include "platform/base/Log.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiBuilder.h"

using platform::Vec2;
using platform::render::MaterialEffect;
using platform::tween::Ease;
using platform::tween::NodeTweens;
using platform::tween::RotateMode;
using platform::tween::Tweens;
using platform::ui::Anchor;
using platform::ui::PointerEvent;
using platform::ui::UiBuilder;

namespace collection {
namespace {

// Silhouettes of creatures seen but not caught.
const platform::Color SilhouetteColor = platform::Color::FromRgba255(70, 80, 110);

// Never returns null. A failed load is logged and gives an empty sheet, so stickers that copy this
// one share the empty sheet instead of trying the load again.
Stamp::Sheet Loaded(Util::SheetResult loaded, const std::string& what) {
    if (!loaded) {
        platform::Log::Warning("sticker " + what + ": " + loaded.error());
        return std::make_shared<const std::vector<platform::render::SpriteRef>>();
    }
    return std::make_shared<const std::vector<platform::render::SpriteRef>>(std::move(loaded).value());
}

}  // namespace

Stamp& Stamp::Create(platform::scene::Node& parent, std::string name) {
    UiBuilder root = UiBuilder(parent).Child(std::move(name));
    root.Size(60, 60);
    Stamp& stamp = root.Node().AddComponent<Stamp>();
    UiBuilder main = root.Child("Main");
    main.Anchor(Anchor::Stretch).Size(0, 0).Image(platform::Color::White()).PreserveAspect();
    // Later methods use main_, image_ and material_ without null checks, so all three are set
    // before the sticker is handed out.
    stamp.main_ = &main.Node();
    stamp.image_ = main.Get<platform::ui::Image>();
    stamp.material_ = platform::render::Material::Create(MaterialEffect::ColorBlend, "StampFill");
    stamp.material_->SetColor(platform::render::Material::EffectColor, SilhouetteColor);
    // Factor 0 leaves the silhouette colour out of the blend. SetSilhouette later changes only
    // this factor, so the colour is set just once.
    stamp.material_->SetFloat(platform::render::Material::EffectFactor, 0);
    stamp.image_->SetMaterial(stamp.material_);
    return stamp;
}

// Tweens are killed first, since a running one would go on writing the scale and turn reset below.
// The state is reset before UpdateSprite, which asks it for the index. The sticker's size is left
// alone, so UpdateSize has to run afterwards to fit the new sprite.
void Stamp::ResetCommon(Sheet sprites) {
    sequence_.Kill();
    Tweens::Kill(*main_);
    sprites_ = std::move(sprites);
    state_.Reset(static_cast<int32_t>(sprites_ ? sprites_->size() : 0));
    main_->Rect().localScale = {1, 1, 1};
    main_->Rect().localRotationZ = 0;
    UpdateSprite();
}

// Clears the seal, as the seal overload clears the creature, so at most one of the two is set.
void Stamp::Reset(const core::CritterData& critter, Sheet sprites) {
    critter_ = critter;
    stamp_.reset();
    if (!sprites)
        sprites = Loaded(Util::GetCritStampSprites(critter.rosterNumber), "creature " + std::to_string(critter.id));
    ResetCommon(std::move(sprites));
}

void Stamp::Reset(const core::StampData& stamp, Sheet sprites) {
    stamp_ = stamp;
    critter_.reset();
    if (!sprites) sprites = Loaded(Util::GetStampSprites(stamp.id), "seal " + std::to_string(stamp.id));
    ResetCommon(std::move(sprites));
}

// Only the subject and the sheet are copied: the copy starts unmirrored and unturned. If the other
// has released its sheet, the null passed on makes the sheet load again.
void Stamp::Reset(const Stamp& other) {
    if (const auto* critter = other.GetCritterData()) {
        Reset(*critter, other.sprites_);
    } else if (const auto* stamp = other.GetStampData()) {
        Reset(*stamp, other.sprites_);
    }
}

// An index past the end of the sheet, or no sheet at all, gives a null sprite.
void Stamp::UpdateSprite() {
    const int32_t index = state_.ShownSprite();
    image_->SetSprite(
        sprites_ && index < static_cast<int32_t>(sprites_->size()) ? (*sprites_)[static_cast<size_t>(index)] : nullptr);
    // A sticker whose sheet did not load shows nothing rather than a white square.
    image_->SetEnabled(image_->GetSprite() != nullptr);
}

// With a baseSize of 100, a sprite 240 pixels wide gives 100 * 240 / 320 = 75, used for both
// sides. Without a sprite the side is baseSize itself.
Vec2 Stamp::UpdateSize(float baseSize) {
    const auto& sprite = image_->GetSprite();
    const float side = sprite ? StampState::SizeFor(baseSize, sprite->Rect().width) : baseSize;
    size_ = {side, side};
    GetNode().Rect().sizeDelta = size_;
    return size_;
}

Vec2 Stamp::AnchoredPosition() const { return GetNode().Rect().anchoredPosition; }

void Stamp::SetAnchoredPosition(Vec2 position) { GetNode().Rect().anchoredPosition = position; }

void Stamp::SetSilhouette(bool on) { material_->SetFloat(platform::render::Material::EffectFactor, on ? 1.0f : 0.0f); }

// The image holds its own reference to the sprite, so it is cleared along with the sheet. The
// creature or seal data stays.
void Stamp::ReleaseAssets() {
    sprites_.reset();
    image_->SetSprite(nullptr);
    image_->SetEnabled(false);
}

void Stamp::DraggablePhotoEditor(PhotoEditor* editor) {
    photoEditor_ = editor;
    if (editor == nullptr) {
        state_.SetDragClamp({});
        return;
    }
    // The clamp reads photoEditor_ at each call, not a captured copy. The editor is not owned, so
    // it must outlive the dragging or be cleared by passing null here.
    state_.SetDragClamp([this](Point2 wanted) {
        const Vec2 at = photoEditor_->DragStamp(*this, {wanted.x, wanted.y});
        return Point2{at.x, at.y};
    });
}

// The state flips at once, and the picture follows. It narrows to width 0, changes sprite while
// nothing can be seen, then widens to the target: 1 with separate mirrored art, -1 when a single
// sprite has to be flipped.
void Stamp::Reflect(std::function<void()> action, float duration) {
    state_.Reflect();
    const float target = state_.MirrorScale();
    sequence_.Kill();
    Tweens::Kill(*main_);
    if (duration <= 0) {
        UpdateSprite();
        main_->Rect().localScale = {target, 1, 1};
        return;
    }
    sequence_ = Tweens::CreateSequence();
    sequence_.Append(NodeTweens::DOScaleX(*main_, 0, duration / 2).SetEase(Ease::OutQuad))
        .AppendCallback([this] { UpdateSprite(); })
        .Append(NodeTweens::DOScaleX(*main_, target, duration / 2).SetEase(Ease::InQuad))
        .AppendCallback([action = std::move(action)] {
            if (action) action();
        });
    sequence_.SetTarget(*main_);
}

// The state takes the whole step at once while the picture turns relative to where it stands. If a
// second 90 degree turn interrupts the first at 40, the tween ends at 130, and the completion then
// sets the 180 held by the state.
void Stamp::Rotate(int degrees, std::function<void()> action, float duration) {
    sequence_.Kill();
    Tweens::Kill(*main_);
    state_.Rotate(degrees);
    NodeTweens::DOLocalRotateZ(*main_, static_cast<float>(degrees), duration, RotateMode::Relative)
        .SetEase(Ease::OutQuad)
        .OnComplete([this, action = std::move(action)] {
            main_->Rect().localRotationZ = static_cast<float>(state_.rotationZ());
            if (action) action();
        });
}

void Stamp::Remove(std::function<void()> action, float duration) {
    sequence_.Kill();
    Tweens::Kill(*main_);
    platform::scene::Node& node = GetNode();
    // Captures the node and the action but not the sticker, because the sticker is destroyed
    // before the action runs.
    const auto destroy = [&node, action = std::move(action)] {
        if (auto* scene = node.GetScene()) scene->Destroy(node);
        if (action) action();
    };
    if (duration <= 0) {
        destroy();
        return;
    }
    NodeTweens::DOFade(*main_, 0, duration).SetEase(Ease::InExpo);
    NodeTweens::DOLocalRotateZ(*main_, static_cast<float>(StampState::RemoveTilt()), duration, RotateMode::Relative)
        .SetEase(Ease::InQuad);
    // All three tweens share one duration, so destruction hangs on this one alone and happens
    // once.
    NodeTweens::DOAnchorPosY(*main_, -30, duration).SetEase(Ease::InBack).OnComplete(destroy);
}

// Reports just the events that have a use now, under the same conditions the handlers test. The
// answer changes as callbacks, the press trigger and the editor are set.
uint32_t Stamp::HandledPointerEvents() const {
    uint32_t events = 0;
    if (clickCallback_) events |= static_cast<uint32_t>(PointerEvent::Click);
    if (pressTrigger_ && downCallback_) events |= static_cast<uint32_t>(PointerEvent::Down);
    if (photoEditor_) events = events | PointerEvent::BeginDrag | PointerEvent::Drag | PointerEvent::EndDrag;
    return events;
}

void Stamp::OnPointerClick(platform::ui::PointerEventData&) {
    if (clickCallback_) clickCallback_(*this);
}

void Stamp::OnPointerDown(platform::ui::PointerEventData&) {
    if (pressTrigger_ && downCallback_) downCallback_(*this);
}

// Uses the parent's space because the sticker's own space would move along with the drag. Without
// a parent the result is (0, 0).
Vec2 Stamp::PointerInParent(const platform::ui::PointerEventData& event, bool atPress) const {
    Vec2 local{};
    if (const auto* parent = GetNode().Parent()) {
        if (atPress) event.PressToLocal(*parent, local);
        else event.ToLocal(*parent, local);
    }
    return local;
}

void Stamp::OnBeginDrag(platform::ui::PointerEventData& event) {
    if (!photoEditor_) return;
    // Measured from where the finger went down, so the sticker keeps its place under it.
    const Vec2 pointer = PointerInParent(event, true);
    const Vec2 at = AnchoredPosition();
    state_.BeginDrag({at.x, at.y}, {pointer.x, pointer.y});
}

// Needs no editor check: without a clamp the state returns nothing and the sticker stays put.
void Stamp::OnDrag(platform::ui::PointerEventData& event) {
    const Vec2 pointer = PointerInParent(event, false);
    if (const auto at = state_.Drag({pointer.x, pointer.y})) SetAnchoredPosition({at->x, at->y});
}

void Stamp::OnEndDrag(platform::ui::PointerEventData&) { state_.EndDrag(); }

}  // namespace collection
