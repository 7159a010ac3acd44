#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "collection/PhotoOwnership.h"
#include "platform/base/Math.h"
#include "platform/scene/Component.h"

namespace core {
class Catalogue;
}
namespace core {
class FingerHint;
}
namespace core {
class UIButton;
}
namespace platform::ui {
class Label;
class GridLayoutGroup;
}  // namespace platform::ui

namespace collection {

class PhotoSelectorItem;

// The photo choice after a session: the candidate photos as four framed tiles; one is picked,
// confirmed in a larger preview, and goes on to the photo editor. The candidates belong to it
// until the controller decides (PhotoOwnership): OK keeps the chosen one for the editor, quitting
// destroys them all.
class PhotoSelector : public platform::scene::Component {
public:
    enum class State { MAIN = 0, CONFIRM = 1 };
    using Photo = PhotoOwnership::Photo;
    static constexpr int32_t TileCount = PhotoOwnership::TileCount;
    // The grid: two columns of screen-shaped cells between the hint and the buttons.
    static constexpr int GridColumns = 2;
    static constexpr float CellWidth = 300;
    static constexpr float GridSpacing = 24;
    static constexpr float GridTopOffset = -170;
    static constexpr float GridBottomInset = 250;
    static constexpr float PreviewHeight = 640;

    // What the screen asks of the app: the app controller fills these in; tests use their own.
    struct Host {
        // The choice ends: true with the photo confirmed, false to quit.
        std::function<void(bool ok)> hidePhotoSelector;
        std::function<void(bool enabled)> setEnabled;
        // The frame table.
        const core::Catalogue* catalogue = nullptr;
    };

    static PhotoSelector& Create(platform::scene::Node& parent);
    PhotoSelector();

    Host host;

    void Init();
    void ResetLocalize();
    // Fills the tiles with the candidates under the frame of the land.
    void Reset(std::vector<Photo> photos, int32_t landId);
    void Show(std::function<void()> callback, bool atOnce = false);
    void Hide(std::function<void()> callback, bool atOnce = false);
    void Escape();

    PhotoSelectorItem* GetPhotoSelectorItem() const { return currentItem_; }
    // No candidate photo at all: there is nothing to choose.
    bool HasNoPhoto() const { return ownership_.SkipsChoice(); }
    // OK: every other candidate is destroyed; the chosen photo goes to the caller.
    Photo DestroyOtherPhotos();
    // Quit: every candidate is destroyed, each once.
    void DestroyAllPhotos();

    State status() const { return status_; }
    PhotoSelectorItem& Item(int32_t index) const { return *items_[static_cast<size_t>(index)]; }
    PhotoSelectorItem& Preview() const { return *preview_; }
    platform::Vec2 CellSize() const { return cellSize_; }
    core::UIButton& OkButton() const { return *okButton_; }

    // The screen's steps, as its buttons run them.
    void ItemClicked(PhotoSelectorItem& item);
    void ShowPhotoSelectorConfirm();
    void HidePhotoSelectorConfirm(bool ok);

    std::unique_ptr<platform::scene::Component> Clone() const override { return nullptr; }

private:
    void SetOkActive(bool active);
    // Forgets a photo its owner destroyed: no tile shows it any more.
    void Release(const Photo& photo);

    core::FingerHint* fingerHint_ = nullptr;
    platform::scene::Node* content_ = nullptr;
    platform::ui::GridLayoutGroup* grid_ = nullptr;
    core::UIButton* okButton_ = nullptr;
    core::UIButton* backButton_ = nullptr;
    platform::scene::Node* confirm_ = nullptr;
    platform::ui::Label* confirmLabel_ = nullptr;
    platform::ui::Label* cautionLabel_ = nullptr;
    core::UIButton* confirmOk_ = nullptr;
    core::UIButton* confirmCancel_ = nullptr;
    PhotoSelectorItem* preview_ = nullptr;
    State status_ = State::MAIN;
    std::array<PhotoSelectorItem*, TileCount> items_{};
    PhotoSelectorItem* currentItem_ = nullptr;
    platform::Vec2 cellSize_{};
    PhotoOwnership ownership_;
};

}  // namespace collection
