/*
 * Builds a medal button and binds it to one medal's data, picture and tap callback. Build must
 * come first, because it sets the `icon` pointer that Init uses without a check.
 */
#include "core/ui/TitleIcon.h"

#include "core/ui/UIButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiBuilder.h"

namespace core {

TitleIcon& TitleIcon::Build(platform::scene::Node& parent, float size) {
    platform::ui::UiBuilder node(parent.CreateChild("Title"));
    node.Size(size, size).Image(platform::Color::White()).PreserveAspect().Button();
    TitleIcon& titleIcon = node.Node().AddComponent<TitleIcon>();
    titleIcon.icon = &node.Node().AddComponent<UIButton>();
    return titleIcon;
}

void TitleIcon::Init(const TitleData& titleData, std::function<void(TitleIcon&)> callback) {
    _titleData = titleData;
    GetNode().SetName("Title" + std::to_string(titleData.id));
    if (sprite_.Set(Util::GetTitleIconSprite(titleData.id)))
        if (auto* image = GetNode().GetComponent<platform::ui::Image>()) image->SetOverrideSprite(sprite_.Get());
    // AddListener drops the earlier click listeners, so a second Init replaces the callback
    // instead of adding one. The callback gets this component and can read the medal from
    // titleData().
    icon->AddListener([this, callback = std::move(callback)] {
        if (callback) callback(*this);
    });
}

bool TitleIcon::IsActive() const { return GetNode().ActiveSelf(); }

void TitleIcon::SetActive(bool active) { GetNode().SetActive(active); }

}  // namespace core
