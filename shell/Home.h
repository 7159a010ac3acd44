#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/data/CostumeData.h"
#include "core/data/PlayerData.h"
#include "core/ui/MessageDialog.h"
#include "core/ui/UtilAssets.h"
#include "platform/base/Math.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"
#include "platform/tween/TweenHandle.h"

namespace platform::ui {
class CanvasGroup;
class Image;
class Label;
}  // namespace platform::ui
namespace game {
class Critter;
class CritterHost;
}  // namespace game
namespace core {
class ScrollSnapSelector;
}
namespace core {
class UIButton;
}

namespace core {
class Catalogue;
class TitleIcon;
}  // namespace core
namespace shell {

class HomePlayerSelectorItem;

// What home asks of the app: the records it shows and the operations its controls lead to.
// The app controller answers in the running app; tests answer with their own.
class HomeHost {
public:
    virtual ~HomeHost() = default;
    virtual core::PlayerData* CurrentPlayer() = 0;
    virtual core::PlayerData GetPlayerData(int index) = 0;
    virtual const core::Catalogue& GetCatalogue() const = 0;
    virtual int GetNewCritterNum() = 0;
    virtual int GetNewCostumeNum() = 0;
    // Seconds of the break still to run; zero or less when a session may start.
    virtual double GetIntervalTimeSpan() = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void ShowMessageDialog(core::MessageDialog::Message message) = 0;
    virtual void FetchIsMigrationCompleted() = 0;
    virtual void Enter() = 0;
    virtual void EnterMigration() = 0;
    virtual void BackToTitle() = 0;
    virtual void GameStart() = 0;
    virtual void ShowCollectionCritters() = 0;
    virtual void ShowCollectionCostumes() = 0;
    virtual void ShowSettings() = 0;
    virtual void SetCurrentPlayer(const core::PlayerData& player) = 0;
    virtual void BackToHome() = 0;
    // Grants the costume outside a session and shows its special award dialog, which takes
    // over the input.
    virtual void AwardCostume(const core::CostumeData& costume) = 0;
};

// The home screen: the title page (logo, the partner's logo, version and rights lines, enter and
// data transfer) and the menu page (heading with back, the start, album and costume buttons with
// their "new" badges, the medal shelf, the partner walking or asleep in the footer, the other
// players' icons and the settings button that opens only after a long press), on one shared
// background. The app decides which page shows; home animates its parts and sends every control
// to the app through its HomeHost.
class Home : public platform::scene::Component {
public:
    enum class PointerState { UP = 0, DOWN = 1, CLICK = 2 };

    // The shelf's pages, one per medal collection.
    static constexpr int ShelfPages = 2;
    static constexpr float ShelfY = 200.0f;
    static constexpr float FooterHiddenY = -150.0f;
    // The partner of a player with no partner shown on the title page.
    static constexpr int DefaultLogoRosterNumber = 25;

    // Builds the whole screen (hidden) under `parent`, laid out for the canvas of Util.
    static Home& Create(platform::scene::Node& parent);
    // The partner sleeps from 21:00 to 04:59 local time.
    static bool IsSleepTime(int localHour);

    // Wires the controls to the host and hides everything at once.
    void Init(HomeHost& host);
    void ResetLocalize();

    void Show(std::function<void()> action, bool titleMode = false);
    void Hide(std::function<void()> action, bool soon = false);
    void ShowBackground(std::function<void()> action, bool soon = false);
    void ShowUI(std::function<void()> action);
    // Reads the menu's pictures for the current player (the partner walking and asleep, the other
    // players' icons) on workers ahead of ShowUI, which then finds them in memory and uploaded:
    // called while the title waits for its tap or a transition covers the screen. ShowUI lets
    // go of them once its parts hold their own.
    void PrepareUI();
    void HideUI(std::function<void()> action, bool soon = false, bool gameStart = false);
    void ShowEnter(std::function<void()> action);
    void HideEnter(std::function<void()> action, bool soon = false);
    void ResetTitleIcons(const core::PlayerData& playerData);
    void UpdateButtonsNew();

    // The controls' handlers, also called by tests and by the app on resume.
    void OnButtonDown(int button);
    void OnButtonExit(int button);
    void OnButtonClick(int button);
    void ShowSettingsBar();
    void HideSettingsBar(bool soon = false);
    void TitleClicked(core::TitleIcon& icon);
    void PlayerClicked(HomePlayerSelectorItem& item);
    void NextTitlePage();
    void PreviousTitlePage();

    // The menu buttons, in the order of their handlers' index.
    static constexpr int ButtonGameStart = 0;
    static constexpr int ButtonCollectionCritters = 1;
    static constexpr int ButtonCollectionCostumes = 2;

    // State, for the app and for tests.
    PointerState pointerStatus = PointerState::UP;
    int titlePageIndex = 0;
    bool isResetTitleIcons = false;
    bool isSettingsGaugeFilled = false;
    int myCritterClickCount = 0;
    bool IsSettingsPressing() const;
    bool IsHomeActive() const;
    int OtherPlayerCount() const { return otherPlayerCount_; }
    game::Critter* MyCritter() const { return myCritter; }
    const std::vector<std::vector<core::TitleIcon*>>& TitleIconList() const { return titleIconList; }
    const std::vector<HomePlayerSelectorItem*>& PlayerItems() const { return homePlayerSelectorItemList; }
    platform::scene::Node* TitleBox() const { return titleBox; }
    platform::scene::Node* Footer() const { return footer; }
    platform::scene::Node* PlayerSelector() const { return playerSelector; }
    platform::scene::Node* SettingsBar() const { return settingsBar; }
    platform::ui::Image* SettingsGauge() const { return settingsGauge; }
    platform::scene::Node* CollectionCrittersNew() const { return collectionCrittersNew; }
    platform::scene::Node* CollectionCostumesNew() const { return collectionCostumesNew; }
    platform::scene::Node* ButtonFace(int button) const;
    core::UIButton* RightTitleButton() const { return rightTitleButton; }
    core::UIButton* LeftTitleButton() const { return leftTitleButton; }

    ~Home() override;

protected:
    void OnApplicationPause(bool paused) override;

private:
    void Build(platform::scene::Node& root);
    bool IsComplete() const;
    void ShowHeader(std::function<void()> action);
    void ShowButtons();
    void HideButtons(std::function<void()> action, bool soon);
    void ShowFooter(std::function<void()> action);
    void HideFooter(std::function<void()> action, bool soon, bool gameStart);
    void EndHideFooter(std::function<void()> action);
    void ResetMyCritter();
    void PlaceMyCritter();
    // The night sky while the partner sleeps, else the day sky.
    void ResetSky(bool night);
    void SetDefaultCritterAction();
    void OnMyCritterClicked();
    void ResetPlayerSelector();
    // The players of the other slots, in slot order.
    std::vector<core::PlayerData> OtherPlayers() const;
    void ForceTitleScroll();
    void UpdateTitleArrowButtons();
    void OnTitlePageCentred();
    void TurnTitlePage(int page);
    void SetTitleScrollable(bool complete);
    void RaiseButton(int button, float duration);
    void OnSettingsGaugeFilled();
    void ClickGameStart();
    void ClickCollectionCritters();
    void ShowMessage(std::string text, std::function<void()> okAction, std::string_view thumb, int buttonMode,
                     std::function<void()> cancelAction = {});

    HomeHost* host = nullptr;
    std::unique_ptr<game::CritterHost> critterHost_;

    platform::scene::Node* header = nullptr;
    platform::ui::Label* versionLabel = nullptr;
    platform::scene::Node* footer = nullptr;
    platform::scene::Node* settingsBox = nullptr;
    platform::scene::Node* settingsBar = nullptr;
    platform::ui::Image* settingsGauge = nullptr;
    platform::scene::Node* settingsCover = nullptr;
    core::UIButton* backButton = nullptr;
    platform::scene::Node* critterBox = nullptr;
    platform::scene::Node* buttons = nullptr;
    platform::scene::Node* gameStartBase = nullptr;
    platform::scene::Node* collectionCrittersBase = nullptr;
    platform::scene::Node* collectionCostumesBase = nullptr;
    platform::scene::Node* gameStartSide = nullptr;
    platform::scene::Node* gameStartButton = nullptr;
    platform::scene::Node* collectionCrittersButton = nullptr;
    platform::scene::Node* collectionCostumesButton = nullptr;
    platform::scene::Node* collectionCrittersNew = nullptr;
    platform::scene::Node* collectionCostumesNew = nullptr;
    platform::scene::Node* enter = nullptr;
    platform::ui::Image* logo = nullptr;
    platform::ui::Image* icon = nullptr;
    core::UIButton* migrationButton = nullptr;
    platform::ui::Label* gameStartLabel = nullptr;
    platform::ui::Label* enterLabel = nullptr;
    platform::ui::Label* rightsNoticeLabel = nullptr;
    platform::scene::Node* titleBox = nullptr;
    std::vector<platform::scene::Node*> titleBoxes;
    std::vector<platform::scene::Node*> titleIconsList;
    core::UIButton* rightTitleButton = nullptr;
    core::UIButton* leftTitleButton = nullptr;
    core::ScrollSnapSelector* scrollSnap = nullptr;
    platform::scene::Node* titleBalloon = nullptr;
    platform::ui::Label* titleBalloonLabel = nullptr;
    platform::scene::Node* playerSelector = nullptr;
    platform::scene::Node* heading = nullptr;
    platform::ui::Label* headingLabel = nullptr;
    std::vector<platform::render::SpriteRef> logoSpriteList;
    platform::ui::CanvasGroup* group_ = nullptr;

    std::vector<std::vector<core::TitleIcon*>> titleIconList;
    game::Critter* myCritter = nullptr;
    std::vector<platform::render::SpriteRef> critterSprites;
    platform::render::SpriteRef critterSleepSprite;
    platform::ui::Image* background_ = nullptr;
    platform::render::SpriteRef nightSky_;
    std::shared_ptr<const void> preparedPictures_;
    const core::CostumeData* myCritterClickCostumeData = nullptr;
    std::vector<HomePlayerSelectorItem*> homePlayerSelectorItemList;
    platform::Color settingsGaugeColor = platform::Color::White();
    Util::SpriteHolder iconSprite_;
    int otherPlayerCount_ = 0;
    // The shelf page a page turn by code is heading for; -1 when none is under way.
    int pendingTitlePage_ = -1;

    platform::tween::TweenHandle fade_;
    platform::tween::TweenHandle titleBalloonSequence;
    platform::tween::TweenHandle titleBalloonRise_;
    platform::tween::TweenHandle settingsBarFade_;
    platform::tween::TweenHandle settingsGaugeFill_;
    platform::tween::TweenHandle settingsPop_;
};

}  // namespace shell
