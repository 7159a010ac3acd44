/*
 * Checks the consent screen on its first run and from the menu, and how its answer reaches the
 * record and the analytics switch. Tests put the stored answer into the fake host's record before
 * Open, because Show is what turns it into highlighted buttons. A tap reaches the host as a bare
 * notification, and the choice itself is then read from the screen with IsAgree or written to a
 * record through Consent.
 */
#include "players/InformationSetting.h"

#include "EntryFixture.h"
#include "core/services/AnalyticsEventManager.h"
#include "core/ui/UITextarea.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace players {
namespace {

// Both buttons end in the same call without an argument, so answers counts the taps and IsAgree
// tells which button it was. The record is a plain member that a test fills in before it opens the
// screen.
struct FakeConsentHost : InformationSettingHost {
    core::GlobalData global;
    int answers = 0;
    const core::GlobalData& Global() override { return global; }
    void HideInformationSetting() override { ++answers; }
};

class InformationSettingTest : public EntryFixture {
protected:
    void SetUp() override {
        EntryFixture::SetUp();
        screen = &InformationSetting::Create(engine.GetScene().Root());
        screen->Init(host);
        screen->ResetLocalize();
    }
    void Open(bool firstRun) {
        bool shown = false;
        screen->Show([&] { shown = true; }, firstRun);
        Run(2.0f);
        ASSERT_TRUE(shown);
    }
    // The button's own node must carry an Image, since the component is used without a check.
    static platform::Color ColorOf(core::UIButton& button) { return button.GetComponent<platform::ui::Image>()->color; }
    static platform::Color LabelColorOf(core::UIButton& button) { return button.Label()->color; }

    FakeConsentHost host;
    InformationSetting* screen = nullptr;
};

// Both colours are worked out during static initialisation, before any fixture has made an engine,
// so ButtonColor has to work without one.
const platform::Color Sub = core::UIStyle::ButtonColor(core::UIStyle::ColorIndexSub);
const platform::Color Normal = core::UIStyle::ButtonColor(core::UIStyle::ColorIndexNormal);

TEST_F(InformationSettingTest, FirstRunShowsNoChoiceAndEitherAnswerGoesToTheApp) {
    host.global.useInformation = true;  // not yet asked: it does not show
    Open(true);
    EXPECT_EQ(ColorOf(screen->AgreeButton()), Normal);
    EXPECT_EQ(ColorOf(screen->DisagreeButton()), Normal);
    EXPECT_FALSE(screen->IsAgree());
    // The canvas is 1280 units high, and the text area takes all of it except the fixed margin.
    EXPECT_EQ(screen->Textarea().GetNode().Rect().sizeDelta.y, 1280.0f - InformationSetting::TextareaMargin);
    Shot("consent_first.png");
    Tap(screen->DisagreeButton());
    EXPECT_EQ(host.answers, 1);
    EXPECT_FALSE(screen->IsAgree());
    // The fake host does not hide the screen, so the other button can be tapped on the same
    // opening and the later answer replaces the earlier one.
    Tap(screen->AgreeButton());
    EXPECT_EQ(host.answers, 2);
    EXPECT_TRUE(screen->IsAgree());
}

TEST_F(InformationSettingTest, FromTheMenuTheStoredAnswerIsHighlightedAndKept) {
    struct Case {
        bool stored;
    } cases[] = {{true}, {false}};
    for (const Case& c : cases) {
        host.global.useInformation = c.stored;
        // Marks the question as asked; without it a stored yes does not count as an answer.
        host.global.isDoneInformationSetting = true;
        Open(false);
        core::UIButton& chosen = c.stored ? screen->AgreeButton() : screen->DisagreeButton();
        core::UIButton& other = c.stored ? screen->DisagreeButton() : screen->AgreeButton();
        EXPECT_EQ(ColorOf(chosen), Sub) << c.stored;
        EXPECT_EQ(LabelColorOf(chosen), core::UIStyle::ButtonColor(core::UIStyle::ColorIndexDarkGray)) << c.stored;
        EXPECT_EQ(ColorOf(other), Normal) << c.stored;
        EXPECT_EQ(LabelColorOf(other), core::UIStyle::ButtonColor(core::UIStyle::ColorIndexWhite)) << c.stored;
        // Back answers with what the screen opened with.
        EXPECT_EQ(screen->IsAgree(), c.stored);
        if (c.stored) Shot("consent_menu_agreed_en.png");
        // Hidden before the next case, so that its Show starts from the new stored answer.
        screen->Hide({}, true);
    }
}

TEST_F(InformationSettingTest, TheAnswerTurnsCollectionOnOnlyForYes) {
    // A fresh record holds no answer, and applying it leaves collection off.
    core::GlobalData global;
    UsageConsent::ApplyCollection(global);
    EXPECT_FALSE(core::AnalyticsEventManager::IsCollectionEnabled());
    // A yes that was never asked for (a damaged or hand-made record) is not a yes.
    global.useInformation = true;
    UsageConsent::ApplyCollection(global);
    EXPECT_FALSE(core::AnalyticsEventManager::IsCollectionEnabled());
    Open(true);
    Tap(screen->AgreeButton());
    // Answer writes the screen's choice into the record passed in, marks the question as asked and
    // switches collection at once, with no separate ApplyCollection. The record here is the local
    // one, not the host's.
    screen->Consent().Answer(global);
    EXPECT_TRUE(global.isDoneInformationSetting);
    EXPECT_TRUE(core::AnalyticsEventManager::IsCollectionEnabled());
    Tap(screen->DisagreeButton());
    screen->Consent().Answer(global);
    EXPECT_FALSE(global.useInformation);
    EXPECT_FALSE(core::AnalyticsEventManager::IsCollectionEnabled());
}

TEST_F(InformationSettingTest, OtherLanguagesFitTheirControls) {
    for (const auto& [id, code] : AllLanguages) {
        UseLanguage(id);
        screen->ResetLocalize();
        // On the first pass nothing has been shown yet, so Hide must also cope with a hidden
        // screen.
        screen->Hide({}, true);
        Open(true);
        Shot(std::string("consent_first_") + code + ".png");
    }
}

}  // namespace
}  // namespace players
