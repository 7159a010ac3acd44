#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/data/CostumeData.h"
#include "core/data/PlayerData.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"
#include "platform/tween/TweenHandle.h"
#include "platform/ui/RecyclingListDataSource.h"

namespace core {
class UIButton;
}
namespace core {
class Catalogue;
class NewMarks;
}  // namespace core
namespace platform::ui {
class RecyclingListView;
}

namespace collection {

class CollectionCostumeCurtain;
class CollectionCostumeItem;

// The dressing-up stage over the live camera: the partner wears the chosen costume in the camera
// picture, two curtains open and close around it, and a row of costume cells lets the child
// pick one. Its photo button, offered once the first collection is complete and medal 4 owned,
// takes a photo of the dressed-up scene; it can be pressed only while the costume is on a face.
class CollectionCostumes : public platform::scene::Component, public platform::ui::RecyclingListDataSource {
public:
    // Authored for a canvas half as wide as ours.
    static constexpr float LayoutScale = 2;
    static constexpr float CellSize = 105 * LayoutScale;
    // The medal the photo button needs.
    static constexpr int32_t PhotoTitleId = 4;

    // What the screen asks of the app: the app controller fills these in; tests use their own.
    struct Host {
        std::function<void(bool enabled)> setEnabled;
        const core::Catalogue* catalogue = nullptr;
        std::function<core::PlayerData*()> player;
        core::NewMarks* marks = nullptr;
        std::function<void()> hideCollectionCostumes;
        std::function<void()> capturePhoto;
        // Makes the costume the player's and dresses the partner in it.
        std::function<void(const core::CostumeData&)> changeCostume;
        // Whether the costume overlay is on the face now; none while there is no overlay.
        std::function<std::optional<bool>()> costumeVisible;
    };

    static CollectionCostumes& Create(platform::scene::Node& parent);
    CollectionCostumes();
    ~CollectionCostumes() override;

    Host host;

    void Init();
    void Show(std::function<void()> callback, bool atOnce = false);
    void Hide(std::function<void()> callback, bool atOnce = false);
    // The bool is not used: the curtains always open over their full time.
    void CurtainOpen(std::function<void()> callback, bool soon = false);
    void CurtainClose(std::function<void()> callback, float duration);
    // A costume won during the preview: the row is rebuilt and shows it.
    void Refresh(const core::CostumeData& costume);
    void ItemClicked(CollectionCostumeItem& item);
    // Whether the photo button is offered to the player at all.
    static bool OffersPhoto(const core::PlayerData& player);
    // Where the stage leaves the camera picture open (after Init), in canvas units down from the
    // screen's top: from the lower edge of the stage top's solid velvet (its fringe and stripe
    // hang over the picture) to the top of the costume row.
    platform::Vec2 StageOpening() const;

    int GetNumberOfCells(platform::ui::RecyclingListView& list) override;
    float GetCellViewSize(platform::ui::RecyclingListView& list, int dataIndex) override;
    platform::ui::ListCell* GetCellView(platform::ui::RecyclingListView& list, int dataIndex, int cellIndex) override;

    // For the app and tests.
    const std::vector<core::CostumeData>& CurrentCostumeDataList() const { return currentCostumeDataList_; }
    platform::ui::RecyclingListView& List() const { return *list_; }
    core::UIButton& BackButton() const { return *backButton_; }
    core::UIButton& PhotoButton() const { return *photoButton_; }
    CollectionCostumeCurtain& CurtainL() const { return *collectionCostumeCurtainL_; }
    CollectionCostumeCurtain& CurtainR() const { return *collectionCostumeCurtainR_; }
    platform::scene::Node& CurtainFrame() const { return *curtainFrame_; }
    // The cell in view showing the costume, or null.
    CollectionCostumeItem* CellOf(int32_t costumeId) const;

protected:
    void Update() override;

private:
    core::PlayerData* Player() const;
    int32_t CurrentCostumeId() const;
    void Rebuild();
    void JumpTo(int32_t costumeId);

    platform::ui::RecyclingListView* list_ = nullptr;
    platform::scene::Node* bottom_ = nullptr;
    platform::scene::Node* curtainFrame_ = nullptr;
    platform::scene::Node* curtainTop_ = nullptr;
    platform::scene::Node* curtainStripe_ = nullptr;
    CollectionCostumeCurtain* collectionCostumeCurtainL_ = nullptr;
    CollectionCostumeCurtain* collectionCostumeCurtainR_ = nullptr;
    core::UIButton* backButton_ = nullptr;
    core::UIButton* photoButton_ = nullptr;
    platform::ui::ListCell* cellTemplate_ = nullptr;
    // By costume id; place 0 holds none.
    std::vector<platform::render::SpriteRef> iconSprites_;
    std::vector<core::CostumeData> currentCostumeDataList_;
    platform::tween::TweenHandle fade_;
};

}  // namespace collection
