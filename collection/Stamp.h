#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collection/StampState.h"
#include "core/data/CritterData.h"
#include "core/data/StampData.h"
#include "platform/base/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"
#include "platform/tween/Sequence.h"
#include "platform/ui/PointerHandler.h"

namespace platform::ui {
class Image;
}

namespace collection {

class PhotoEditor;

// The sticker widget: one creature or seal picture from its sprite sheet, facing as drawn or
// mirrored, turned in steps, optionally a silhouette. Album pages and the picker only show it;
// on the photo it is pressed, tapped and dragged. Its picture is the child "Main", whose scale
// and turn carry the mirror and the turn, so the sticker's own scale stays free for the editor.
class Stamp : public platform::scene::Component, public platform::ui::PointerHandler {
public:
    using Callback = std::function<void(Stamp&)>;
    // A sheet's sprites in reading order, shared by the stickers that copy one another.
    using Sheet = std::shared_ptr<const std::vector<platform::render::SpriteRef>>;

    // Builds a sticker under `parent`. The press trigger starts on.
    static Stamp& Create(platform::scene::Node& parent, std::string name = "Stamp");

    // A creature (sheet by roster number) or seal (sheet by id); a sheet given is shared instead.
    void Reset(const core::CritterData& critter, Sheet sprites = nullptr);
    void Reset(const core::StampData& stamp, Sheet sprites = nullptr);
    // Becomes a copy of the other's creature or seal, sharing its sheet; nothing when it has neither.
    void Reset(const Stamp& other);

    // Sizes the sticker from the shown sprite's pixel width (320 pixels give `baseSize`).
    platform::Vec2 UpdateSize(float baseSize);
    platform::Vec2 GetSizeDelta() const { return size_; }
    const Sheet& GetSprites() const { return sprites_; }
    const core::CritterData* GetCritterData() const { return critter_ ? &*critter_ : nullptr; }
    const core::StampData* GetStampData() const { return stamp_ ? &*stamp_ : nullptr; }
    const StampState& State() const { return state_; }
    platform::Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(platform::Vec2 position);

    void SetSilhouette(bool on);
    // Forgets the sheet; its pictures go once nothing shows them any more.
    void ReleaseAssets();
    void SetEventTriggerEnabled(bool enabled) { pressTrigger_ = enabled; }
    void SetClickCallback(Callback callback) { clickCallback_ = std::move(callback); }
    void SetDownCallback(Callback callback) { downCallback_ = std::move(callback); }
    // Only stickers on the photo are dragged; the editor clamps where they go.
    void DraggablePhotoEditor(PhotoEditor* editor);

    // Mirrors over `duration`, then `action`; at once (and without `action`) for 0 or less.
    void Reflect(std::function<void()> action, float duration);
    // Turns by a step over `duration`, then `action`.
    void Rotate(int degrees, std::function<void()> action, float duration);
    // Drops, fades and tilts away over `duration`, destroys the sticker, then `action`.
    void Remove(std::function<void()> action, float duration);

    platform::scene::Node& Main() const { return *main_; }
    platform::ui::Image& MainImage() const { return *image_; }

    uint32_t HandledPointerEvents() const override;
    void OnPointerClick(platform::ui::PointerEventData& event) override;
    void OnPointerDown(platform::ui::PointerEventData& event) override;
    void OnBeginDrag(platform::ui::PointerEventData& event) override;
    void OnDrag(platform::ui::PointerEventData& event) override;
    void OnEndDrag(platform::ui::PointerEventData& event) override;

    std::unique_ptr<platform::scene::Component> Clone() const override { return nullptr; }

private:
    void ResetCommon(Sheet sprites);
    void UpdateSprite();
    platform::Vec2 PointerInParent(const platform::ui::PointerEventData& event, bool atPress) const;

    platform::scene::Node* main_ = nullptr;
    platform::ui::Image* image_ = nullptr;
    platform::render::MaterialRef material_;
    std::optional<core::CritterData> critter_;
    std::optional<core::StampData> stamp_;
    platform::Vec2 size_{};
    Callback clickCallback_;
    Callback downCallback_;
    PhotoEditor* photoEditor_ = nullptr;
    Sheet sprites_;
    StampState state_;
    bool pressTrigger_ = true;
    platform::tween::Sequence sequence_;
};

}  // namespace collection
