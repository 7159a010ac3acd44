/*
 * Runs the whole photo editor in a scene, with taps, drags and simulated time, and checks both
 * what it shows and what its rules object holds. The editor reaches the rest of the game through
 * its host callbacks, which here record calls or pass them to a real GallerySaver. A test usually
 * opens the editor with a photo, chooses a sticker in the picker, places it and then acts on it.
 * Run lets the animations finish between steps, since the states checked depend on them. Saving
 * also needs a rendered frame and a run of the main thread's queue before its result is there.
 */
#include "collection/PhotoEditor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "PhotoFixture.h"
#include "collection/CameraPhotos.h"
#include "collection/GallerySaver.h"
#include "collection/PhotoEditorCountDown.h"
#include "collection/PhotoEditorFocus.h"
#include "collection/PhotoEditorStamps.h"
#include "collection/PhotoFrame.h"
#include "collection/PhotoSelector.h"
#include "collection/PhotoSelectorItem.h"
#include "collection/Stamp.h"
#include "platform/base/Clock.h"
#include "platform/base/MainThread.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/Permissions.h"
#include "platform/scene/Node.h"
#include "platform/scene/RectTransform.h"

namespace collection {
namespace {

using platform::Vec2;

// Adds to PhotoFixture an editor with a filled host, a simulated clock and a photo folder for each
// test.
class PhotoEditorTest : public PhotoFixture {
protected:
    void SetUp() override {
        PhotoFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so this one has to
        // stop by itself before it uses what was not built.
        if (HasFatalFailure()) return;
        dir = std::filesystem::path(BB_BINARY_DIR) / "test-data" / "photo-editor" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "photos");
        platform::MainThread::BindToCurrentThread();
        platform::device::DeviceInfo::OverrideFreeDiskSpaceMB(500);
        // Marks five creatures as caught; the picker test relies on that number, and ChooseCritter
        // can find only these.
        for (int id : {1, 4, 7, 25, 122}) player.critterNumList[size_t(id)] = 1;
        // The slots are looked up by costume id, and ids can be higher than the number of rows, so
        // there are 40 to spare.
        player.costumeList.assign(catalogue->GetTables().costumeDataList.size() + 40, false);
        player.isDonePhotoEditor = true;
        player.isDoneAddStamp = true;
        editor = &PhotoEditor::Create(engine.GetScene().Root());
        // The lambdas read the fixture's members when they are called, so permissions and saver
        // may be filled in further down, as long as that happens before the first save.
        editor->host = {.setEnabled = [this](bool on) { SetEnabled(on); },
                        .showMessage = [this](core::MessageDialog::Message m) { ShowMessage(std::move(m)); },
                        .catalogue = &*catalogue,
                        .player = [this] { return &player; },
                        .savePlayer = [this] { ++saves; },
                        .marks = &marks,
                        .collection2Unlocked = [this] { return collection2; },
                        .hidePhotoEditor = [this] { ++hides; },
                        .saveScreenshot =
                            [this](const platform::render::PixelBuffer& picture, std::function<void(bool)> done) {
                                // Keeps a copy of the captured picture to compare with the file,
                                // then lets the real saver write it and answer the editor.
                                saved = picture;
                                saver->Save(picture, done, false);
                            },
                        .addNewCostume = [this](int32_t id) { awarded.push_back(id); },
                        .showCostumeAcquired =
                            [this](int32_t id, int messageId) {
                                shown.push_back({id, messageId});
                            },
                        .captureScreen =
                            [this](PhotoEditor::CaptureCallback done) {
                                // The picture is taken at the end of a frame, so a test has to
                                // render one after it asks for a save.
                                renderer->CaptureAtEndOfFrame(std::move(done));
                            }};
        permissions.emplace(dir / "permissions.json");
        // With the permission granted beforehand, no save in these tests stops at a prompt.
        permissions->SetGranted(platform::device::Permission::STORAGE, true);
        saver.emplace(*permissions);
        saver->SetDirectory(dir / "photos");
        // The host is complete before Init, so the editor can use it from here on.
        editor->Init();
        AddMessageDialog();
    }
    void TearDown() override {
        platform::device::DeviceInfo::OverrideFreeDiskSpaceMB(std::nullopt);
        PhotoFixture::TearDown();
    }

    // Shows the editor with a test photo and waits a second for the opening animation.
    void Open() {
        editor->ResetPhoto(TestPhoto());
        editor->Show({});
        Run(1.0f);
    }
    // Opens the picker and chooses the cell of the page shown.
    void Choose(int cell) {
        editor->OpenPicker();
        // The picker counts as open only after its animation; the status check stops the helper if
        // a cell would be clicked too early.
        Run(1.6f);
        ASSERT_EQ(editor->status(), EditorState::STAMPS);
        editor->Picker().ItemClicked(editor->Picker().Item(cell));
        Run(1.2f);
        ASSERT_EQ(editor->status(), EditorState::MAIN);
    }
    // Chooses the creature with this id through the picker's creature pages.
    void ChooseCritter(int32_t critterId) {
        editor->OpenPicker();
        Run(1.6f);
        auto& picker = editor->Picker();
        // Seal pages come first, so this turns pages until the first one with creatures.
        while (picker.Picker().IsSealPage()) {
            picker.ScrollRight();
            Run(0.8f);
        }
        const auto& list = picker.Picker().snagCritterDataList();
        // The position in the list is also the cell number. That holds for the five creatures
        // caught here, which share the first creature page.
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->id == critterId) picker.ItemClicked(picker.Item(int(i)));
        Run(1.2f);
    }
    // The workspace centre in canvas units from the lower left.
    static Vec2 Centre() { return {360, 640}; }

    std::filesystem::path dir;
    platform::SimulatedClock clock{platform::DateTime::FromCivil(2024, 5, 20, 22, 30, 15, platform::DateKind::Utc),
                                   9 * platform::DateTime::TicksPerHour};
    platform::ScopedClock scopedClock{clock};
    PhotoEditor* editor = nullptr;
    std::optional<platform::device::Permissions> permissions;
    std::optional<GallerySaver> saver;
    // Stays empty until the editor hands over a picture.
    std::optional<platform::render::PixelBuffer> saved;
    bool collection2 = false;
    int hides = 0;
    // awarded records the costume as it is given; shown records its announcement, which comes
    // after the message is answered.
    std::vector<int32_t> awarded;
    std::vector<std::pair<int32_t, int>> shown;
};

TEST_F(PhotoEditorTest, AStickerIsPlacedDraggedTurnedScaledAndMirrored) {
    Open();
    // Before any sticker is chosen a tap places nothing.
    Tap(Centre());
    EXPECT_TRUE(editor->Stamps().empty());
    Choose(0);
    // Sticker positions count from the photo's centre, so this tap must give (100, 200).
    Tap({Centre().x + 100, Centre().y + 200});
    ASSERT_EQ(editor->Stamps().size(), 1u);
    Stamp& stamp = *editor->Stamps()[0];
    EXPECT_EQ(editor->status(), EditorState::STAMP_FOCUS);
    EXPECT_EQ(stamp.AnchoredPosition().x, 100);
    EXPECT_EQ(stamp.AnchoredPosition().y, 200);
    EXPECT_EQ(stamp.GetSizeDelta().x, PhotoEditor::StampSize * PhotoEditor::StampLayoutScale);
    Run(0.5f);

    // Dragged far off the photo, the centre stops on the workspace's edge and the focus follows.
    Drag({Centre().x + 100, Centre().y + 200}, {Centre().x + 600, Centre().y + 250});
    // The drag adds (500, 50) to (100, 200). That makes x = 600, which is past the half width and
    // stops there, while y = 250 fits.
    const float halfW = editor->Rules().workspaceWidth() / 2;
    EXPECT_FLOAT_EQ(stamp.AnchoredPosition().x, halfW);
    EXPECT_FLOAT_EQ(stamp.AnchoredPosition().y, 250);
    EXPECT_EQ(editor->Focus().AnchoredPosition().x, stamp.AnchoredPosition().x);
    EXPECT_EQ(editor->status(), EditorState::STAMP_FOCUS) << "releasing after a drag keeps the focus";

    // A full press in the order of a finger: down, click, exit. The exit has to come last, because
    // a click after it is ignored.
    const auto press = [this](PhotoEditor::Tool tool) {
        editor->OnButtonPointerDown(tool);
        editor->OnButtonPointerClick(tool);
        editor->OnButtonPointerExit(tool);
        Run(0.4f);
    };
    // The turn button tapped as a finger would.
    Tap(canvas->NodeToCanvas(*editor->GetNode().Find("StampToolBox/TurnHolder/Turn")).Apply({0, 0}));
    Run(0.4f);
    EXPECT_EQ(stamp.State().rotationZ(), -45);
    // The rules' angle and the node's angle are separate values and have to agree.
    EXPECT_FLOAT_EQ(stamp.Main().Rect().localRotationZ, -45);
    std::vector<float> scales;
    for (int i = 0; i < 4; ++i) {
        press(PhotoEditor::Tool::SCALE);
        // The size is read from the node after the animation, so this checks the picture and not
        // just the rules.
        scales.push_back(stamp.GetNode().Rect().localScale.x);
    }
    EXPECT_EQ(scales, (std::vector<float>{1.5f, 2.0f, 2.5f, 1.0f}));
    // Leaves the sticker at 1.5, so that it is mirrored while enlarged.
    press(PhotoEditor::Tool::SCALE);
    press(PhotoEditor::Tool::MIRROR);
    EXPECT_FALSE(stamp.State().left());
    // A click whose press left the button first does nothing.
    editor->OnButtonPointerDown(PhotoEditor::Tool::TURN);
    editor->OnButtonPointerExit(PhotoEditor::Tool::TURN);
    editor->OnButtonPointerClick(PhotoEditor::Tool::TURN);
    // Still -45; a turn that had been accepted would have made it -90.
    EXPECT_EQ(stamp.State().rotationZ(), -45);

    // A few more stickers, then a look at the decorated photo.
    for (Vec2 at : {Vec2{-150, 300}, Vec2{-120, -250}, Vec2{160, -320}}) {
        Tap(Centre());  // unfocus
        Run(0.5f);
        // While a sticker is focused the first tap only unfocuses, so each new sticker takes two.
        // Three more make four.
        Tap({Centre().x + at.x, Centre().y + at.y});
        Run(0.5f);
    }
    EXPECT_EQ(editor->Stamps().size(), 4u);
    Render();
    SaveScreenshot("photo-editor-stickers.png");

    // The remove button takes the focused sticker away.
    editor->RemoveStamp();
    Run(0.8f);
    // The nodes on the photo and the entries in the rules are two lists, which must shrink
    // together.
    EXPECT_EQ(editor->Stamps().size(), 3u);
    EXPECT_EQ(editor->Rules().stickers().size(), 3u);
    EXPECT_EQ(editor->status(), EditorState::MAIN);
}

TEST_F(PhotoEditorTest, StickersAtThePhotosEdgesCanBeRemovedAndGrabbed) {
    Open();
    Choose(0);
    const float halfW = editor->Rules().workspaceWidth() / 2;
    const float halfH = editor->Rules().workspaceHeight() / 2;
    // The photo in canvas units, from its lower left corner, so it can be compared with the
    // button's place on the canvas.
    const platform::Rect photo{Centre().x - halfW, Centre().y - halfH, 2 * halfW, 2 * halfH};
    // One sticker at each corner and edge; its remove button stays on the photo and takes it away.
    for (Vec2 at :
         {Vec2{halfW, halfH}, Vec2{-halfW, halfH}, Vec2{halfW, -halfH}, Vec2{-halfW, -halfH}, Vec2{halfW, 0}}) {
        SCOPED_TRACE(testing::Message() << at.x << ", " << at.y);
        editor->AddStamp(at);
        Run(0.6f);
        ASSERT_EQ(editor->status(), EditorState::STAMP_FOCUS);
        const platform::Affine2 toCanvas = canvas->NodeToCanvas(editor->Focus().RemoveButton().GetNode());
        const Vec2 centre = toCanvas.Apply({0, 0});
        // The button is checked 28 units out from its centre. Two opposite corners and the centre
        // inside the photo mean that the whole square is inside.
        const Vec2 corner = toCanvas.Apply({28, 28});
        EXPECT_TRUE(photo.Contains(centre) && photo.Contains(corner) && photo.Contains(toCanvas.Apply({-28, -28})));
        if (at.x == halfW && at.y == halfH) {
            Render();
            SaveScreenshot("photo-editor-edge-sticker.png");
        }
        // Tapped on the canvas rather than called directly, so that a button hidden under another
        // one would fail here.
        Tap(centre);
        Run(0.8f);
        EXPECT_TRUE(editor->Stamps().empty());
        EXPECT_EQ(editor->status(), EditorState::MAIN);
    }
    // A sticker dragged into a corner under the buttons stops where a finger can still take it.
    editor->AddStamp({0, 0});
    Run(0.6f);
    Tap(Centre());  // unfocus
    Run(0.6f);
    for (Vec2 corner : {Vec2{1000, -1000}, Vec2{-1000, -1000}, Vec2{1000, 1000}, Vec2{-1000, 1000}}) {
        SCOPED_TRACE(testing::Message() << corner.x << ", " << corner.y);
        Stamp& stamp = *editor->Stamps()[0];
        // The sticker stays where the last drag left it, so the starting point is worked out again
        // for each drag.
        const Vec2 from{Centre().x + stamp.AnchoredPosition().x, Centre().y + stamp.AnchoredPosition().y};
        Drag(from, {from.x + corner.x, from.y + corner.y});
        Run(0.6f);
        Tap(Centre());  // unfocus
        Run(0.6f);
        ASSERT_EQ(editor->status(), EditorState::MAIN);
        const Vec2 at{Centre().x + stamp.AnchoredPosition().x, Centre().y + stamp.AnchoredPosition().y};
        Tap(at);
        Run(0.6f);
        // If a button over the photo covered the sticker's centre, the tap would go to that button
        // and the sticker would not be focused.
        EXPECT_EQ(editor->status(), EditorState::STAMP_FOCUS)
            << "the sticker at " << at.x << ", " << at.y << " answers";
        // A second tap on the focused sticker lets it go, so the next drag starts from the main
        // state.
        Tap(at);
        Run(0.6f);
    }
}

TEST_F(PhotoEditorTest, TheThirtiethStickerOfCreature122AwardsCostume22Once) {
    struct Case {
        const char* what;
        bool oneSeal;
        bool owns22;
        std::vector<int32_t> awarded;
    };
    for (const Case& c : {Case{"all 122", false, false, {22}}, Case{"one seal among them", true, false, {}},
                          Case{"costume 22 owned", false, true, {}}}) {
        SCOPED_TRACE(c.what);
        // All three cases share one fixture, so the records and the owned costumes are reset for
        // each.
        awarded.clear();
        messages.clear();
        player.costumeList.assign(player.costumeList.size(), false);
        if (c.owns22) player.costumeList[22] = true;
        Open();
        if (c.oneSeal) {
            Choose(0);
            // Takes one of the 30 places, which leaves 29 for creature 122.
            editor->AddStamp({0, 0});
            Run(0.5f);
        }
        ChooseCritter(122);
        while (editor->Stamps().size() < 30) {
            // Spreads the stickers along a row, from x = -150 for the first to 140 for the 30th.
            editor->AddStamp({float(editor->Stamps().size()) * 10 - 150, 0});
            Run(0.05f);
        }
        // Compares the whole list, so a costume awarded twice would fail as well.
        EXPECT_EQ(awarded, c.awarded);
        // The 31st is refused with the "full" message; the rod only answers with it too.
        editor->AddStamp({0, 100});
        EXPECT_EQ(editor->Stamps().size(), 30u);
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(), Util::GetLocalizeText("Decoration", "Decoration_Message_SealFull"));
        // Ends the focus on the 30th sticker so that the rod button shows; when the photo is full
        // it is dimmed to 0.2.
        editor->Escape();
        Run(0.6f);
        EXPECT_EQ(editor->RodButton().GetComponent<platform::ui::CanvasGroup>()->alpha, 0.2f);
        pending.reset();
        // Hiding clears the stickers, so the next case starts with an empty photo.
        editor->Hide({}, true);
        Run(0.1f);
    }
}

TEST_F(PhotoEditorTest, FramesCycleThroughCollectionOneOnlyUntilItOpens) {
    const auto& frames = catalogue->GetTables().photoFrameDataList;
    Open();
    // The starting row counts as seen, so row 0 is in the list before the first scroll.
    std::vector<int32_t> seen{editor->PhotoFrameDataIndex()};
    for (size_t i = 0; i < frames.size() + 1; ++i) {
        editor->ScrollPhotoFrame();
        Run(0.7f);
        seen.push_back(editor->PhotoFrameDataIndex());
        EXPECT_LE(frames[size_t(seen.back())].collectionId, 1);
    }
    // One 0 from the start and one from coming round. With n open rows, row 0 returns after n
    // scrolls and again after 2n, so the count is 2 only while 2n is more than frames.size() + 1.
    // For example, 8 rows with 6 open make 9 scrolls, and row 0 returns once, at the sixth.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 0), 2) << "back to row 0 after the last collection-1 frame";
    EXPECT_EQ(editor->FrontFrame().GetPhotoFrameData()->id, frames[size_t(seen.back())].id);
    collection2 = true;
    // With both collections open each scroll moves on by one row; the loop ends at the last row,
    // before the wrap.
    for (int32_t expected = editor->PhotoFrameDataIndex() + 1; expected < int32_t(frames.size()); ++expected) {
        editor->ScrollPhotoFrame();
        Run(0.7f);
        EXPECT_EQ(editor->PhotoFrameDataIndex(), expected);
    }
}

TEST_F(PhotoEditorTest, HoldingResetBlowsEveryStickerAwayAndReleasingCancelsOnlyTheCountdown) {
    Open();
    Choose(1);
    for (int i = 0; i < 5; ++i) {
        editor->AddStamp({float(i) * 40 - 80, float(i) * 30});
        Run(0.4f);
    }
    editor->Escape();  // unfocus: the reset button shows
    Run(1.0f);
    // Released after 3 s: nothing happens to the stickers.
    editor->ShowResetCountDown();
    Run(3.0f);
    // After 3 s the countdown is at its last number but has not run out.
    EXPECT_EQ(editor->CountDown().Number(), 1);
    editor->HideResetCoundDown();
    // Waits well past the 3.36 s mark, so a countdown still running would have blown the stickers
    // away.
    Run(4.0f);
    EXPECT_EQ(editor->Stamps().size(), 5u);
    EXPECT_EQ(editor->Gesture().phase(), ResetAllGesture::Phase::IDLE);

    // Coming back from a pause cancels a countdown too.
    editor->ShowResetCountDown();
    Run(1.0f);
    // Pausing and resuming straight after each other is enough; no release is sent.
    engine.SendApplicationPause(true);
    engine.SendApplicationPause(false);
    Run(4.0f);
    EXPECT_EQ(editor->Stamps().size(), 5u);
    EXPECT_EQ(editor->Gesture().phase(), ResetAllGesture::Phase::IDLE);

    // Held 3.36 s: the reset-all starts, and a release during it does not stop it.
    editor->ShowResetCountDown();
    // Just past 3.36 s, so the reset has begun but is not over.
    Run(3.45f);
    EXPECT_EQ(editor->Gesture().phase(), ResetAllGesture::Phase::RESETTING_ALL);
    editor->HideResetCoundDown();
    // Stops in the middle of the animation for the screenshot; the release above must not have
    // changed the phase.
    Run(0.9f);
    Render();
    SaveScreenshot("photo-editor-reset-all.png");
    Run(1.5f);
    EXPECT_TRUE(editor->Stamps().empty());
    // The rules must be emptied along with the nodes, or the next stickers would count towards the
    // limit of 30 too early.
    EXPECT_TRUE(editor->Rules().stickers().empty());
    EXPECT_EQ(editor->Gesture().phase(), ResetAllGesture::Phase::IDLE);
    EXPECT_EQ(editor->status(), EditorState::MAIN);
    EXPECT_TRUE(enabled);
}

TEST_F(PhotoEditorTest, SavingWritesTheScreenAsAPngAndTheFirstSaveAwardsACostume) {
    Open();
    Choose(2);
    editor->AddStamp({-100, 200});
    Run(0.5f);
    // Ends the focus first, so the photo is saved from the main state.
    Tap(Centre());
    Run(0.6f);
    editor->SaveClicked();
    // Saving asks first; the capture starts after the answer.
    AnswerMessage();
    Run(0.5f);
    Render();  // the frame whose end is captured
    // Runs what the save has queued for the main thread, so that the file and the editor's answer
    // are there.
    platform::MainThread::RunPending();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->width, 720);
    const auto files = std::vector<std::filesystem::path>(std::filesystem::directory_iterator(dir / "photos"), {});
    ASSERT_EQ(files.size(), 1u);
    // The simulated 22:30:15 UTC plus nine hours is 07:30:15 on the next day.
    EXPECT_EQ(files[0].filename(), "20240521_073015.png");
    // Read back: the same pixels, rows top-down, RGBA order, opaque.
    auto read = platform::render::Texture::LoadFile(files[0]);
    ASSERT_TRUE(read.ok()) << read.error();
    ASSERT_EQ((*read)->Width(), saved->width);
    ASSERT_EQ((*read)->Height(), saved->height);
    EXPECT_EQ((*read)->Pixels(), saved->pixels);
    std::filesystem::copy_file(files[0],
                               std::filesystem::path(BB_BINARY_DIR) / "screenshots" / "photo-editor-saved.png",
                               std::filesystem::copy_options::overwrite_existing);
    // The photo holds the sticker placed on it, but not the current-sticker button that showed
    // the same sticker at the lower left: none of the sticker's colour where the button stands.
    const auto& pixels = (*read)->Pixels();
    const int width = (*read)->Width();
    // Four bytes to a pixel, with row 0 at the top; canvas heights count from the bottom and have
    // to be turned over first.
    const auto at = [&](int x, int y) { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; };
    // For the capture the photo is enlarged to the full 720 width. A workspace 618.75 wide gives a
    // factor of about 1.16, and sticker positions grow with it.
    const float full = 720.0f / editor->Rules().workspaceWidth();
    // The colour at the sticker's centre. With that factor (-100, 200) lands near x = 243, y = 407
    // in the picture.
    const uint8_t* sticker = at(int(360 - 100 * full), int(1280 - (640 + 200 * full)));
    const platform::Vec2 button =
        editor->GetNode().Find("CurrentStampBox")->Rect().anchoredPosition + platform::Vec2{360, 640};
    int alike = 0, total = 0;
    // Samples a square of 81 x 81 = 6561 pixels round the button's place. A pixel counts as alike
    // when its three colour differences add up to less than 60, and fewer than 131 may do so.
    for (int y = int(1280 - button.y) - 40; y <= int(1280 - button.y) + 40; ++y)
        for (int x = int(button.x) - 40; x <= int(button.x) + 40; ++x, ++total) {
            const uint8_t* p = at(x, y);
            if (std::abs(p[0] - sticker[0]) + std::abs(p[1] - sticker[1]) + std::abs(p[2] - sticker[2]) < 60) ++alike;
        }
    EXPECT_LT(alike, total / 50) << "the current-sticker button is in the saved photo";

    // The player owns no costume, so the award must be the first row of the table that has a
    // partner.
    const auto* firstCostume = [&]() -> const core::CostumeData* {
        for (const auto& c : catalogue->GetTables().costumeDataList)
            if (c.player > 0) return &c;
        return nullptr;
    }();
    ASSERT_NE(firstCostume, nullptr);
    EXPECT_EQ(awarded, std::vector<int32_t>{firstCostume->id});
    EXPECT_TRUE(player.isDonePhotoSave);
    EXPECT_EQ(messages.back(), Util::GetLocalizeText("Decoration", "Decoration_Message_ScreenShot"));
    AnswerMessage();
    // The costume is announced after the save message is answered, with message id 5.
    EXPECT_EQ(shown, (std::vector<std::pair<int32_t, int>>{{firstCostume->id, 5}}));
    Run(0.5f);
    // The enlargement for the capture has been undone.
    EXPECT_FLOAT_EQ(editor->Workspace().Rect().localScale.x, 1);
    EXPECT_TRUE(enabled);
}

TEST_F(PhotoEditorTest, AFailedSaveSaysSoAndAwardsNothing) {
    // One below the 20 MB that GallerySaver asks for, so the write is refused although the
    // permission is granted.
    platform::device::DeviceInfo::OverrideFreeDiskSpaceMB(19);
    Open();
    editor->SaveClicked();
    AnswerMessage();
    Run(0.5f);
    Render();
    // The refusal reaches the editor by the same path as a success, so the frame and the queue are
    // needed here too.
    platform::MainThread::RunPending();
    EXPECT_FALSE(std::filesystem::exists(dir / "photos") && !std::filesystem::is_empty(dir / "photos"));
    EXPECT_EQ(messages.back(), Util::GetLocalizeText("Decoration", "Decoration_Message_ScreenShot_NG"));
    EXPECT_TRUE(awarded.empty());
    EXPECT_FALSE(player.isDonePhotoSave);
}

TEST_F(PhotoEditorTest, ThePickerShowsSealPagesThenCaughtCreatures) {
    Open();
    editor->OpenPicker();
    Run(1.6f);
    auto& picker = editor->Picker();
    // Seal pages have negative numbers and creature pages start at 0, so one scroll from -1
    // reaches the creatures.
    EXPECT_EQ(picker.Picker().page(), -1);
    EXPECT_FALSE(picker.Item(0).IsLocked());
    EXPECT_TRUE(picker.Item(15).IsLocked()) << "seal 16 is not owned";
    // A locked seal wears the lock the costume row's locked cells wear.
    const platform::scene::Node* lock = picker.Item(15).GetNode().Find("Locked/Lock");
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lock->ActiveInHierarchy());
    Render();
    SaveScreenshot("photo-editor-picker-seals.png");
    picker.ScrollRight();
    Run(0.8f);
    EXPECT_EQ(picker.Picker().page(), 0);
    // Cells 0 to 4 hold the five creatures set in SetUp; the cells after them are switched off.
    EXPECT_TRUE(picker.Item(4).GetNode().ActiveSelf());
    EXPECT_FALSE(picker.Item(5).GetNode().ActiveSelf()) << "five creatures caught";
    Render();
    SaveScreenshot("photo-editor-picker-creatures.png");
    // Back key in the picker closes it without a sticker.
    editor->Escape();
    Run(1.0f);
    EXPECT_EQ(editor->status(), EditorState::MAIN);
    // Holds when the rod button is active again.
    EXPECT_FALSE(editor->RodButton().GetNode().ActiveSelf() == false);
}

TEST_F(PhotoEditorTest, AfterACameraShotThePhotoSettlesUnderAFadingFlash) {
    // The flash is started before the photo is set and shown, so it already covers the screen when
    // the photo appears.
    editor->Flash();
    editor->ResetPhoto(TestPhoto());
    bool shownNow = false;
    editor->Show([&] { shownNow = true; });
    Run(0.1f);
    // Filling 720 from a width of 618.75 needs a scale of about 1.16, so soon after the start it
    // is still above 1.1.
    EXPECT_GT(editor->Workspace().Rect().localScale.x, 1.1f) << "the photo fills the screen's width first";
    Run(1.6f);
    // The callback given to Show has run by the end of the animation.
    EXPECT_TRUE(shownNow);
    EXPECT_FALSE(editor->GetNode().Find("Flash")->ActiveSelf());
    EXPECT_FLOAT_EQ(editor->Workspace().Rect().localScale.x, 1);
}

TEST_F(PhotoEditorTest, BackAsksFirstAndHidingClearsTheStickers) {
    Open();
    Choose(0);
    editor->AddStamp({0, 0});
    Run(0.5f);
    editor->Escape();  // focus: unfocus
    Run(0.6f);
    EXPECT_EQ(editor->status(), EditorState::MAIN);
    // The first Escape only dropped the focus; from the main state the second one asks before
    // leaving.
    editor->Escape();
    EXPECT_EQ(messages.back(), Util::GetLocalizeText("Decoration", "BackCheck"));
    AnswerMessage();
    // A yes only tells the host. The editor is then hidden by the separate Hide call below, which
    // also clears the stickers and lets go of the photo.
    EXPECT_EQ(hides, 1);
    editor->Hide({});
    Run(0.5f);
    EXPECT_FALSE(editor->GetNode().ActiveSelf());
    EXPECT_TRUE(editor->Stamps().empty());
    EXPECT_EQ(editor->PhotoImage().GetSprite(), nullptr);
}

TEST_F(PhotoEditorTest, ASessionsPhotoGoesFromTheChoiceThroughTheEditorIntoTheGallery) {
    // The session's candidates: a red picture twice, a blue one, no fourth.
    const auto red = std::make_shared<const cv::Mat>(352, 288, CV_8UC4, cv::Scalar(230, 30, 30, 255));
    const auto blue = std::make_shared<const cv::Mat>(352, 288, CV_8UC4, cv::Scalar(30, 30, 230, 255));
    auto& selector = PhotoSelector::Create(engine.GetScene().Root());
    bool confirmed = false;
    selector.host = {.hidePhotoSelector = [&](bool ok) { confirmed = ok; },
                     .setEnabled = [this](bool on) { SetEnabled(on); },
                     .catalogue = &*catalogue};
    selector.Init();
    // The fourth candidate is null, so the selector also has to cope with a missing picture.
    selector.Reset(ToTextures({red, blue, red, nullptr}), 2);
    selector.Show({});
    Run(1.0f);
    // Tapped like a child would: the second tile, then OK, then yes.
    const auto centreOf = [this](const platform::scene::Node& node) {
        return canvas->NodeToCanvas(node).Apply({0, 0});
    };
    Tap(centreOf(selector.Item(1).GetNode()));
    // Compares addresses: the chosen item must be the second tile itself, not another one with the
    // same look.
    ASSERT_EQ(selector.GetPhotoSelectorItem(), &selector.Item(1));
    selector.ShowPhotoSelectorConfirm();
    Run(0.5f);
    selector.HidePhotoSelectorConfirm(true);
    Run(0.5f);
    // The yes reaches the host as true, and the session would move on to the editor.
    ASSERT_TRUE(confirmed);
    // The frame is handed over before the photo is set, so the editor opens with the frame the
    // photo was chosen in.
    editor->SetDefaultPhotoFrame(selector.GetPhotoSelectorItem()->GetPhotoFrameData());
    selector.Hide({}, true);
    // The selector gives up the chosen photo here and drops the others, so this comes after the
    // last use of the choice.
    editor->ResetPhoto(selector.DestroyOtherPhotos());
    editor->Show({});
    Run(1.0f);
    EXPECT_EQ(editor->FrontFrame().GetPhotoFrameData()->id, selector.Item(0).GetPhotoFrameData().id)
        << "the land's frame";

    Choose(3);
    editor->AddStamp({-120, 150});
    Run(0.5f);
    // Moves the sticker by (60, -50), from -120 to -60 across.
    Drag({360 - 120, 640 + 150}, {360 - 60, 640 + 100});
    editor->OnButtonPointerDown(PhotoEditor::Tool::TURN);
    editor->OnButtonPointerClick(PhotoEditor::Tool::TURN);
    Run(0.4f);
    EXPECT_FLOAT_EQ(editor->Stamps()[0]->AnchoredPosition().x, -60);
    EXPECT_EQ(editor->Stamps()[0]->State().rotationZ(), -45);
    editor->ScrollPhotoFrame();
    Run(0.7f);
    // Ends the focus so that the save starts from the main state.
    Tap(Centre());
    Run(0.6f);
    editor->SaveClicked();
    AnswerMessage();
    Run(0.5f);
    Render();
    platform::MainThread::RunPending();
    const auto files = std::vector<std::filesystem::path>(std::filesystem::directory_iterator(dir / "photos"), {});
    ASSERT_EQ(files.size(), 1u);
    auto read = platform::render::Texture::LoadFile(files[0]);
    ASSERT_TRUE(read.ok()) << read.error();
    // The blue photo fills the screen's middle in the saved picture.
    const auto& px = (*read)->Pixels();
    // The pixel at (360, 640), the middle of a 720 x 1280 picture. The sticker and the frame must
    // leave this point free, or the colours below are not the photo's.
    const size_t at = (size_t(640) * size_t((*read)->Width()) + 360) * 4;
    // Little red and much blue: the second candidate was saved, not one of the red ones.
    EXPECT_LT(px[at], 80);
    EXPECT_GT(px[at + 2], 180);
    EXPECT_EQ(px[at + 3], 255);
}

}  // namespace
}  // namespace collection
