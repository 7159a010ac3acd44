#pragma once

#include <functional>
#include <vector>

#include "core/data/GlobalData.h"
#include "core/data/RegionData.h"
#include "platform/scene/Component.h"
#include "platform/ui/ListCell.h"
#include "platform/ui/RecyclingListDataSource.h"

namespace core {
class UIButton;
}
namespace platform::ui {
class Image;
class Label;
class RecyclingListView;
}  // namespace platform::ui

namespace players {

class Agreement;
class AgreementForm;

// One row of the region list: the region's name on a background that shows the mark.
// Its parts are found by name, so copies made by the list need no remapping.
class RegionSelectorItem : public platform::scene::Copyable<RegionSelectorItem, platform::ui::ListCell> {
public:
    const core::RegionData* _regionData = nullptr;

    // The row's name and its tap.
    void Fill(const core::RegionData& region, std::function<void(RegionSelectorItem&)> clicked);
    // Relabels the row and takes its mark away.
    void RefreshCellView() override;
    void SetMarked(bool marked);
    bool IsMarked() const;
    platform::ui::Label* Label() const;

private:
    platform::ui::Image* Mark() const;
};

// The agreement's pop-up list of countries and regions, one row per region of the table. The
// marked row is the agreement form's; the list's OK hands it back to the agreement.
class RegionSelector : public platform::scene::Component, public platform::ui::RecyclingListDataSource {
public:
    static constexpr float CellHeight = 48.0f;
    static constexpr float ListHeight = 432.0f;

    // Builds the list (hidden) under `parent`.
    static RegionSelector& Create(platform::scene::Node& parent);

    void Init(Agreement& agreement, AgreementForm& form);
    void ResetLocalize();
    // Marks the record's region and jumps to it when the list does not fit.
    void Show(const core::GlobalData& global, std::function<void()> action);
    void Hide(std::function<void()> action, bool soon = false);
    void RegionClicked(RegionSelectorItem& cell);

    const core::RegionData* currentRegionData() const;
    platform::ui::RecyclingListView& List() const { return *scroller_; }
    core::UIButton& OkButton() const { return *okButton_; }
    platform::ui::Label& TitleLabel() const { return *titleLabel_; }

    int GetNumberOfCells(platform::ui::RecyclingListView& list) override;
    float GetCellViewSize(platform::ui::RecyclingListView& list, int dataIndex) override;
    platform::ui::ListCell* GetCellView(platform::ui::RecyclingListView& list, int dataIndex, int cellIndex) override;

private:
    void UpdateScrollbar();

    platform::ui::RecyclingListView* scroller_ = nullptr;
    platform::scene::Node* scrollbarVertical_ = nullptr;
    platform::scene::Node* scrollbarThumb_ = nullptr;
    platform::ui::Label* titleLabel_ = nullptr;
    core::UIButton* okButton_ = nullptr;
    RegionSelectorItem* template_ = nullptr;
    Agreement* agreement_ = nullptr;
    AgreementForm* form_ = nullptr;
};

}  // namespace players
