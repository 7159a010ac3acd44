#pragma once

#include <memory>

#include "platform/scene/Component.h"
#include "platform/scene/Copyable.h"
#include "platform/scene/NodeRef.h"

namespace platform::ui {

// The root component of a recycling list's cell. The list sets the indices when it shows the
// cell; RefreshCellView is the cell's hook for RecyclingListView::RefreshActiveCellViews.
class ListCell : public scene::Copyable<ListCell> {
public:
    int dataIndex = -1;
    int cellIndex = -1;

    virtual void RefreshCellView() {}

private:
    friend class RecyclingListView;
    // The template this cell was made from; cells go back to its pool.
    scene::NodeRef<const ListCell> prefab_;
};

}  // namespace platform::ui
