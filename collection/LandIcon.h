#pragma once

#include <functional>
#include <vector>

#include "core/data/LandData.h"
#include "core/ui/UtilAssets.h"
#include "platform/base/Math.h"
#include "platform/scene/Component.h"

namespace platform::ui {
class Image;
}

namespace collection {

// One land of the album's footer: its icon on a patch of its ground colour, grown while its
// land is shown, with a dot per page under it.
class LandIcon : public platform::scene::Component {
public:
    using ClickCallback = std::function<void(LandIcon&)>;
    // Pages a land may have; dot 0 stands for none.
    static constexpr int MaxPages = 3;
    static constexpr float Width = 96;
    static constexpr float SelectedScale = 1.3f;

    static LandIcon& Create(platform::scene::Node& parent);

    void Init(const core::LandData& landData, ClickCallback callback);
    void Select(bool on, bool soon);
    void SetPage(int32_t page, bool soon);
    // The same footer place stands for that row of another collection: its pages, not its picture.
    void CollectionChange(const core::LandData& landData);
    const core::LandData& GetLandData() const { return landData_; }
    // For tests: the dots shown and the main scale.
    int ShownDots() const;
    float MainScale() const;

private:
    platform::scene::Node* main_ = nullptr;
    platform::ui::Image* icon_ = nullptr;
    platform::ui::Image* ground_ = nullptr;
    platform::scene::Node* dots_ = nullptr;
    std::vector<platform::scene::Node*> dotList_;
    platform::Color groundColor_ = platform::Color::White();
    core::LandData landData_;
    Util::SpriteHolder iconSprite_;
};

}  // namespace collection
