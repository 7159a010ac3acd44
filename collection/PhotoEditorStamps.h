#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "collection/StickerPicker.h"
#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/tween/Sequence.h"

namespace core {
class FingerHint;
}
namespace core {
class UIButton;
}
namespace core {
class Catalogue;
class NewMarks;
struct CritterData;
struct StampData;
struct PlayerData;
}  // namespace core
namespace platform::ui {
class Image;
}

namespace collection {

class Stamp;

// One cell of the sticker picker: a creature or seal sticker at base size 44 over its tap
// button, with the locked look, the highlight and the new badge.
class PhotoEditorStampItem : public platform::scene::Component {
public:
    using ClickCallback = std::function<void(PhotoEditorStampItem&)>;
    static constexpr float StampBaseSize = 44;
    // Sticker sizes are authored for a canvas half as wide as ours.
    static constexpr float LayoutScale = 2;

    static PhotoEditorStampItem& Create(platform::scene::Node& parent, int32_t index);
    void Init(ClickCallback callback, float cellWidth, float cellHeight);
    void Reset(const core::CritterData& critter);
    void Reset(const core::StampData& stamp, bool owned);
    void Select(bool selected);
    bool IsNew() const;
    void SetNew(bool isNew);
    bool IsLocked() const;
    Stamp& GetStamp() const { return *stamp_; }
    int32_t Index() const { return index_; }
    core::UIButton& Button() const { return *button_; }
    void ReleaseAssets();

    std::unique_ptr<platform::scene::Component> Clone() const override { return nullptr; }

private:
    void ResetPosition(platform::Vec2 stampSize, float offsetX);

    platform::scene::Node* deactive_ = nullptr;
    platform::scene::Node* selected_ = nullptr;
    platform::scene::Node* newIcon_ = nullptr;
    core::UIButton* button_ = nullptr;
    Stamp* stamp_ = nullptr;
    int32_t index_ = 0;
    platform::Vec2 cellSize_{};
};

// The sticker picker hanging from the editor's rod: seal pages, then the caught creatures, 20 to
// a page, with arrows, swipes, page dots and a close button. The paging rules are
// StickerPicker's.
class PhotoEditorStamps : public platform::scene::Component {
public:
    static constexpr int32_t MaxItemOfPage = StickerPicker::MaxItemOfPage;
    static constexpr float CellSize = 104;
    static constexpr float DialogWidth = 640;
    static constexpr float DialogHeight = 600;

    struct Host {
        std::function<void(bool enabled)> setEnabled;
        const core::Catalogue* catalogue = nullptr;
        std::function<core::PlayerData*()> player;
        core::NewMarks* marks = nullptr;
        std::function<bool()> collection2Unlocked;
        // The picker closes with the chosen sticker, or none.
        std::function<void(Stamp*)> close;
    };

    static PhotoEditorStamps& Create(platform::scene::Node& parent);

    Host host;

    void Init();
    void Reset();
    void ResetStampList();
    void ResetLocalize();
    // Fills the page shown and activates the picker; returns its panel.
    platform::scene::Node& Show();
    void ShowHint(std::function<void()> callback);
    void Hide(std::function<void()> callback, bool atOnce = false);
    void ReleaseAssets();
    void ScrollLeft();
    void ScrollRight();
    void ItemClicked(PhotoEditorStampItem& item);

    const StickerPicker& Picker() const { return *picker_; }
    platform::scene::Node& Dialog() const { return *dialog_; }
    PhotoEditorStampItem& Item(int32_t index) const { return *items_[static_cast<size_t>(index)]; }
    int32_t ActiveDotCount() const;

    std::unique_ptr<platform::scene::Component> Clone() const override { return nullptr; }

private:
    void ResetPage();
    void UpdateDots(float duration);
    void Scroll(const PickerTurn& turn);
    void SetEnabled(bool enabled) {
        if (host.setEnabled) host.setEnabled(enabled);
    }

    platform::scene::Node* dialog_ = nullptr;
    platform::ui::Image* background_ = nullptr;
    platform::scene::Node* content_ = nullptr;
    core::UIButton* closeButton_ = nullptr;
    core::UIButton* buttonL_ = nullptr;
    core::UIButton* buttonR_ = nullptr;
    platform::scene::Node* dots_ = nullptr;
    std::vector<platform::ui::Image*> dotList_;
    core::FingerHint* fingerHint_ = nullptr;
    std::array<PhotoEditorStampItem*, MaxItemOfPage> items_{};
    std::optional<StickerPicker> picker_;
    platform::tween::Sequence arrowSequence_;
    platform::tween::Sequence scrollSequence_;
};

}  // namespace collection
