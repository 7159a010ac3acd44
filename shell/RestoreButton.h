#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/GlobalData.h"
#include "core/save/RollbackSnapshots.h"
#include "core/ui/MessageDialog.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"

namespace platform::ui {
class Image;
class Label;
}  // namespace platform::ui
namespace core {
class UIButton;
}

namespace shell {

// The settings menu's offer to bring back a rollback snapshot. It is there only while some
// snapshot is offered, shows the icon of the newest kind offered, and asks twice before the
// restore.
class RestoreButton : public platform::scene::Component {
public:
    struct Host {
        // The device record, whose isRollbackables are the offers.
        std::function<const core::GlobalData&()> globalData;
        std::function<void(core::MessageDialog::Message message)> showMessageDialog;
        // The second question's OK.
        std::function<void(std::string_view prefix)> rollback;
    };

    static constexpr std::array<std::string_view, 3> prefixes = core::RollbackSnapshots::Prefixes;
    static constexpr float ShowDuration = 0.3f;
    static constexpr float HideDuration = 0.2f;

    // Builds the button at `position` in `parent` (the settings menu), at scale 0.
    static RestoreButton& Create(platform::scene::Node& parent, platform::Vec2 position = {0, 0});

    Host host;
    // The slot icons, one per snapshot slot.
    std::vector<platform::render::SpriteRef> spanners;

    // Wires the button to the restore questions; its host is set first.
    void Init();
    // There (active) exactly when a snapshot is offered.
    void Reload();
    void Reset();
    void Show(std::function<void()> action = {});
    void Hide(std::function<void()> action = {});
    // The icon of the highest slot set.
    void UpdateSpanner(const std::vector<bool>& flags);
    void ShowRestoreDialog();

    core::UIButton& Button() const { return *button; }
    platform::ui::Image& Icon() const { return *image; }

private:
    core::UIButton* button = nullptr;
    platform::ui::Image* image = nullptr;
    platform::ui::Label* label = nullptr;
};

}  // namespace shell
