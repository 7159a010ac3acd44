/*
 * Checks what the player sees and hears after a session: the rules that choose pictures and
 * sounds, then the success screen, the applause effects and the advice panel. The rule tests are
 * plain function calls. The screen tests share a fixture that loads the catalogue and puts an
 * event system on the scene root, so taps travel the same way as real input. They follow one
 * pattern: Reset or Show puts a screen in its starting state, Run advances the animation, and the
 * sizes, scales and sound counts are compared before and after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/data/Catalogue.h"
#include "core/data/ResultRules.h"
#include "core/ui/ApplauseEffects.h"
#include "core/ui/UIButton.h"
#include "core/ui/UtilScreen.h"
#include "game/Critter.h"
#include "platform/base/Random.h"
#include "platform/render/SpriteCache.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ParticleEmitter.h"
#include "shell/Advice.h"
#include "shell/ResultSuccess.h"
#include "tests/core/ScreenFixture.h"

namespace shell {
namespace {

// Builds an ownership list indexed by title id: {1, 3} gives ten flags with only entries 1 and 3
// set. Ids must stay within 0 to 9, as the index is not checked.
std::vector<bool> Titles(std::initializer_list<int> owned) {
    std::vector<bool> list(10, false);
    for (int id : owned) list[size_t(id)] = true;
    return list;
}

TEST(ResultRules, FailedPictureByTheHighestTitleFromTwo) {
    struct Case {
        std::initializer_list<int> owned;
        const char* thumb;
    };
    // The highest owned id decides, whatever the order it is listed in, and the expected pictures
    // repeat every four ids: 5 gives picture 1 again, 6 gives 2, and 8 gives 4. So {2, 8} shows
    // picture 4, although title 2 alone would show picture 2.
    for (const Case& c : {Case{{}, "ThumbFailed1"}, Case{{1}, "ThumbFailed1"}, Case{{1, 3}, "ThumbFailed3"},
                          Case{{2}, "ThumbFailed2"}, Case{{4}, "ThumbFailed4"}, Case{{5}, "ThumbFailed1"},
                          Case{{2, 8}, "ThumbFailed4"}, Case{{6, 2}, "ThumbFailed2"}}) {
        EXPECT_EQ(core::ResultRules::FailedThumb(Titles(c.owned)), c.thumb) << c.thumb;
    }
    // An empty list, shorter than the ten flags used above, must fall back to the first picture.
    EXPECT_EQ(core::ResultRules::FailedThumb({}), "ThumbFailed1");
}

TEST(ResultRules, ApplauseByRarityAndFanfareBySet) {
    // Rarities 1 to 3 have a sound of their own; values outside that range, here 0, 4 and -1, fall
    // back to the first one.
    for (auto [rarity, sound] : std::vector<std::pair<int, const char*>>{{0, "Se_Sys_Applause01"},
                                                                         {1, "Se_Sys_Applause01"},
                                                                         {2, "Se_Sys_Applause02"},
                                                                         {3, "Se_Sys_Applause03"},
                                                                         {4, "Se_Sys_Applause01"},
                                                                         {-1, "Se_Sys_Applause01"}})
        EXPECT_EQ(core::ResultRules::ApplauseSound(rarity), sound) << rarity;
    EXPECT_EQ(core::ResultRules::FanfareJingle("Jingle_Fanfare01", 1), "Jingle_Fanfare01");
    // Set 2 appends "_v2" to the jingle's name, while sets 1 and 0 leave it as given.
    EXPECT_EQ(core::ResultRules::FanfareJingle("Jingle_Fanfare02", 2), "Jingle_Fanfare02_v2");
    EXPECT_EQ(core::ResultRules::FanfareJingle("Jingle_Fanfare01", 0), "Jingle_Fanfare01");
}

class ResultScreensTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        auto loaded = core::Catalogue::Load();
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        catalogue.emplace(std::move(loaded).value());
        auto& root = engine.GetScene().Root();
        root.AddComponent<platform::ui::CanvasGroup>();
        events = &root.AddComponent<platform::ui::EventSystem>();
        platform::ui::EventSystem::InstallInputHook(engine);
        // The tests below count how often each of these four sounds was started.
        AddSounds({"Se_Ui_Notice", "Se_Result_CritName", "Se_Sys_Applause04", "Se_Sys_Cracker"});
    }
    // World y grows upwards and pointer y downwards on the 1280 high screen, so a node at y = 200
    // is pressed at 1080. Press and release land on the node's pivot, and one frame then runs.
    void Tap(const platform::scene::Node& node) {
        const platform::Vec2 at = node.Rect().WorldPosition();
        events->PointerDown({at.x, 1280.0f - at.y});
        events->PointerUp({at.x, 1280.0f - at.y});
        Run(1.0f / 60.0f);
    }
    // Picks the nth catalogue row that belongs to a player, wrapping round past the last. The
    // reference points into the catalogue's own table, so it is good only while the fixture's
    // catalogue lives.
    const core::CritterData& Partner(size_t n) const {
        std::vector<const core::CritterData*> partners;
        for (const core::CritterData& row : catalogue->GetTables().critterDataList)
            if (row.player > 0) partners.push_back(&row);
        return *partners.at(n % partners.size());
    }

    // Optional because loading can fail; SetUp fills it only after the load has succeeded.
    std::optional<core::Catalogue> catalogue;
    platform::ui::EventSystem* events = nullptr;
    int oks = 0;
};

TEST_F(ResultScreensTest, CaughtCreaturePopsInWithItsNameAndOkGoesOn) {
    ResultSuccess& result = ResultSuccess::Create(engine.GetScene().Root());
    result.host.hideResultSuccess = [this] { ++oks; };
    // The row is taken by its position in the table, not by its id.
    const core::CritterData& boss = catalogue->GetTables().critterDataList.at(6);
    auto sprites = game::Critter::LoadSprites(boss.rosterNumber);
    ASSERT_TRUE(sprites.ok()) << sprites.error();
    result.Reset(boss, *sprites);

    ASSERT_NE(result.ShownCritter(), nullptr);
    game::Critter* shown = result.ShownCritter();
    EXPECT_TRUE(shown->IsAlive());
    EXPECT_EQ(shown->GetCritterData()->id, boss.id);
    // Reset leaves the whole screen folded up: content at scale 0, dialog at its closed height,
    // name box without width and name transparent. The texts are already set at this point, so
    // Show only has to animate.
    EXPECT_FLOAT_EQ(result.Content().Rect().localScale.x, 0.0f);
    EXPECT_FLOAT_EQ(result.Dialog().Rect().sizeDelta.y, collection::AwardPanel::ClosedHeight);
    EXPECT_FLOAT_EQ(result.Name().box->Rect().sizeDelta.x, 0.0f);
    EXPECT_FLOAT_EQ(result.Name().label->GetColor().a, 0.0f);
    EXPECT_NE(result.Name().label->GetText().find(Util::GetCritterName(boss)), std::string::npos);
    EXPECT_EQ(result.Label().GetText(), Util::GetLocalizeText("Play", "Get_Critter_Success"));

    int shownCalls = 0;
    result.Show([&] { ++shownCalls; });
    Run(1.2f);
    EXPECT_EQ(shownCalls, 1);
    EXPECT_NEAR(result.Content().Rect().localScale.x, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(result.Dialog().Rect().sizeDelta.y, collection::AwardPanel::OpenHeight);
    EXPECT_FLOAT_EQ(result.Name().box->Rect().sizeDelta.x, collection::AwardPanel::NameBoxWidth);
    EXPECT_FLOAT_EQ(result.Name().label->GetColor().a, 1.0f);
    EXPECT_EQ(sounds.StartCount("Se_Result_CritName"), 1u);
    Render();
    SaveScreenshot("result_success.png");

    // The tap only tells the host; the screen does not have to close itself, which is why the test
    // calls Hide next.
    Tap(result.OkButton().GetNode());
    EXPECT_EQ(oks, 1);
    bool hidden = false;
    result.Hide([&] { hidden = true; });
    Run(0.5f);
    EXPECT_TRUE(hidden);
    // Hiding ends the critter's life but keeps the object, so the pointer stays usable and the
    // next Reset revives it with other data.
    EXPECT_FALSE(shown->IsAlive());

    // The one actor serves the next result.
    const core::CritterData& next = catalogue->GetTables().critterDataList.at(20);
    auto nextSprites = game::Critter::LoadSprites(next.rosterNumber);
    ASSERT_TRUE(nextSprites.ok());
    result.Reset(next, *nextSprites);
    EXPECT_EQ(result.ShownCritter(), shown);
    EXPECT_EQ(shown->GetCritterData()->id, next.id);
}

TEST_F(ResultScreensTest, ApplauseRainsConfettiAndCrackersShootFromTheCorners) {
    ResultSuccess& result = ResultSuccess::Create(engine.GetScene().Root());
    const core::CritterData& boss = catalogue->GetTables().critterDataList.at(6);
    auto sprites = game::Critter::LoadSprites(boss.rosterNumber);
    ASSERT_TRUE(sprites.ok());
    result.Reset(boss, *sprites);
    result.Show({});
    core::ApplauseEffects applause(engine.GetScene().Root());

    applause.Play(false);
    // Without crackers their emitters are not even created, so the accessor returns null until a
    // Play(true).
    EXPECT_EQ(applause.partyCrackerEffectL(), nullptr);
    EXPECT_EQ(sounds.StartCount("Se_Sys_Applause04"), 1u);
    EXPECT_EQ(sounds.StartCount("Se_Sys_Cracker"), 0u);
    // Long enough for the confetti to run out, after which its node has switched itself off. The
    // second Play must switch it on again.
    Run(3.5f);
    EXPECT_FALSE(applause.applauseEffect()->IsAlive());
    EXPECT_FALSE(applause.applauseEffect()->GetNode().ActiveSelf());

    applause.Play(true);
    // The counts add up over both calls: applause played each time, the cracker only in the
    // second.
    EXPECT_EQ(sounds.StartCount("Se_Sys_Applause04"), 2u);
    EXPECT_EQ(sounds.StartCount("Se_Sys_Cracker"), 1u);
    Run(0.45f);
    for (platform::ui::ParticleEmitter* fx :
         {applause.applauseEffect(), applause.partyCrackerEffectL(), applause.partyCrackerEffectR()}) {
        ASSERT_NE(fx, nullptr);
        EXPECT_TRUE(fx->GetNode().ActiveSelf());
        EXPECT_GT(fx->ParticleCount(), 20u);
    }
    Render();
    SaveScreenshot("result_success_applause.png");
    // Even a paused session does not hold the celebration.
    platform::scene::Time::timeScale = 0.0f;
    Run(3.5f);
    EXPECT_FALSE(applause.partyCrackerEffectL()->IsAlive());
}

TEST_F(ResultScreensTest, AdviceFitsItsMessageAndPopsItsSparkles) {
    Advice& advice = Advice::Create(engine.GetScene().Root());
    int roster = Partner(0).rosterNumber;
    // The roster number is captured by reference, so assigning the local variable later changes
    // the partner the panel sees at its next Show.
    advice.host = {.hideAdvice = [this] { ++oks; }, .partnerRosterNumber = [&] { return roster; }};
    advice.Reset();
    ASSERT_TRUE(advice.CritterImage().GetNode().ActiveSelf());
    const std::string first = "Critters/CritterAdvice" + std::to_string(roster) + ".png";
    EXPECT_GT(platform::render::SpriteCache::Shared().UseCount(first), 0);

    // Fixes the next cosmetic random draws before Show, so the picture does not vary from run to
    // run on their account.
    platform::Random::Cosmetic().Script({0.0, 0.0, 1.0, 1.0});
    int shown = 0;
    advice.Show("Advice_01-123", [&] { ++shown; });
    EXPECT_EQ(advice.MessageLabel().GetText(), Util::GetLocalizeText("Advice", "Advice_01-123"));
    // The panel is as tall as its text plus the margin, but never lower than MinHeight.
    EXPECT_FLOAT_EQ(advice.Dialog().Rect().sizeDelta.y,
                    std::max(advice.MessageLabel().PreferredHeight() + Advice::Margin, Advice::MinHeight));
    EXPECT_EQ(sounds.StartCount("Se_Ui_Notice"), 1u);
    for (platform::scene::Node* fx : advice.FxList()) EXPECT_FLOAT_EQ(fx->Rect().localScale.x, 0.0f);
    Run(2.3f);
    EXPECT_EQ(shown, 1);
    for (platform::scene::Node* fx : advice.FxList()) EXPECT_NEAR(fx->Rect().localScale.x, 1.0f, 1e-3f);
    Render();
    SaveScreenshot("advice_short.png");

    const float shortHeight = advice.Dialog().Rect().sizeDelta.y;
    // A long tip grows the panel by its text; the partner's new picture replaces the old one.
    roster = Partner(1).rosterNumber;
    // Shown again without a Reset, the panel must fetch the partner's picture anew. The height is
    // read before any frame runs, so Show sets it at once rather than animating it.
    advice.Show("Advice_09-1", {});
    const float height = advice.Dialog().Rect().sizeDelta.y;
    EXPECT_FLOAT_EQ(height, advice.MessageLabel().PreferredHeight() + Advice::Margin);
    EXPECT_GT(height, shortHeight);
    // The first picture's use count is back at 0: swapping the picture must release the old one,
    // or it would stay held in the shared cache.
    EXPECT_EQ(platform::render::SpriteCache::Shared().UseCount(first), 0);
    Run(2.3f);
    Render();
    SaveScreenshot("advice_long.png");

    Tap(advice.OkButton().GetNode());
    EXPECT_EQ(oks, 1);
}

}  // namespace
}  // namespace shell
