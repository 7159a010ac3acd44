#pragma once

#include <functional>

#include "core/data/PlayerData.h"
#include "core/ui/UtilAssets.h"
#include "platform/scene/Component.h"

namespace core {
class UIButton;
}

namespace shell {

// One other player's icon on the home screen: that player's partner as a round button.
class HomePlayerSelectorItem : public platform::scene::Component {
public:
    // An icon button node with this component on it (hidden).
    static HomePlayerSelectorItem& Build(platform::scene::Node& parent, float size);

    void Init(std::function<void(HomePlayerSelectorItem&)> callback);
    // Stands for the record; the picture is the partner's player icon by its roster number.
    void Reset(const core::PlayerData& playerData, int rosterNumber);
    const core::PlayerData& playerData() const { return _playerData; }

    core::UIButton* iconButton = nullptr;

private:
    core::PlayerData _playerData;
    Util::SpriteHolder sprite_;
};

}  // namespace shell
