#pragma once

#include <functional>

#include "core/data/PlayerData.h"
#include "platform/scene/Component.h"
#include "players/SettingsNavigator.h"

namespace core {
class UIButton;
}
namespace core {
class UIHeading;
}
namespace core {
class UITray;
}

namespace players {

class SettingsHost;
class SoundSetting;
class PlayerProfile;
class PlayerSelector;
class PlayerDeleteConfirm;
class LanguageSelector;
class DeveloperSettingsPanel;

// The settings screen the home screen opens: a menu of five buttons (brushing settings, profile,
// player list, language, others), the back button and the restore button, and the panels that
// open in place of the menu (profile, player list with its delete confirmation, language list,
// and in a developer build the developer panel with its sound levels). It keeps its inner state
// while hidden, so after a trip to the partner selector it reopens the panel that was left.
class Settings : public platform::scene::Component {
public:
    using State = SettingsNavigator::State;

    static Settings& Create(platform::scene::Node& parent);

    void Init(SettingsHost& host);
    void ResetLocalize();
    // The player list or the profile when it was left open, else the menu.
    void Show(std::function<void()> action, bool reset = false);
    void Hide(std::function<void()> action, bool soon = false);
    // The Back key while settings are in front.
    void Escape();

    void ShowMenu(std::function<void()> action);
    void HideMenu(std::function<void()> action);
    void ShowPlayerProfile();
    void HidePlayerProfile();
    void ShowPlayerSelector();
    void HidePlayerSelector();
    void ShowLanguageSelector();
    void HideLanguageSelector();
    void ShowDeveloperSettings();
    void HideDeveloperSettings();
    void ShowSoundSetting();
    void HideSoundSetting();

    // Player operations of the list and the delete confirmation.
    void ShowPlayerDeleteConfirm(const core::PlayerData& player);
    void HidePlayerDeleteConfirm(bool ok);
    // Another player becomes current: settings close and the app goes home as that player.
    void PlayerChanged(const core::PlayerData& player);
    // The app made `player` current: its item is refreshed and marked.
    void ResetAndSelectPlayerSelectorItem(const core::PlayerData& player);

    State status() const { return navigator_.status; }
    SettingsHost& Host() const { return *host_; }
    PlayerProfile& Profile() const { return *playerProfile_; }
    PlayerSelector& Selector() const { return *playerSelector_; }
    PlayerDeleteConfirm& DeleteConfirm() const { return *playerDeleteConfirm_; }
    LanguageSelector& Languages() const { return *languageSelector_; }
    DeveloperSettingsPanel& Developer() const { return *developerSettings_; }
    SoundSetting& Sound() const { return *soundSetting_; }
    platform::scene::Node& Menu() const { return *menu_; }
    core::UIButton& BackButton() const { return *backButton_; }
    core::UIButton& DeveloperButton() const { return *developerSettingsButton_; }
    // The menu buttons in their order: brushing settings, profile, player list, language, others.
    core::UIButton& MenuButton(int index) const;

private:
    void OpenPanel(State state, std::function<void(std::function<void()>)> show);
    void ClosePanel(std::function<void(std::function<void()>)> hide, bool relabel);

    SettingsHost* host_ = nullptr;
    SettingsNavigator navigator_;
    core::UIButton* backButton_ = nullptr;
    platform::scene::Node* menu_ = nullptr;
    core::UIHeading* uiHeading_ = nullptr;
    core::UITray* uiTray_ = nullptr;
    core::UIButton* brushingSettingButton_ = nullptr;
    core::UIButton* playerProfileButton_ = nullptr;
    core::UIButton* playerSelectorButton_ = nullptr;
    core::UIButton* languageSelectorButton_ = nullptr;
    core::UIButton* othersButton_ = nullptr;
    core::UIButton* developerSettingsButton_ = nullptr;
    DeveloperSettingsPanel* developerSettings_ = nullptr;
    PlayerProfile* playerProfile_ = nullptr;
    PlayerSelector* playerSelector_ = nullptr;
    PlayerDeleteConfirm* playerDeleteConfirm_ = nullptr;
    LanguageSelector* languageSelector_ = nullptr;
    SoundSetting* soundSetting_ = nullptr;
};

}  // namespace players
