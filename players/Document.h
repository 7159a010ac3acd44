#pragma once

#include <functional>

#include "platform/scene/Component.h"
#include "players/DocumentChoice.h"

namespace core {
class UIButton;
}
namespace core {
class UIHeading;
}
namespace core {
class UITextarea;
}

namespace players {

class SettingsHost;

// The terms of use, the privacy policy or the rights notice, in the language and font the
// region and the current language call for; a downloaded document is shown as plain text.
class Document : public platform::scene::Component {
public:
    static constexpr int32_t DocTypeTerms = DocumentChoice::DocTypeTerms;
    static constexpr int32_t DocTypePrivacy = DocumentChoice::DocTypePrivacy;
    static constexpr int32_t DocTypeRightsNotice = DocumentChoice::DocTypeRightsNotice;

    static Document& Create(platform::scene::Node& parent);

    void Init(SettingsHost& host);
    void Show(int docType, std::function<void()> action);
    void Hide(std::function<void()> action, bool soon = false);

    // What the last Show chose.
    const DocumentChoice::Choice& Shown() const { return shown_; }
    core::UITextarea& Textarea() const { return *uiTextarea_; }
    core::UIButton& BackButton() const { return *backButton_; }

private:
    SettingsHost* host_ = nullptr;
    core::UIHeading* uiHeading_ = nullptr;
    core::UITextarea* uiTextarea_ = nullptr;
    core::UIButton* backButton_ = nullptr;
    DocumentChoice::Choice shown_;
};

}  // namespace players
