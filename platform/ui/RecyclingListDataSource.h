#pragma once

namespace platform::ui {

class ListCell;
class RecyclingListView;

// What a recycling list asks of the screen that fills it.
class RecyclingListDataSource {
public:
    virtual ~RecyclingListDataSource() = default;
    virtual int GetNumberOfCells(RecyclingListView& list) = 0;
    // Height (vertical list) or width (horizontal list) of one cell, in canvas units.
    virtual float GetCellViewSize(RecyclingListView& list, int dataIndex) = 0;
    // A cell filled for the data index, usually taken with list.GetCellView(prefab).
    virtual ListCell* GetCellView(RecyclingListView& list, int dataIndex, int cellIndex) = 0;
};

}  // namespace platform::ui
