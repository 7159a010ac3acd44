#pragma once

#include <functional>

#include "collection/AwardPanel.h"
#include "core/data/CostumeData.h"
#include "core/ui/UtilAssets.h"
#include "platform/scene/Component.h"

namespace platform::ui {
class Image;
class Label;
}  // namespace platform::ui

namespace collection {

// The costume award: the new costume on a mannequin, its name on a plate and the award message.
class CostumeAcquired : public platform::scene::Component {
public:
    static constexpr float MannequinSize = 190.0f;
    static constexpr float CostumeSize = 120.0f;

    // What the dialog asks of the app: its OK (the app's hide and the award queue).
    struct Host {
        std::function<void()> hideCostumeAcquired;
    };

    // Builds the dialog (hidden) under `parent`.
    static CostumeAcquired& Create(platform::scene::Node& parent);
    // The message label of an award: the label id when it is set, else the costume's own.
    static std::string MessageLabel(const core::CostumeData& costume, int messageId);

    Host host;

    void Init();
    void ResetLocalize();
    void Reset(const core::CostumeData& costume, int messageId);
    void Show(std::function<void()> callback);
    void Hide(std::function<void()> callback, bool soon = false);

    platform::scene::Node& Dialog() const { return *parts_.dialog; }
    platform::scene::Node& Mannequin() const { return *mannequin_; }
    platform::ui::Image& Costume() const { return *costume_; }
    platform::ui::Label& Label() const { return *parts_.label; }
    const AwardPanel::NameBox& Name() const { return name_; }
    core::UIButton& OkButton() const { return *parts_.okButton; }
    const AwardPanel::Parts& Parts() const { return parts_; }

    std::unique_ptr<platform::scene::Component> Clone() const override { return nullptr; }

private:
    AwardPanel::Parts parts_;
    AwardPanel::NameBox name_;
    platform::scene::Node* mannequin_ = nullptr;
    platform::ui::Image* costume_ = nullptr;
    Util::SpriteHolder costumeSprite_;
};

}  // namespace collection
