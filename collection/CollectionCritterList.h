#pragma once

#include <functional>
#include <map>

#include "collection/CollectionCritterListItem.h"
#include "core/data/CritterData.h"
#include "platform/scene/Component.h"
#include "platform/ui/RecyclingListDataSource.h"

namespace core {
class UIButton;
}
namespace platform::ui {
class RecyclingListView;
}

namespace collection {

// The album's list: every creature of the shown collection in roster order, four to a row, on a
// recycling list that makes only the rows in view. It keeps its scroll position while hidden.
class CollectionCritterList : public platform::scene::Component, public platform::ui::RecyclingListDataSource {
public:
    using Dictionary = CollectionCritterListCellView::Dictionary;
    static constexpr int RowNum = 4;
    // Row height, authored for a canvas half as wide as ours.
    static constexpr float CellViewSize = 90 * 2;

    // What the list asks of its album.
    struct Host {
        std::function<void()> close;
        std::function<void(const core::CritterData&)> listToDetail;
        CollectionCritterListCellView::Icons icons;
        CollectionCritterListCellView::SnagNum snagNum;
        CollectionCritterListCellView::IsNew isNewCritter;
    };

    static CollectionCritterList& Create(platform::scene::Node& parent);

    void Init(Host host);
    void Show(const Dictionary& dictionary, int32_t collectionIndex, std::function<void()> action,
              const core::CritterData* critterData = nullptr);
    void Hide(std::function<void()> action, bool soon = false);
    // Back to the top.
    void Reset();
    void ResetLocalize();
    void ItemClicked(CollectionCritterListItem& item);

    int GetNumberOfCells(platform::ui::RecyclingListView& list) override;
    float GetCellViewSize(platform::ui::RecyclingListView& list, int dataIndex) override;
    platform::ui::ListCell* GetCellView(platform::ui::RecyclingListView& list, int dataIndex, int cellIndex) override;

    platform::ui::RecyclingListView& List() const { return *list_; }
    core::UIButton& CloseButton() const { return *closeButton_; }
    float ScrollPosition() const { return scrollPosition_; }

private:
    Host host_;
    platform::ui::RecyclingListView* list_ = nullptr;
    platform::ui::ListCell* rowTemplate_ = nullptr;
    core::UIButton* closeButton_ = nullptr;
    const Dictionary* critterDataDictionary_ = nullptr;
    int32_t collectionIndex_ = 1;
    float scrollPosition_ = 0;
};

}  // namespace collection
