#pragma once

#include <functional>

#include "core/data/TitleData.h"
#include "core/ui/UtilAssets.h"
#include "platform/scene/Component.h"

namespace core {

class UIButton;

// One medal on the home screen's shelf: the medal's picture on a button that names it when
// tapped. It shows and takes taps only while its node is active (the player owns the medal).
class TitleIcon : public platform::scene::Component {
public:
    // A medal button node with this component on it.
    static TitleIcon& Build(platform::scene::Node& parent, float size);

    void Init(const TitleData& titleData, std::function<void(TitleIcon&)> callback);
    const TitleData& titleData() const { return _titleData; }
    bool IsActive() const;
    void SetActive(bool active);

    UIButton* icon = nullptr;

private:
    TitleData _titleData;
    Util::SpriteHolder sprite_;
};

}  // namespace core
