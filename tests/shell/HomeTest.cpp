/*
 * Drives the home screen as a player would, against a simulated clock and a host that records
 * instead of acting. A test calls InitHome, shows the title or the menu, taps or calls Home
 * directly, and lets time pass with Run, because animations and delayed calls need it to finish.
 * The results are read from the host's call log and messages, and from the state of the scene's
 * nodes. Since the fake opens no other screen, a test that leaves home has to bring it back
 * itself. The screenshots are for looking at and are not compared here.
 */
#include "shell/Home.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/data/Catalogue.h"
#include "core/ui/MessageDialog.h"
#include "core/ui/TitleIcon.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UtilAssets.h"
#include "game/Critter.h"
#include "game/GameBalance.h"
#include "game/SnotBubble.h"
#include "platform/base/Clock.h"
#include "platform/base/ThreadPool.h"
#include "platform/render/SpriteCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "shell/HomePlayerSelectorItem.h"
#include "shell/HomeRules.h"
#include "tests/core/ScreenFixture.h"

namespace shell {
namespace {

using platform::DateKind;
using platform::DateTime;

// The app's side of home: records in memory, the real message dialog on screen, and a log of
// every operation home asked for.
struct FakeHomeHost : HomeHost {
    core::Catalogue catalogue;
    // CurrentPlayer returns a pointer into this vector, so it must keep its three entries for as
    // long as Home may hold one.
    std::vector<core::PlayerData> slots = std::vector<core::PlayerData>(3);
    // An index into slots; -1 means there is no player yet, and CurrentPlayer then returns null.
    int current = -1;
    // Seconds left of the break between sessions, with 0 for no break.
    double interval = 0;
    int newCritters = 0, newCostumes = 0;
    // SetUp must fill in input and dialog before Home asks the host for anything that uses them.
    platform::ui::CanvasGroup* input = nullptr;
    core::MessageDialog* dialog = nullptr;
    std::vector<core::MessageDialog::Message> messages;
    std::vector<std::string> calls;
    // Stays empty until Home switches players, so a test can tell "not switched" from a switch to
    // slot 0.
    std::optional<core::PlayerData> switchedTo;

    explicit FakeHomeHost(core::Catalogue c) : catalogue(std::move(c)) {}

    core::PlayerData* CurrentPlayer() override { return current >= 0 ? &slots[size_t(current)] : nullptr; }
    core::PlayerData GetPlayerData(int index) override { return slots[size_t(index)]; }
    const core::Catalogue& GetCatalogue() const override { return catalogue; }
    int GetNewCritterNum() override { return newCritters; }
    int GetNewCostumeNum() override { return newCostumes; }
    double GetIntervalTimeSpan() override { return interval; }
    void SetEnabled(bool enabled) override {
        // Both flags go together so that a disabled screen neither reacts to a press nor catches
        // it.
        input->interactable = enabled;
        input->blocksRaycasts = enabled;
    }
    void ShowMessageDialog(core::MessageDialog::Message message) override {
        // The copy is logged first, since the move below may leave message empty.
        messages.push_back(message);
        dialog->ShowMessageDialog(std::move(message));
    }
    void FetchIsMigrationCompleted() override { calls.push_back("FetchIsMigrationCompleted"); }
    void Enter() override { calls.push_back("Enter"); }
    void EnterMigration() override { calls.push_back("EnterMigration"); }
    void BackToTitle() override { calls.push_back("BackToTitle"); }
    void GameStart() override { calls.push_back("GameStart"); }
    void ShowCollectionCritters() override { calls.push_back("ShowCollectionCritters"); }
    void ShowCollectionCostumes() override { calls.push_back("ShowCollectionCostumes"); }
    void ShowSettings() override { calls.push_back("ShowSettings"); }
    void SetCurrentPlayer(const core::PlayerData& player) override {
        calls.push_back("SetCurrentPlayer");
        // The new player is noted but current stays as it was, so CurrentPlayer goes on returning
        // the old one.
        switchedTo = player;
    }
    void BackToHome() override { calls.push_back("BackToHome"); }
    void AwardCostume(const core::CostumeData& costume) override {
        // The id becomes part of the entry, so costume 20 is looked up as "AwardCostume20".
        calls.push_back("AwardCostume" + std::to_string(costume.id));
    }

    // Compares whole entries. The log is not emptied during a test, so an operation called once
    // stays true, and a check for its absence has to come before the first call.
    bool Called(const std::string& name) const { return std::find(calls.begin(), calls.end(), name) != calls.end(); }
};

// The shipped tables, with the partner-tap costume set to need `tapCostumeTaps` taps.
core::Catalogue ShippedCatalogue(int tapCostumeTaps = 5) {
    platform::Result<core::Catalogue> loaded = core::Catalogue::Load();
    EXPECT_TRUE(loaded) << loaded.error();
    core::Catalogue::Tables tables = loaded->GetTables();
    for (core::CostumeData& costume : tables.costumeDataList)
        if (costume.id == game::GameBalance::MyCritterClickCostumeId) costume.special = tapCostumeTaps;
    return core::Catalogue::Create(std::move(tables)).value();
}

class HomeTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // Ten in the morning, when the partner is awake, unless a test sets another hour.
        clock.SetUtcNow(DateTime::FromCivil(2026, 5, 10, 10, 0, 0, DateKind::Utc));
        events = &engine.GetScene().Root().CreateChild("EventSystem").AddComponent<platform::ui::EventSystem>();
        platform::ui::EventSystem::InstallInputHook(engine);
        host.input = &engine.GetScene().Root().AddComponent<platform::ui::CanvasGroup>();
        home = &Home::Create(engine.GetScene().Root());
        host.dialog = &core::MessageDialog::Create(engine.GetScene().Root());
        // The dialog switches input through the same host call as Home, and has the callback
        // before Init runs. After closing a dialog, tests let some time pass before the next tap.
        host.dialog->setInputEnabled = [this](bool on) { host.SetEnabled(on); };
        host.dialog->Init();
        // The first player added becomes the current one, so every test of this fixture starts
        // with slot 0.
        AddPlayer(0, PartnerId(0));
    }

    // Picks the n-th critter that can be a partner, going round when n exceeds their number: with
    // two partners, n = 2 gives the first again. The table must hold at least one, as the count is
    // the divisor.
    int PartnerId(size_t n) const {
        std::vector<int> partners;
        for (const core::CritterData& row : host.catalogue.GetTables().critterDataList)
            if (row.player > 0) partners.push_back(row.id);
        return partners.at(n % partners.size());
    }
    // Fills a slot and returns a reference to it. Just the first call sets current; later ones add
    // the other players.
    core::PlayerData& AddPlayer(int slot, int critterId) {
        core::PlayerData& player = host.slots[size_t(slot)];
        player.index = slot;
        player.critterId = critterId;
        host.catalogue.UpdatePlayerData(player, 0);
        if (host.current < 0) host.current = slot;
        return player;
    }
    core::PlayerData& Current() { return *host.CurrentPlayer(); }
    // The hour is handed over as UTC, so the tests count on Home seeing that same hour. The date
    // stays 10 May 2026: setting 4:59 after 21:00 moves the clock back, not on to the next
    // morning.
    void SetLocalTime(int hour, int minute) {
        clock.SetUtcNow(DateTime::FromCivil(2026, 5, 10, hour, minute, 0, DateKind::Utc));
    }

    void InitHome() {
        home->Init(host);
        home->ResetLocalize();
        Run(0.5f);
    }
    void ShowMenu() {
        bool shown = false;
        // The last argument picks the page, false for the menu and true for the title. The
        // callback holds shown by reference, so the 2 seconds below must be long enough for it to
        // arrive before this function returns.
        home->Show([&shown] { shown = true; }, false);
        Run(2.0f);
        // A fatal assertion ends just this helper; the calling test goes on and is marked as
        // failed.
        ASSERT_TRUE(shown);
    }
    // The awake partner walks in from below the footer; taps count once it is in.
    void WaitForPartner() { Run(1.0f); }

    // Canvas point (from the lower left) of a node's centre.
    static platform::Vec2 Centre(const platform::scene::Node& node) { return node.Rect().WorldPosition(); }
    void Tap(platform::Vec2 canvasPoint) {
        // The canvas counts y upwards and the pointer downwards on a height of 1280, so a node at
        // y = 200 is tapped at 1080.
        events->PointerDown({canvasPoint.x, 1280.0f - canvasPoint.y});
        events->PointerUp({canvasPoint.x, 1280.0f - canvasPoint.y});
        // One frame lets the press take effect. Anything delayed, such as the start of a session,
        // needs a further Run.
        Run(1.0f / 60.0f);
    }

    platform::SimulatedClock clock;
    // Declared after clock, which it refers to, so it is destroyed first.
    platform::ScopedClock scopedClock{clock};
    FakeHomeHost host{ShippedCatalogue()};
    platform::ui::EventSystem* events = nullptr;
    Home* home = nullptr;
};

TEST(HomeSleep, PartnerSleepsFromNineInTheEveningToFiveInTheMorning) {
    // The range wraps around midnight, so 23 and 0 both have to be in it; 21 is the first hour
    // asleep and 5 the first awake.
    struct Case {
        int hour;
        bool asleep;
    } cases[] = {{20, false}, {21, true}, {23, true}, {0, true}, {4, true}, {5, false}, {12, false}};
    for (const Case& c : cases) EXPECT_EQ(Home::IsSleepTime(c.hour), c.asleep) << c.hour;
}

TEST_F(HomeTest, TitlePageShowsThePartnersLogoAndRoutesItsButtons) {
    InitHome();
    bool shown = false;
    home->Show([&shown] { shown = true; }, true);
    Run(1.5f);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(host.Called("FetchIsMigrationCompleted"));
    Render();
    SaveScreenshot("home_title.png");

    Tap(Centre(*engine.GetScene().Root().Find("Home/Enter")));
    EXPECT_TRUE(host.Called("Enter"));
    // The fake just logs Enter, so the title is still there for the second button.
    Run(0.5f);
    Tap(Centre(*engine.GetScene().Root().Find("Home/Migration")));
    EXPECT_TRUE(host.Called("EnterMigration"));
}

// Back on the title after a night visit home, the title stands on the dark hill: its small
// print turns light, and back by day.
TEST_F(HomeTest, TheTitlesSmallPrintReadsOnTheNightHill) {
    SetLocalTime(22, 0);
    InitHome();
    ShowMenu();
    // Passing true hides at once, which is why Show can follow without a Run in between. An empty
    // callback is allowed here.
    home->HideUI({}, true);
    home->Show({}, true);
    Run(1.5f);
    Render();
    SaveScreenshot("home_title_night.png");
    const auto print = [this](const char* name) {
        return engine.GetScene()
            .Root()
            .Find(std::string("Home/Header/") + name)
            ->GetComponent<platform::ui::Label>()
            ->color;
    };
    for (const char* name : {"Version", "RightsNotice"}) {
        const platform::Color c = print(name);
        // A weighted sum for perceived brightness, from 0 for black to 1 for white. Above 0.8
        // means nearly white, whatever the exact tint.
        EXPECT_GT(0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b, 0.8f) << name;
    }
    home->HideEnter({}, true);
    // The colour has to follow the hour on the next show, without a new InitHome.
    SetLocalTime(10, 0);
    ShowMenu();
    EXPECT_TRUE(print("Version") == core::UIStyle::Ink());
}

// The fit of the texts is judged from the two pictures; what the code asserts is that the language
// exists and the menu appears.
TEST_F(HomeTest, LongerLanguagesFitTheirControls) {
    const core::LanguageData* french = Util::GetLanguageData(2);
    ASSERT_NE(french, nullptr);
    // The language is set before InitHome, whose ResetLocalize call then fills in the texts.
    Util::SetDefaultLanguageData(*french);
    Util::LoadTFLocalizeData(*french);
    InitHome();
    home->Show({}, true);
    Run(1.5f);
    Render();
    SaveScreenshot("home_title_french.png");
    home->HideEnter({}, true);
    AddPlayer(1, PartnerId(1));
    ShowMenu();
    WaitForPartner();
    Render();
    SaveScreenshot("home_menu_french.png");
    const core::LanguageData* english = Util::GetLanguageData(1);
    // The language is set through static functions of Util and would otherwise stay French for
    // whatever runs next.
    Util::SetDefaultLanguageData(*english);
}

// Home's title and menu in the scripts that need shaping, fallbacks or their own line breaking.
TEST_F(HomeTest, ScreenshotsInOtherScripts) {
    // A second player brings the player selector into the menu pictures.
    AddPlayer(1, PartnerId(1));
    InitHome();
    for (const auto& [id, code] : ScriptShots) {
        UseLanguage(id);
        // Home already exists when the language changes, so its texts have to be set again in each
        // round.
        home->ResetLocalize();
        home->Show({}, true);
        Run(1.0f);
        Render();
        SaveScreenshot((std::string("home_title_") + code + ".png").c_str());
        home->HideEnter({}, true);
        ShowMenu();
        Run(1.0f);
        Render();
        SaveScreenshot((std::string("home_menu_") + code + ".png").c_str());
        // Both the title and the menu are put away, so the next round starts from a hidden screen.
        home->Hide({}, true);
        Run(0.2f);
    }
    UseLanguage(1);
}

TEST_F(HomeTest, PartnerWalksInBeforeNineAndSleepsFromNineUntilFifteenTapsOnItsBubble) {
    InitHome();
    // The hour is set before ShowMenu because showing the menu is what decides between a sleeping
    // and an awake partner. One minute before nine must still be awake.
    SetLocalTime(20, 59);
    ShowMenu();
    ASSERT_NE(home->MyCritter(), nullptr);
    EXPECT_FALSE(home->MyCritter()->IsSleeping());
    EXPECT_TRUE(home->MyCritter()->IsAlive());
    WaitForPartner();
    Render();
    SaveScreenshot("home_menu_awake.png");

    home->HideUI({}, true);
    SetLocalTime(21, 0);
    ShowMenu();
    game::Critter& partner = *home->MyCritter();
    ASSERT_TRUE(partner.IsSleeping());
    // A sleeping partner does not walk in: it is at its resting place without a call to
    // WaitForPartner.
    EXPECT_NEAR(partner.AnchoredPosition().x, 0.0f, 0.01f);
    EXPECT_NEAR(partner.AnchoredPosition().y, 0.0f, 0.01f);
    Render();
    SaveScreenshot("home_menu_asleep.png");

    // Taps on the snore bubble: the partner wakes on the fifteenth.
    for (int tap = 1; tap <= game::GameBalance::WakeUpClickNum; ++tap) {
        // Checked before each tap, so waking too early fails with the number of that tap; the
        // check after the loop catches waking too late.
        ASSERT_TRUE(partner.IsSleeping()) << tap;
        partner.snotBubble->main->GetNode().GetComponent<platform::ui::Button>()->Press();
        // The bubble grows back before the next tap counts.
        Run(4.5f);
    }
    EXPECT_FALSE(partner.IsSleeping());

    home->HideUI({}, true);
    // The other end of the night: still asleep at 4:59 and awake at 5:00.
    SetLocalTime(4, 59);
    ShowMenu();
    EXPECT_TRUE(home->MyCritter()->IsSleeping());
    home->HideUI({}, true);
    SetLocalTime(5, 0);
    ShowMenu();
    EXPECT_FALSE(home->MyCritter()->IsSleeping());
}

TEST_F(HomeTest, OtherPlayersShowAsIconsAndSwitchAfterConfirming) {
    InitHome();
    ShowMenu();
    // The current player is not counted, so a single player leaves the selector hidden.
    EXPECT_EQ(home->OtherPlayerCount(), 0);
    EXPECT_FALSE(home->PlayerSelector()->ActiveSelf());

    home->HideUI({}, true);
    AddPlayer(1, PartnerId(1));
    AddPlayer(2, PartnerId(2));
    ShowMenu();
    ASSERT_EQ(home->OtherPlayerCount(), 2);
    EXPECT_TRUE(home->PlayerSelector()->ActiveSelf());
    // The icons follow the slots and leave out the current one: item 0 is slot 1 and item 1 is
    // slot 2.
    EXPECT_EQ(home->PlayerItems()[0]->playerData().index, 1);
    EXPECT_EQ(home->PlayerItems()[1]->playerData().index, 2);
    WaitForPartner();
    Render();
    SaveScreenshot("home_menu_three_players.png");

    Tap(Centre(home->PlayerItems()[1]->GetNode()));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].buttonMode, core::MessageDialog::ButtonModeOkCancel);
    // Gives the dialog time to open before it is answered.
    Run(0.5f);
    host.dialog->OkAction();
    Run(0.6f);
    ASSERT_TRUE(host.switchedTo);
    EXPECT_EQ(host.switchedTo->index, 2);
    // The switch comes first and the return to home later. At 0.6 s the player is set but
    // BackToHome has not been called; by 1.2 s it has.
    EXPECT_FALSE(host.Called("BackToHome"));
    Run(0.6f);
    EXPECT_TRUE(host.Called("BackToHome"));
}

// The menu's pictures are read on workers while the title waits or a transition covers the
// screen: the menu finds its partner and the other players' icons in memory.
TEST_F(HomeTest, MenuPicturesAreReadAheadOfTheMenu) {
    InitHome();
    AddPlayer(1, PartnerId(1));
    AddPlayer(2, PartnerId(2));
    // Picture keys are built from the roster number, not from the critter id kept in the player's
    // record.
    const auto roster = [this](int slot) { return host.catalogue.GetRosterNumber(host.slots[size_t(slot)].critterId); };
    // Both pictures of the partner are expected, awake and asleep, although at ten in the morning
    // the menu needs just the first.
    const std::vector<std::string> keys{Util::CritterKey(roster(0)), Util::CritterSleepKey(roster(0)),
                                        Util::PlayerIconKey(roster(1)), Util::PlayerIconKey(roster(2))};
    auto& cache = platform::render::SpriteCache::Shared();
    // InitHome alone must not have loaded any of them, or the counts below would prove nothing
    // about PrepareUI.
    for (const std::string& key : keys) ASSERT_EQ(cache.UseCount(key), 0) << key;
    home->PrepareUI();
    // Waits for the workers, and the frame after it comes before the counts are read, so the check
    // does not depend on how fast the files load.
    platform::ThreadPool::Shared().WaitIdle();
    Run(1.0f / 60);
    for (const std::string& key : keys) EXPECT_EQ(cache.UseCount(key), 1) << key << " is read ahead";
    ShowMenu();
    // At least 1 and not exactly 1, because the menu may hold a use of its own beside the one from
    // reading ahead.
    for (const std::string& key : keys) EXPECT_GE(cache.UseCount(key), 1) << key << " is shown";
    ASSERT_EQ(home->OtherPlayerCount(), 2);
}

TEST_F(HomeTest, StartDuringTheBreakShowsTheTimeLeftAndRaisesTheButton) {
    InitHome();
    ShowMenu();
    // The last session ended 3 h 5 min ago: 55 minutes of the 4-hour break remain.
    host.interval = 55 * 60;
    Tap(Centre(*home->ButtonFace(Home::ButtonGameStart)));
    Run(0.2f);
    EXPECT_FALSE(host.Called("GameStart"));
    ASSERT_EQ(host.messages.size(), 1u);
    // The text carries the rest as hours and minutes: 55 * 60 seconds read "0:55".
    EXPECT_NE(host.messages[0].str.find("0:55"), std::string::npos) << host.messages[0].str;
    EXPECT_EQ(host.messages[0].thumbMode, core::MessageDialog::ThumbModeBrushing);
    // A refused start raises the button at once, while the notice is still open.
    EXPECT_EQ(home->pointerStatus, Home::PointerState::UP);
    Run(0.5f);
    Render();
    SaveScreenshot("home_menu_break_notice.png");
    host.dialog->OkAction();
    Run(0.5f);

    host.interval = 0;
    Tap(Centre(*home->ButtonFace(Home::ButtonGameStart)));
    // After the tap the button counts as clicked, but the session starts a moment later: not yet
    // in the first frame, and within a further 0.15 s.
    EXPECT_EQ(home->pointerStatus, Home::PointerState::CLICK);
    EXPECT_FALSE(host.Called("GameStart"));
    Run(0.15f);
    EXPECT_TRUE(host.Called("GameStart"));
}

TEST_F(HomeTest, AlbumWithNothingCaughtExplainsAndOpensOnceSomethingIs) {
    InitHome();
    ShowMenu();
    Tap(Centre(*home->ButtonFace(Home::ButtonCollectionCritters)));
    Run(0.2f);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].thumbMode, core::MessageDialog::ThumbModeSnag);
    // Unlike the break notice, this one keeps the button down until it is answered, and the button
    // rises after OK.
    EXPECT_EQ(home->pointerStatus, Home::PointerState::CLICK);
    Run(0.5f);
    host.dialog->OkAction();
    Run(0.5f);
    EXPECT_EQ(home->pointerStatus, Home::PointerState::UP);
    EXPECT_FALSE(host.Called("ShowCollectionCritters"));

    // A single caught creature is enough to open the album.
    Current().critterNumList[1] = 1;
    Tap(Centre(*home->ButtonFace(Home::ButtonCollectionCritters)));
    Run(0.2f);
    EXPECT_TRUE(host.Called("ShowCollectionCritters"));

    // The fake opened no album, so the test shows the home controls and enables input itself, as a
    // return from the album would.
    home->ShowUI({});
    host.SetEnabled(true);
    Run(1.0f);
    Tap(Centre(*home->ButtonFace(Home::ButtonCollectionCostumes)));
    Run(0.2f);
    EXPECT_TRUE(host.Called("ShowCollectionCostumes"));
}

TEST_F(HomeTest, SettingsOpenOnlyAfterTheButtonIsHeldForOnePointThreeSeconds) {
    InitHome();
    ShowMenu();
    home->ShowSettingsBar();
    // Just short of the 1.3 s, so letting go must cancel the press and take the bar away.
    Run(1.2f);
    home->HideSettingsBar();
    Run(0.5f);
    EXPECT_FALSE(host.Called("ShowSettings"));
    EXPECT_FALSE(home->IsSettingsPressing());
    EXPECT_FALSE(home->SettingsBar()->ActiveSelf());

    WaitForPartner();
    home->ShowSettingsBar();
    Run(0.7f);
    EXPECT_TRUE(home->IsSettingsPressing());
    // 0.1 s of fade, then half of the 1.2 s fill.
    EXPECT_GT(home->SettingsGauge()->GetNode().Rect().localScale.y, 0.2f);
    EXPECT_LT(home->SettingsGauge()->GetNode().Rect().localScale.y, 0.95f);
    Render();
    SaveScreenshot("home_menu_settings_gauge.png");
    // Together with the 0.7 s above this makes 1.32 s, just past the 1.3 s needed.
    Run(0.62f);
    EXPECT_TRUE(home->isSettingsGaugeFilled);
    EXPECT_EQ(home->SettingsGauge()->color, platform::Color::FromRgba255(250, 60, 60));
    // A release once the gauge is full changes nothing.
    home->HideSettingsBar();
    EXPECT_TRUE(home->IsSettingsPressing());
    // The settings open shortly after the gauge is full, and the flag is cleared for the next
    // press.
    Run(0.3f);
    EXPECT_TRUE(host.Called("ShowSettings"));
    EXPECT_FALSE(home->isSettingsGaugeFilled);
}

TEST_F(HomeTest, HoldingTheSettingsButtonWithTheFingerOpensTheSettings) {
    InitHome();
    ShowMenu();
    const platform::Vec2 at = Centre(*engine.GetScene().Root().Find("Home/Footer/Settings"));
    // The same flip as in Tap, which cannot be used here because it releases in the frame of the
    // press.
    const platform::Vec2 screen{at.x, 1280.0f - at.y};
    events->PointerDown(screen);
    Run(0.6f);
    events->PointerUp(screen);
    Run(0.5f);
    EXPECT_FALSE(host.Called("ShowSettings"));
    EXPECT_FALSE(home->IsSettingsPressing());

    events->PointerDown(screen);
    // The release comes 0.05 s after the gauge is full, too late to cancel. The 0.6 s above was
    // well before it.
    Run(1.35f);
    events->PointerUp(screen);
    Run(0.3f);
    EXPECT_TRUE(host.Called("ShowSettings"));
}

TEST_F(HomeTest, SettingsPressIgnoresOtherTaps) {
    InitHome();
    // Without a break, nothing but the held settings button can be what stops the start.
    host.interval = 0;
    ShowMenu();
    home->ShowSettingsBar();
    home->OnButtonDown(Home::ButtonGameStart);
    home->OnButtonClick(Home::ButtonGameStart);
    // Longer than the delay before a session starts, so a start that was merely late would be seen
    // too.
    Run(0.3f);
    EXPECT_FALSE(host.Called("GameStart"));
    home->HideSettingsBar(true);
}

TEST_F(HomeTest, ShelfHiddenWithoutMedalsAndOpensItsSecondPageWhenTheCollectionIsComplete) {
    InitHome();
    ShowMenu();
    EXPECT_FALSE(home->TitleBox()->ActiveSelf());

    home->HideUI({}, true);
    Current().titleList[1] = true;
    // The icons do not follow titleList by themselves; they are rebuilt from the record before the
    // next show.
    home->ResetTitleIcons(Current());
    ShowMenu();
    EXPECT_TRUE(home->TitleBox()->ActiveSelf());
    // The arrow is judged by its scale: one medal leaves no second page to turn to, so it stays
    // small.
    EXPECT_FALSE(home->RightTitleButton()->GetNode().Rect().localScale.x > 0.5f);
    EXPECT_EQ(home->titlePageIndex, 0);

    home->HideUI({}, true);
    // Ids start at 1, so entry 0 is left alone and the collection still counts as complete.
    for (int id = 1; id <= 155; ++id) Current().critterNumList[size_t(id)] = 1;
    Current().titleList[5] = true;
    home->ResetTitleIcons(Current());
    ShowMenu();
    WaitForPartner();
    // The new collection's message is not yet shown, so the shelf turns to its second page.
    EXPECT_EQ(home->titlePageIndex, 1);
    EXPECT_TRUE(home->LeftTitleButton()->IsInteractable());
    Render();
    SaveScreenshot("home_menu_shelf_page2.png");

    // Turning back by hand has to work as well, and then the other arrow becomes usable.
    home->LeftTitleButton()->GetButton()->Press();
    Run(1.0f);
    EXPECT_EQ(home->titlePageIndex, 0);
    EXPECT_TRUE(home->RightTitleButton()->IsInteractable());

    home->TitleClicked(*home->TitleIconList()[0][0]);
    Run(0.4f);
    platform::scene::Node* balloon = engine.GetScene().Root().Find("Home/TitleBox/TitleBalloon");
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(balloon->ActiveSelf());
    Render();
    SaveScreenshot("home_menu_medal_balloon.png");
    // The balloon closes by itself: open 0.4 s after the click and gone by 1.9 s.
    Run(1.5f);
    EXPECT_FALSE(balloon->ActiveSelf());
}

TEST_F(HomeTest, TheNthPartnerTapWithinOneVisitGrantsTheTapCostume) {
    // The catalogue is replaced before InitHome hands the host to Home. Three taps are needed now.
    host.catalogue = ShippedCatalogue(3);
    InitHome();
    ShowMenu();
    WaitForPartner();
    // This reference is used again after the menu is hidden and shown, so the test relies on Home
    // keeping the same Critter object.
    game::Critter& partner = *home->MyCritter();
    for (int tap = 1; tap <= 2; ++tap) {
        partner.main->GetComponent<platform::ui::Button>()->Press();
        Run(1.0f);
    }
    EXPECT_FALSE(host.Called("AwardCostume20"));
    // Leaving home and coming back starts the count again.
    home->HideUI({}, true);
    ShowMenu();
    WaitForPartner();
    // If the count went on from the first visit, the first of these taps would be the third and
    // grant the costume.
    for (int tap = 1; tap <= 2; ++tap) {
        partner.main->GetComponent<platform::ui::Button>()->Press();
        Run(1.0f);
    }
    EXPECT_FALSE(host.Called("AwardCostume20"));
    partner.main->GetComponent<platform::ui::Button>()->Press();
    Run(1.0f);
    EXPECT_TRUE(host.Called("AwardCostume20"));
}

TEST_F(HomeTest, NewBadgesFollowTheNewMarks) {
    InitHome();
    // Set before the menu is shown, so the badge has to be right without a separate update.
    host.newCritters = 1;
    ShowMenu();
    EXPECT_TRUE(home->CollectionCrittersNew()->ActiveSelf());
    EXPECT_FALSE(home->CollectionCostumesNew()->ActiveSelf());
    host.newCritters = 0;
    host.newCostumes = 2;
    // The counts changed while the menu was open; this call reads them again from the host without
    // a new show.
    home->UpdateButtonsNew();
    EXPECT_FALSE(home->CollectionCrittersNew()->ActiveSelf());
    EXPECT_TRUE(home->CollectionCostumesNew()->ActiveSelf());
}

TEST_F(HomeTest, ResumingWithAButtonHeldRaisesIt) {
    InitHome();
    ShowMenu();
    // Just the press, with no release: y goes from 20 when raised to 0 when held.
    home->OnButtonDown(Home::ButtonCollectionCostumes);
    Run(0.2f);
    EXPECT_NEAR(home->ButtonFace(Home::ButtonCollectionCostumes)->Rect().anchoredPosition.y, 0.0f, 0.01f);
    // The finger may be lifted while the app is paused and no release arrives, so resuming itself
    // must raise the button.
    engine.SendApplicationPause(true);
    engine.SendApplicationPause(false);
    Run(0.3f);
    EXPECT_EQ(home->pointerStatus, Home::PointerState::UP);
    EXPECT_NEAR(home->ButtonFace(Home::ButtonCollectionCostumes)->Rect().anchoredPosition.y, 20.0f, 0.01f);
}

TEST_F(HomeTest, StartingASessionWalksThePartnerOffBeforeTheFooterGoes) {
    InitHome();
    ShowMenu();
    WaitForPartner();
    game::Critter& partner = *home->MyCritter();
    EXPECT_NEAR(partner.AnchoredPosition().y, 0.0f, 0.01f);
    bool hidden = false;
    // The last argument marks the start of a session, where the partner leaves first and the
    // footer follows.
    home->HideUI([&hidden] { hidden = true; }, false, true);
    Run(0.2f);
    // After 0.2 s the partner is already more than 100 units to the right while the footer is
    // still in place.
    EXPECT_GT(partner.AnchoredPosition().x, 100.0f);
    EXPECT_TRUE(home->Footer()->ActiveSelf());
    Run(1.0f);
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(home->Footer()->ActiveSelf());
    // By the time the callback has come, the partner is gone as well and does not stay behind the
    // session.
    EXPECT_FALSE(partner.IsAlive());
}

TEST_F(HomeTest, HideFadesTheWholeScreenAndShowComesBackToTheMenu) {
    InitHome();
    ShowMenu();
    bool hidden = false;
    // Unlike HideUI, which clears the menu, Hide makes home as a whole inactive, and ShowMenu must
    // undo that, footer included.
    home->Hide([&hidden] { hidden = true; });
    Run(0.6f);
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(home->IsHomeActive());
    ShowMenu();
    EXPECT_TRUE(home->IsHomeActive());
    EXPECT_TRUE(home->Footer()->ActiveSelf());
}

}  // namespace
}  // namespace shell
