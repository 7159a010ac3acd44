#pragma once

#include <functional>
#include <vector>

#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"
#include "platform/tween/Sequence.h"

namespace core {
class UIButton;
}

namespace platform::ui {
class Image;
class Label;
}  // namespace platform::ui

namespace players {

class SettingsHost;

// The brushing tips: a dialog of pages, each a picture with its tip, paged with the next button.
// From the others menu it has a back button; the first time a player comes home it has none,
// so the tips are read to the end.
class BrushingTips : public platform::scene::Component {
public:
    static constexpr int PageCount = 5;

    static BrushingTips& Create(platform::scene::Node& parent);

    void Init(SettingsHost& host);
    void ResetLocalize();
    void Show(std::function<void()> action, bool first);
    void Hide(std::function<void()> action, bool soon = false);
    // The Back key: back while the back button is there, else the next page.
    void Escape();
    void Next();
    void Back();
    void ResetPage();

    int Page() const { return page_; }
    core::UIButton& NextButton() const { return *nextButton_; }
    core::UIButton& BackButton() const { return *backButton_; }
    bool BackVisible() const;

private:
    SettingsHost* host_ = nullptr;
    platform::scene::Node* dialog_ = nullptr;
    platform::ui::Image* thumb_ = nullptr;
    platform::ui::Label* headingLabel_ = nullptr;
    platform::ui::Label* messageLabel_ = nullptr;
    platform::scene::Node* content_ = nullptr;
    core::UIButton* nextButton_ = nullptr;
    core::UIButton* backButton_ = nullptr;
    std::vector<platform::scene::Node*> fxList_;
    std::vector<platform::render::SpriteRef> thumbList_;
    platform::tween::Sequence sequence_;
    int page_ = 1;
};

}  // namespace players
