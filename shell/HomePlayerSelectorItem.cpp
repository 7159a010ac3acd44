/*
 * Builds a round picture button for a player and ties it to whichever record it was last given.
 * Build comes first, as it sets the button that Init hooks the callback to; Reset may then be
 * called repeatedly to show another player without rewiring the tap.
 */
#include "shell/HomePlayerSelectorItem.h"

#include "core/ui/UIButton.h"
#include "core/ui/UIStyle.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiBuilder.h"

namespace shell {

HomePlayerSelectorItem& HomePlayerSelectorItem::Build(platform::scene::Node& parent, float size) {
    platform::ui::UiBuilder node(parent.CreateChild("Player"));
    node.Size(size, size).Image(core::UIStyle::CircleSprite).Button();
    node.Child("Icon")
        .Anchor(platform::ui::Anchor::Stretch)
        .Inset(8, 8, 8, 8)
        .Image(platform::Color::White())
        .PreserveAspect()
        .NoRaycast();
    HomePlayerSelectorItem& item = node.Node().AddComponent<HomePlayerSelectorItem>();
    item.iconButton = &node.Node().AddComponent<core::UIButton>();
    node.Node().SetActive(false);
    return item;
}

void HomePlayerSelectorItem::Init(std::function<void(HomePlayerSelectorItem&)> callback) {
    iconButton->AddListener([this, callback = std::move(callback)] {
        if (callback) callback(*this);
    });
}

void HomePlayerSelectorItem::Reset(const core::PlayerData& playerData, int rosterNumber) {
    _playerData = playerData;
    GetNode().SetName("Player" + std::to_string(playerData.index));
    // A false result leaves the picture as it is, but the record and the node name have already
    // changed by then.
    if (!sprite_.Set(Util::GetPlayerIconSprite(rosterNumber))) return;
    if (platform::scene::Node* picture = GetNode().Find("Icon"))
        if (auto* image = picture->GetComponent<platform::ui::Image>()) image->SetOverrideSprite(sprite_.Get());
}

}  // namespace shell
