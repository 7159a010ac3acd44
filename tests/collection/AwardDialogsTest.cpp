/*
 * Opens the costume, sticker and medal award dialogs in a live scene and checks their texts,
 * layout and opening show. Reset fills a dialog and closes its parts, Show starts the opening and
 * calls back at its end, and Run lets the time pass that the animations need. A tap on OK reaches
 * the test through the dialog's host callback, which only counts it. Screenshots are saved after a
 * Render, once the show has finished.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PhotoFixture.h"
#include "collection/CostumeAcquired.h"
#include "collection/StampAcquired.h"
#include "collection/TitleAcquired.h"
#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UtilScreen.h"
#include "platform/render/SpriteCache.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace collection {
namespace {

float Alpha(const platform::ui::Label& label) { return label.GetColor().a; }
float Width(const platform::scene::Node& node) { return node.Rect().sizeDelta.x; }
float Height(const platform::scene::Node& node) { return node.Rect().sizeDelta.y; }
float Scale(const platform::scene::Node& node) { return node.Rect().localScale.x; }
// Being interactable is not enough, as the button also grows into view; the margin below 1
// forgives the rounding of a finished animation.
bool Shown(const core::UIButton& button) {
    return button.IsInteractable() && button.GetNode().Rect().localScale.x > 0.99f;
}

class AwardDialogsTest : public PhotoFixture {
protected:
    // The id must exist in the catalogue, since the result is dereferenced unchecked.
    const core::CostumeData& Costume(int id) const { return *catalogue->GetCostumeData(id); }
    // Takes the rows to stand in id order from 1; an id outside the table throws.
    const core::TitleData& Title(int id) const { return catalogue->GetTables().titleDataList.at(size_t(id - 1)); }
    // The OK button of the dialog in front, tapped where it stands on screen.
    void TapOk(core::UIButton& ok) { Tap(ok.GetNode().Rect().WorldPosition()); }
    int oks = 0;
};

TEST_F(AwardDialogsTest, CostumeMessageByAwardLabelElseByName) {
    core::CostumeData costume;
    struct Case {
        int nameId, messageId;
        const char* label;
    };
    // A message id other than 0 wins over the costume's own name number: name 3 with message 5
    // gives 05, while name 7 with message 0 gives 07. The number is padded to two digits.
    for (const Case& c : {Case{7, 0, "Get_Costume_07"}, Case{3, 5, "Get_Costume_05"}, Case{12, 3, "Get_Costume_03"},
                          Case{23, 0, "Get_Costume_23"}}) {
        costume.nameId = c.nameId;
        EXPECT_EQ(CostumeAcquired::MessageLabel(costume, c.messageId), c.label) << c.nameId << " " << c.messageId;
    }
}

TEST_F(AwardDialogsTest, CostumeDialogOpensStepByStepAndItsOkGoesToTheHost) {
    CostumeAcquired& dialog = CostumeAcquired::Create(engine.GetScene().Root());
    dialog.host.hideCostumeAcquired = [this] { ++oks; };
    // A copy, so the edits below leave the catalogue's row alone.
    core::CostumeData costume = Costume(3);
    costume.x = -100;
    costume.scale = 80;
    dialog.Reset(costume, core::CostumeData::LabelIdSnagFirst);

    // Placed by the row's signed offset and scale; everything closed for the show.
    const auto& picture = dialog.Costume().GetNode().Rect();
    // Offsets are drawn at 0.3 of the row's value, so -100 stands at -30 and keeps its sign. The
    // row's scale of 80 becomes 2.0.
    EXPECT_FLOAT_EQ(picture.anchoredPosition.x, -30.0f);
    EXPECT_FLOAT_EQ(picture.anchoredPosition.y, costume.y * 0.3f);
    EXPECT_FLOAT_EQ(picture.localScale.x, 2.0f);
    EXPECT_TRUE(dialog.Costume().GetNode().ActiveSelf());
    EXPECT_FLOAT_EQ(Height(dialog.Dialog()), AwardPanel::ClosedHeight);
    EXPECT_FLOAT_EQ(Scale(dialog.Mannequin()), 0.0f);
    EXPECT_FLOAT_EQ(Width(*dialog.Name().box), 0.0f);
    EXPECT_FLOAT_EQ(Alpha(dialog.Label()), 0.0f);
    EXPECT_GT(dialog.Label().GetColor().r + dialog.Label().GetColor().g, 0.0f);  // its colour is kept
    EXPECT_FALSE(Shown(dialog.OkButton()));
    EXPECT_EQ(dialog.Label().GetText(), Util::GetLocalizeText("Play", "Get_Costume_03"));
    EXPECT_NE(dialog.Name().label->GetText().find(Util::GetCostumeName(costume)), std::string::npos);

    int shown = 0;
    dialog.Show([&] { ++shown; });
    // The parts open one after another: at 0.35 seconds the show is still running, and by 1.15
    // seconds it has ended and called back exactly once. The other tests run 1.2 seconds for the
    // same reason.
    Run(0.35f);
    EXPECT_EQ(shown, 0);
    Run(0.8f);
    EXPECT_EQ(shown, 1);
    EXPECT_FLOAT_EQ(Height(dialog.Dialog()), AwardPanel::OpenHeight);
    EXPECT_NEAR(Scale(dialog.Mannequin()), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Width(*dialog.Name().box), AwardPanel::NameBoxWidth);
    EXPECT_FLOAT_EQ(Alpha(dialog.Label()), 1.0f);
    EXPECT_FLOAT_EQ(Alpha(*dialog.Name().label), 1.0f);
    EXPECT_TRUE(Shown(dialog.OkButton()));

    costume.x = 0;
    costume.scale = 40;
    // A second Reset reuses the open dialog and closes it again for another show. Show and Hide
    // also take an empty callback.
    dialog.Reset(costume, core::CostumeData::LabelIdSnagFirst);
    dialog.Show({});
    Run(1.2f);
    Render();
    SaveScreenshot("award_costume.png");

    TapOk(dialog.OkButton());
    EXPECT_EQ(oks, 1);
    // The host callback above only counts, so the test hides the dialog itself. The node must end
    // up inactive, not merely faded out.
    dialog.Hide({});
    Run(0.5f);
    EXPECT_FALSE(dialog.GetNode().ActiveSelf());
}

// The open panel's parts from top to bottom, none over another and all inside the panel:
// the message, the picture, the name plate (when there is one) and the OK button.
// The picture reaches `above` over its holder's origin and `below` under it.
void ExpectStacked(const AwardPanel::Parts& parts, float above, float below, const AwardPanel::NameBox* name) {
    const auto& label = parts.label->GetNode().Rect();
    // Heights grow upward from the panel's centre, so its edges are at plus and minus half of
    // OpenHeight. The message is placed by its top edge and takes its full height downward; the
    // button and the name plate are placed by their centres, hence the halves.
    const float labelTop = label.anchoredPosition.y;
    const float labelBottom = labelTop - label.sizeDelta.y;
    const auto& holder = parts.picture->Rect();
    // `above` and `below` are in the holder's own units, so its scale has to be applied before
    // they compare with the panel's other parts.
    const float pictureTop = holder.anchoredPosition.y + above * holder.localScale.y;
    const float pictureBottom = holder.anchoredPosition.y - below * holder.localScale.y;
    const auto& ok = parts.okButton->GetNode().Rect();
    const float okTop = ok.anchoredPosition.y + ok.sizeDelta.y / 2;
    const float okBottom = ok.anchoredPosition.y - ok.sizeDelta.y / 2;
    EXPECT_LE(labelTop, AwardPanel::OpenHeight / 2);
    // The whole message shows, at a font size auto-size may have shrunk.
    const float size = parts.label->ResolvedFontSize();
    // The preferred height is taken as measured at the largest font size and is brought down in
    // proportion: 100 high at size 40 counts as 75 at size 30. The extra unit absorbs rounding.
    EXPECT_LE(parts.label->GetPreferredHeight(label.sizeDelta.x) * size / parts.label->fontSizeMax,
              label.sizeDelta.y + 1.0f);
    EXPECT_LE(pictureTop, labelBottom) << parts.label->GetText();
    // The top of whatever stands directly under the picture: the button, or the name plate when
    // there is one.
    float footTop = okTop;
    if (name != nullptr) {
        const auto& box = name->box->Rect();
        EXPECT_LE(box.anchoredPosition.y + box.sizeDelta.y / 2, pictureBottom);
        EXPECT_GE(box.anchoredPosition.y - box.sizeDelta.y / 2, okTop);
        footTop = box.anchoredPosition.y + box.sizeDelta.y / 2;
    }
    EXPECT_GE(pictureBottom, footTop);
    EXPECT_GE(okBottom, -AwardPanel::OpenHeight / 2) << "the button stands inside the panel";
    // Shrinking the picture far enough would satisfy all the checks above, so its scale has a
    // floor.
    EXPECT_GT(holder.localScale.x, 0.5f) << "the picture still reads";
}

TEST_F(AwardDialogsTest, EachAwardStacksMessagePictureNameAndButtonInsideThePanel) {
    CostumeAcquired& costume = CostumeAcquired::Create(engine.GetScene().Root());
    // Messages differ in length and may leave the picture a different amount of room, so the
    // layout is checked for each. Id 0 falls back to the costume's own message.
    for (int messageId : {0, core::CostumeData::LabelIdCommon, core::CostumeData::LabelIdPlayTwoTimes,
                          core::CostumeData::LabelIdSnagFirst, core::CostumeData::LabelIdSnagFifth,
                          core::CostumeData::LabelIdDonePhotoSave}) {
        SCOPED_TRACE(messageId);
        costume.Reset(Costume(3), messageId);
        // The hat stands out of the mannequin's box.
        const auto& hat = costume.Costume().GetNode().Rect();
        // The hat's half height as the mannequin's box sees it, with the hat's own scale applied.
        const float half = hat.sizeDelta.y * hat.localScale.y / 2;
        const float box = CostumeAcquired::MannequinSize / 2;
        // Without a hat standing above the box, the picture's reach would be just the box and this
        // case would prove nothing about overhang.
        ASSERT_GT(hat.anchoredPosition.y + half, box);
        // The picture reaches as far as the box or the hat, whichever goes further on that side.
        // With a box half of 100 and a hat half of 40 at height 80, it reaches 120 above and 100
        // below. Reset has already set the places, heights and holder scale read here, so no show
        // is needed first.
        ExpectStacked(costume.Parts(), std::max(box, hat.anchoredPosition.y + half),
                      std::max(box, half - hat.anchoredPosition.y), &costume.Name());
        costume.Show({});
        Run(1.2f);
        Render();
        if (messageId == core::CostumeData::LabelIdSnagFirst) SaveScreenshot("award_costume_first_catch.png");
        if (messageId == core::CostumeData::LabelIdPlayTwoTimes) SaveScreenshot("award_costume_second_play.png");
        costume.Hide({}, true);
    }
    StampAcquired& stamp = StampAcquired::Create(engine.GetScene().Root());
    stamp.Reset(catalogue->GetTables().stampDataList.front());
    // The sticker has no name plate, so the picture must clear the button directly. Its shadow is
    // centred on the holder and reaches equally far both ways.
    ExpectStacked(stamp.Parts(), StampAcquired::ShadowSize / 2, StampAcquired::ShadowSize / 2, nullptr);
    TitleAcquired& title = TitleAcquired::Create(engine.GetScene().Root());
    title.Reset(Title(1));
    const float medal = title.Title().GetNode().Parent()->Rect().sizeDelta.y / 2;
    ExpectStacked(title.Parts(), medal, medal, &title.Name());
}

TEST_F(AwardDialogsTest, LongerLanguagesFitTheMessageAndTheName) {
    const core::LanguageData* french = Util::GetLanguageData(2);
    ASSERT_NE(french, nullptr);
    // The language is switched before the dialog is created and filled, so that its texts come out
    // in French.
    Util::SetDefaultLanguageData(*french);
    Util::LoadTFLocalizeData(*french);
    CostumeAcquired& dialog = CostumeAcquired::Create(engine.GetScene().Root());
    // The longest award message and the longest costume name of the language.
    int longestMessage = 0, longestName = 1;
    size_t messageLength = 0, nameLength = 0;
    for (const core::CostumeData& row : catalogue->GetTables().costumeDataList) {
        const std::string message = Util::GetLocalizeText("Play", CostumeAcquired::MessageLabel(row, 0));
        // Length is counted in bytes, so accented letters weigh more than plain ones; that is
        // close enough to find a hard case. The name number is kept because, given as a message
        // id, it selects this same message for any costume.
        if (message.size() > messageLength) messageLength = message.size(), longestMessage = row.nameId;
        const std::string name = Util::GetCostumeName(row);
        if (name.size() > nameLength) nameLength = name.size(), longestName = row.id;
    }
    // The longest name and the longest message may belong to different rows; the message id lets
    // one dialog carry both.
    core::CostumeData costume = Costume(longestName);
    dialog.Reset(costume, longestMessage);
    dialog.Show({});
    Run(1.2f);
    for (platform::ui::Label* label : {&dialog.Label(), dialog.Name().label}) {
        // Measured after the show, because the name box has no width until it opens. Auto-size may
        // shrink the text to fit, but not below 20, where it would become hard to read.
        const float size = label->ResolvedFontSize();
        EXPECT_GE(size, 20.0f) << label->GetText();
        EXPECT_LE(label->GetPreferredHeight(label->GetNode().Rect().LocalRect().width) * size / label->fontSizeMax,
                  label->GetNode().Rect().sizeDelta.y + 1.0f)
            << label->GetText();
    }
    Render();
    SaveScreenshot("award_costume_fr.png");
}

TEST_F(AwardDialogsTest, StickerMessageBySetAndDayCount) {
    struct Case {
        int dateNum, collectionId;
        const char* label;
    };
    // In collection 1 a day count of 0 or 1 gives the first-sticker message and 2 or more the
    // usual one. Collection 2 has one message whatever the count, and any other collection gets an
    // empty label.
    for (const Case& c : {Case{0, 1, "GetSeal_First"}, Case{1, 1, "GetSeal_First"}, Case{2, 1, "GetSeal"},
                          Case{0, 2, "GetSeal_02"}, Case{7, 2, "GetSeal_02"}, Case{1, 3, ""}}) {
        EXPECT_EQ(StampAcquired::MessageLabel({.id = 1, .dateNum = c.dateNum, .collectionId = c.collectionId}), c.label)
            << c.dateNum << " " << c.collectionId;
    }
}

TEST_F(AwardDialogsTest, StickerDialogShowsTheSheetsFirstFrameAndKeepsTheTextOfAnUnknownSet) {
    StampAcquired& dialog = StampAcquired::Create(engine.GetScene().Root());
    dialog.host.hideStampAcquired = [this] { ++oks; };
    dialog.Reset({.id = 4, .dateNum = 2, .collectionId = 1});
    ASSERT_TRUE(dialog.Stamp().GetNode().ActiveSelf());
    auto sheet = Util::GetStampSprites(4);
    ASSERT_TRUE(sheet.ok());
    // Frames are drawn at 120/320 of their pixel width, so a frame 320 pixels wide is 120 units
    // across.
    const float size = sheet->front()->Rect().width * 120.0f / 320.0f;
    EXPECT_FLOAT_EQ(dialog.Stamp().GetNode().Rect().sizeDelta.x, size);
    EXPECT_FLOAT_EQ(Scale(dialog.Shadow()), 0.0f);
    EXPECT_FLOAT_EQ(Alpha(dialog.Label()), 0.0f);
    EXPECT_EQ(dialog.Label().GetText(), Util::GetLocalizeText("Play", "GetSeal"));
    // Collection 9 has no message label, and the dialog must then leave its text alone. The text
    // expected here is the one the Reset before it set, so the order of the two matters.
    dialog.Reset({.id = 5, .dateNum = 2, .collectionId = 9});
    EXPECT_EQ(dialog.Label().GetText(), Util::GetLocalizeText("Play", "GetSeal"));

    dialog.Reset({.id = 3, .dateNum = 1, .collectionId = 1});
    int shown = 0;
    dialog.Show([&] { ++shown; });
    Run(1.2f);
    EXPECT_EQ(shown, 1);
    EXPECT_FLOAT_EQ(Height(dialog.Dialog()), AwardPanel::OpenHeight);
    EXPECT_NEAR(Scale(dialog.Shadow()), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Alpha(dialog.Label()), 1.0f);
    Render();
    SaveScreenshot("award_sticker.png");
    TapOk(dialog.OkButton());
    EXPECT_EQ(oks, 1);
}

TEST_F(AwardDialogsTest, MedalDialogReleasesTheLastMedalAndRevealsItsName) {
    TitleAcquired& dialog = TitleAcquired::Create(engine.GetScene().Root());
    dialog.host.hideTitleAcquired = [this] { ++oks; };
    dialog.Reset(Title(1));
    // The sprite cache is shared, so the counts show whether the dialog holds a picture. The
    // second Reset must let go of the first medal, or every award shown would stay in memory; the
    // zero also requires that nothing else in the scene uses that picture.
    EXPECT_GT(platform::render::SpriteCache::Shared().UseCount("Titles/Title1.png"), 0);
    dialog.Reset(Title(2));
    EXPECT_EQ(platform::render::SpriteCache::Shared().UseCount("Titles/Title1.png"), 0);
    EXPECT_GT(platform::render::SpriteCache::Shared().UseCount("Titles/Title2.png"), 0);
    EXPECT_EQ(dialog.Label().GetText(), Util::GetLocalizeText("Play", "Get_Medal"));
    EXPECT_NE(dialog.Name().label->GetText().find(Util::GetTitleName(2)), std::string::npos);
    EXPECT_FLOAT_EQ(Width(*dialog.Name().box), 0.0f);
    EXPECT_FALSE(Shown(dialog.OkButton()));

    int shown = 0;
    dialog.Show([&] { ++shown; });
    Run(1.2f);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(dialog.Name().label->GetNode().ActiveSelf());
    EXPECT_FLOAT_EQ(Width(*dialog.Name().box), AwardPanel::NameBoxWidth);
    EXPECT_TRUE(Shown(dialog.OkButton()));
    Render();
    SaveScreenshot("award_medal.png");
    TapOk(dialog.OkButton());
    EXPECT_EQ(oks, 1);

    // Hiding takes the name away at once, before the panel fades.
    bool hidden = false;
    dialog.Hide([&] { hidden = true; });
    // Read before any time runs, so the Hide call itself must have switched the name off. The
    // callback comes only after the fade, within the half second that follows.
    EXPECT_FALSE(dialog.Name().label->GetNode().ActiveSelf());
    Run(0.5f);
    EXPECT_TRUE(hidden);
}

}  // namespace
}  // namespace collection
