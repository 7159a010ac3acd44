#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "collection/AwardPanel.h"
#include "core/data/CritterData.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"

namespace game {
class Critter;
class CritterHost;
}  // namespace game

namespace shell {

// The capture-success dialog: the caught creature pops in, the panel opens and its name plate
// slides out under it.
class ResultSuccess : public platform::scene::Component {
public:
    // Where the creature's feet stand, just above the name plate.
    static constexpr float CritterScale = 2.0f;
    // The creature's height on the dialog, its feet at the bottom of the picture's place.
    static constexpr float ContentHeight = 120.0f * CritterScale;

    struct Host {
        std::function<void()> hideResultSuccess;
    };

    static ResultSuccess& Create(platform::scene::Node& parent);
    ResultSuccess();
    ~ResultSuccess() override;

    Host host;

    void Init();
    void ResetLocalize();
    // Shows this creature (made on first use) and closes every part for the show.
    void Reset(const core::CritterData& critter, std::vector<platform::render::SpriteRef> sprites);
    void Show(std::function<void()> callback);
    void Hide(std::function<void()> callback, bool soon = false);

    platform::scene::Node& Dialog() const { return *parts_.dialog; }
    platform::scene::Node& Content() const { return *content_; }
    platform::ui::Label& Label() const { return *parts_.label; }
    const collection::AwardPanel::NameBox& Name() const { return name_; }
    core::UIButton& OkButton() const { return *parts_.okButton; }
    game::Critter* ShownCritter() const { return critter_; }

    std::unique_ptr<platform::scene::Component> Clone() const override { return nullptr; }

private:
    collection::AwardPanel::Parts parts_;
    collection::AwardPanel::NameBox name_;
    platform::scene::Node* content_ = nullptr;
    platform::scene::Node* stage_ = nullptr;
    std::unique_ptr<game::CritterHost> critterHost_;
    game::Critter* critter_ = nullptr;
};

}  // namespace shell
