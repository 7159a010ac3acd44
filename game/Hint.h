#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/HintData.h"
#include "game/HintRules.h"
#include "platform/scene/Component.h"
#include "platform/tween/Sequence.h"

namespace platform::ui {
class Label;
}

namespace game {

// The session's speech bubble: a localised hint, decorated with a brush, sparkle or caution
// animation, and the countdown before play. Which hint may replace which is HintRules; the
// bubble and its decorations run on unscaled time, the countdown on scaled time (a pause
// freezes it).
class Hint : public platform::scene::Component {
public:
    static constexpr int32_t ID_Tutorial_FaceOut = HintRules::ID_Tutorial_FaceOut;
    static constexpr int32_t ID_Tutorial_BrushOut = HintRules::ID_Tutorial_BrushOut;
    static constexpr int32_t ID_Tutorial_Good = HintRules::ID_Tutorial_Good;
    static constexpr int32_t ID_Ready = HintRules::ID_Ready;
    static constexpr int32_t ID_Throw = HintRules::ID_Throw;
    static constexpr int32_t ID_Good0 = HintRules::ID_Good0;
    static constexpr int32_t ID_Good1 = HintRules::ID_Good1;
    static constexpr int32_t ID_Good2 = HintRules::ID_Good2;
    static constexpr int32_t ID_Good3 = HintRules::ID_Good3;
    static constexpr int32_t ID_KeepUp = HintRules::ID_KeepUp;
    static constexpr int32_t ID_BossAppear = HintRules::ID_BossAppear;
    static constexpr int32_t ID_FaceNear = HintRules::ID_FaceNear;
    static constexpr int32_t ID_FaceFar = HintRules::ID_FaceFar;
    static constexpr int32_t ID_FaceOut = HintRules::ID_FaceOut;
    static constexpr int32_t ID_BrushFast = HintRules::ID_BrushFast;
    static constexpr int32_t ID_BrushSlow = HintRules::ID_BrushSlow;
    static constexpr int32_t ID_BrushOut = HintRules::ID_BrushOut;

    // How long an auto-hiding hint stays before it hides.
    static constexpr float AutoHideDelay = 2.4f;
    // Seconds a hint takes to fade out when it hides on its own or play moves on.
    static constexpr float HideTime = 0.2f;
    // The smallest size a hint's text is drawn at: a line that would need less wraps.
    static constexpr float MinTextSize = 24;

    // Makes the bubble's nodes under `parent` (hidden).
    static Hint& Build(platform::scene::Node& parent);

    // Loads "Data/HintData" (a missing or broken table is logged and shows no hints).
    void Init();
    void Init(std::vector<core::HintData> table);

    // True when the hint was shown (see HintRules for when it is refused).
    bool Show(int32_t id, bool autoHide, bool withSound, float duration);
    void Hide(float duration);
    // Forgets the last hint and the once-only memory (every session reset).
    void Clear();
    // 5, 4, 3, 2, 1 under the "ready" hint, then hides and runs `callback`.
    void ShowCountDown(std::function<void()> callback);

    // The hint on screen or last shown, 0 when none.
    int32_t GetId() const { return rules_.GetId(); }
    bool IsShowing() const { return rules_.IsShowing(); }
    // The hint on screen, 0 while the bubble is hidden.
    int32_t ShowingId() const { return rules_.ShowingId(); }

    // Text and sound, replaceable by tests; by default the current language and the scene's
    // sound manager.
    std::function<std::string(std::string_view document, std::string_view label)> getText;
    std::function<void(std::string_view key)> playSE;

    platform::scene::Node* main = nullptr;
    platform::scene::Node* countDown = nullptr;
    platform::ui::Label* countLabel = nullptr;
    platform::ui::Label* label = nullptr;
    platform::scene::Node* brush = nullptr;
    platform::scene::Node* brushBrush = nullptr;
    std::vector<platform::scene::Node*> brushFxList;
    platform::scene::Node* quill = nullptr;
    std::vector<platform::scene::Node*> quillFxList;
    platform::scene::Node* caution = nullptr;
    platform::scene::Node* cautionFinger = nullptr;
    platform::scene::Node* cautionCaution = nullptr;

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Stops the decoration sequence and hides the countdown and the decorations.
    void Reset();
    void StopShow();
    platform::tween::TweenHandle Decorate(int32_t mode);

    HintRules rules_{{}};
    platform::tween::Sequence sqSub;
    platform::tween::Sequence sqShow;
};

}  // namespace game
