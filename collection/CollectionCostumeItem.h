#pragma once

#include <functional>
#include <optional>

#include "core/data/CostumeData.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Copyable.h"
#include "platform/scene/NodeRef.h"
#include "platform/tween/TweenHandle.h"
#include "platform/ui/ListCell.h"

namespace platform::ui {
class Button;
class Image;
}  // namespace platform::ui

namespace collection {

// One costume cell of the costume screen's row: the costume's icon when owned, a locked look
// when not, the highlight of the costume worn and the "new" badge.
class CollectionCostumeItem : public platform::scene::Copyable<CollectionCostumeItem, platform::ui::ListCell> {
public:
    using ClickCallback = std::function<void(CollectionCostumeItem&)>;

    // The cell template, detached.
    static std::unique_ptr<platform::scene::Node> CreateTemplate(float width);

    void SetData(const core::CostumeData& costume, platform::render::SpriteRef icon, bool owned,
                 const ClickCallback& callback);
    // The highlight follows `on` (shown icons only); chosen with a duration, the cell punches and
    // then `callback` runs.
    void Select(bool on, std::function<void()> callback = {}, float duration = 0);
    bool IsNew() const;
    void SetNew(bool on);
    bool IsSelected() const;
    bool IsLocked() const;
    bool IsTappable() const;
    const core::CostumeData* GetCostumeData() const { return costumeData_ ? &*costumeData_ : nullptr; }
    platform::ui::Button& Button() const;

    void RemapReferences(const platform::scene::CloneMap& map) override;

private:
    platform::scene::NodeRef<platform::ui::Image> icon_;
    platform::scene::NodeRef<platform::scene::Node> selected_;
    platform::scene::NodeRef<platform::scene::Node> deactive_;
    platform::scene::NodeRef<platform::scene::Node> newIcon_;
    platform::scene::NodeRef<platform::ui::Button> button_;
    std::optional<core::CostumeData> costumeData_;
    platform::tween::TweenHandle punch_;
    bool listening_ = false;

    void OnCopied(const platform::scene::Component& original) override;
};

}  // namespace collection
