#pragma once

#include <functional>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"

namespace core {
class UIButton;
}

namespace collection {

// The album's collection switch: a button with one dot per collection, the shown one larger and
// coloured, and a "new" badge until the player first switches.
class CollectionChangeButton : public platform::scene::Component {
public:
    static constexpr int DotCount = 2;
    static constexpr platform::Color ActiveDotColor = platform::Color::FromRgba255(250, 200, 0);

    static CollectionChangeButton& Create(platform::scene::Node& parent);

    void Init(std::function<void()> callback);
    // `page` is 0-based.
    void SetPage(int page, bool soon);
    void CollectionChange(int32_t collectionIndex);
    void Reset();
    // The button is there only with `isChangeButtonActive`.
    void Show(bool isChangeButtonActive, bool isNewBadge, std::function<void()> action, float duration);
    void Hide(std::function<void()> action, float duration);

    core::UIButton& Button() const { return *button_; }
    bool HasNewBadge() const;
    int32_t CollectionIndex() const { return collectionIndex_; }
    int ActiveDot() const { return activeDot_; }

private:
    core::UIButton* button_ = nullptr;
    platform::scene::Node* newBadge_ = nullptr;
    std::vector<platform::scene::Node*> dotList_;
    int32_t collectionIndex_ = 1;
    int activeDot_ = 0;
};

}  // namespace collection
