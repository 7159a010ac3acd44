#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/data/BrushingAssistData.h"
#include "game/AssistSequence.h"
#include "platform/base/Math.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"
#include "platform/tween/TweenHandle.h"

namespace platform::ui {
class Image;
}

namespace game {

// The brushing guide: a mouth diagram (closed or open) with the teeth to brush now highlighted
// and a toothbrush moving over them. The session steps it one tooth area per
// BrushingAssistInterval through a list of areas (AssistSequence).
class BrushingAssist : public platform::scene::Component {
public:
    // Tooth parts in each half of either diagram.
    static constexpr int PartCount = 6;

    // Makes the guide's nodes under `parent` (hidden).
    static BrushingAssist& Build(platform::scene::Node& parent);

    // Loads "Data/BrushingAssistData" (a missing or broken table is logged: the guide then only
    // whitens its parts), then hides at once.
    void Init();
    void Init(std::vector<core::BrushingAssistData> table);

    void Reset(std::vector<int32_t> idList, bool loop);
    // Moves on to the list's next area; a repeated area keeps the guide and its brush as they are.
    void UpdateAssist();
    // Highlights part `index` of `parts` when it is among `indices`.
    void SetActivePart(const std::vector<platform::ui::Image*>& parts, int32_t index,
                       const std::vector<int32_t>& indices);
    void Show(std::function<void()> callback = {});
    void Hide(std::function<void()> callback = {}, bool immediate = false);

    int32_t currentId() const { return sequence_.currentId(); }
    bool IsBrushMoving() const;

    // Counted down by the session; UpdateAssist when it runs out.
    float timer = 0;

    platform::Color activeColor{1.0f, 0.78f, 0.2f, 1.0f};
    platform::scene::Node* brush = nullptr;
    platform::ui::Image* brushMain = nullptr;
    platform::scene::Node* upper0 = nullptr;
    platform::scene::Node* lower0 = nullptr;
    platform::scene::Node* upper1 = nullptr;
    platform::scene::Node* lower1 = nullptr;
    std::vector<platform::ui::Image*> upper0PartList;
    std::vector<platform::ui::Image*> lower0PartList;
    std::vector<platform::ui::Image*> upper1PartList;
    std::vector<platform::ui::Image*> lower1PartList;
    std::vector<platform::render::SpriteRef> brushSpriteList;

protected:
    void OnDestroy() override;

private:
    void Draw(int32_t id);
    void StopBrush();

    std::vector<core::BrushingAssistData> brushingAssistDataList;
    AssistSequence sequence_;
    platform::tween::TweenHandle brushTween_;
};

}  // namespace game
