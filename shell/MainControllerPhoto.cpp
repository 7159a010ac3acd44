// The photo steps: the choice of a session photo, the photo editor, and saving into the gallery.
#include "shell/MainController.h"

#include "collection/CameraPhotos.h"
#include "collection/CollectionCostumes.h"
#include "collection/PhotoEditor.h"
#include "collection/PhotoSelector.h"
#include "collection/PhotoSelectorItem.h"
#include "collection/ScreenshotManager.h"
#include "shell/Home.h"
#include "core/services/SoundManager.h"
#include "core/ui/Transition.h"
#include "game/GameController.h"
#include "platform/base/Log.h"
#include "platform/tween/Tweens.h"
#include "core/services/AnalyticsEventManager.h"

namespace shell {

// The callbacks capture this controller, and the screens also receive the addresses of globalData,
// newMarks and the catalogue. These must outlive the screens' use of them, and the catalogue must
// be filled before this runs, since it is dereferenced here.
void MainController::WirePhotoScreens() {
    const auto setEnabled = [this](bool enabled) { SetEnabled(enabled); };
    const auto showMessage = [this](core::MessageDialog::Message message) { ShowMessageDialog(std::move(message)); };
    // The working copy in currentPlayerData is put back with SetPlayerData before Save. In the
    // other order the save would miss the latest change.
    const auto savePlayer = [this] {
        SetPlayerData(currentPlayerData);
        Save();
    };
    screenshotManager->showMessage = showMessage;
    screenshotManager->globalData = &globalData;
    screenshotManager->saveGlobalData = [this] { Save(); };
    photoSelector->host = {.hidePhotoSelector = [this](bool ok) { HidePhotoSelector(ok); },
                           .setEnabled = setEnabled,
                           .catalogue = &*catalogue};
    // The screen capture is the host's (it owns the renderer): it is kept as the host set it.
    collection::PhotoEditor::Host& editor = photoEditor->host;
    // The fields are set one by one through the reference. Assigning a whole new host, as for the
    // photo selector above, would clear the capture along with everything else not listed.
    editor.setEnabled = setEnabled;
    editor.showMessage = showMessage;
    editor.catalogue = &*catalogue;
    editor.player = [this] { return &currentPlayerData; };
    editor.savePlayer = savePlayer;
    editor.marks = &newMarks;
    // Asked afresh at each call, so the answer follows the current player and is not fixed at
    // wiring time.
    editor.collection2Unlocked = [this] { return catalogue->IsSnagNewGenerationCritter(&currentPlayerData, 2, 1); };
    editor.hidePhotoEditor = [this] { HidePhotoEditor(); };
    editor.saveScreenshot = [this](const platform::render::PixelBuffer& picture, std::function<void(bool)> callback) {
        SaveScreenshot(picture, std::move(callback));
    };
    // An id with no row in the costume table is ignored, here and in the callback below. Recording
    // and showing are separate callbacks, so the editor decides when each happens.
    editor.addNewCostume = [this](int32_t costumeId) {
        if (const core::CostumeData* costume = GetCostumeData(costumeId)) Recorder().AddNewCostume(currentPlayerData, *costume);
    };
    editor.showCostumeAcquired = [this](int32_t costumeId, int messageId) {
        if (const core::CostumeData* costume = GetCostumeData(costumeId)) ShowCostumeAcquired(*costume, true, messageId);
    };
}

void MainController::ShowPhotoSelector() {
    // A player whose photo flag is off, or no player at all, skips the photo steps and goes home.
    if (!HasCurrentPlayer() || !currentPlayerData.photo) {
        BackToHome();
        return;
    }
    // Reached from a message's OK, which has just turned input on: a Back during the wipe would
    // ask to leave a choice that is not there yet.
    SetEnabled(false);
    status = State::PHOTO_SELECTOR;
    core::AnalyticsEventManager::SetScreenName("PhotoSelector");
    // The brushing settings' first-time form has already brought the home background back.
    if (home->IsHomeActive()) {
        StandbyPhotoSelector([this] { photoSelector->Show([this] { SetEnabled(true); }); });
        return;
    }
    // While the wipe covers the screen, landscape is turned off and the home background put up.
    // The message from StandbyPhotoSelector comes next, and its OK shows the selector and lifts
    // the wipe. Input waits for the end of that.
    transition->Show([this] {
        if (gameController != nullptr) gameController->SetLandscapeActive(false);
        home->ShowBackground({}, true);
        StandbyPhotoSelector([this] {
            photoSelector->Show({}, true);
            transition->Hide([this] { SetEnabled(true); }, true);
        });
    }, true);
}

// Fills the selector, then opens a message whose OK runs the action. When there is no photo the
// action is dropped and BackToHome takes over, so callers must not rely on it being run.
void MainController::StandbyPhotoSelector(std::function<void()> action) {
    const int32_t landId = gameController ? gameController->GetTargetCritterData().landId : 0;
    photoSelector->Reset(gameController ? collection::ToTextures(gameController->GetPhotoList()) : std::vector<collection::PhotoSelector::Photo>{},
                         landId);
    // No photo was taken at all: there is nothing to choose or decorate.
    if (photoSelector->HasNoPhoto()) {
        BackToHome();
        return;
    }
    std::string_view label = "BestShot";
    // The first visit gets its own message text. The flag is saved before the message opens, so
    // the second visit takes the "BestShot" text even if the first message was not answered.
    if (!currentPlayerData.isDonePhotoSelector) {
        currentPlayerData.isDonePhotoSelector = true;
        SetPlayerData(currentPlayerData);
        Save();
        label = "PhotoFirst";
    }
    ShowMessage("Play", label, core::MessageDialog::ButtonModeOk, std::move(action));
}

void MainController::HidePhotoSelector(bool ok) {
    SetEnabled(false);
    if (ok) {
        collection::PhotoSelectorItem* chosen = photoSelector->GetPhotoSelectorItem();
        // OK without a chosen picture changes nothing: input returns and the selector stays.
        if (chosen == nullptr || !chosen->GetTexture()) {
            SetEnabled(true);
            return;
        }
        // The frame is read from the chosen item while the selector still has all its photos. Once
        // the selector is hidden, DestroyOtherPhotos clears the rest and its result becomes the
        // editor's photo, so it must run after the hide and before the editor shows.
        photoEditor->SetDefaultPhotoFrame(chosen->GetPhotoFrameData());
        photoSelector->Hide([this] {
            status = State::PHOTO_EDITOR;
            core::SoundManager::PlayMusic("Bgm_Headgear");
            core::AnalyticsEventManager::SetScreenName("PhotoEditor");
            photoEditor->ResetPhoto(photoSelector->DestroyOtherPhotos());
            photoEditor->Show([this] { SetEnabled(true); });
        });
        return;
    }
    ShowMessage("Play", "PhotoSelect_Quit", core::MessageDialog::ButtonModeOkCancel, [this] {
        // The message's OK has turned input on again, so it goes off once more for the hide and
        // the way home.
        SetEnabled(false);
        photoSelector->Hide([this] {
            photoSelector->DestroyAllPhotos();
            // The first quit is explained in one more message, and its OK leads home. The flag is
            // saved first, so later quits skip the message and go home after a 0.3 second pause.
            if (!currentPlayerData.isDonePhotoSelectorQuit) {
                currentPlayerData.isDonePhotoSelectorQuit = true;
                SetPlayerData(currentPlayerData);
                Save();
                ShowMessage("Play", "PhotoSelect_QuitFirst", core::MessageDialog::ButtonModeOk, [this] { BackToHome(); });
                return;
            }
            platform::tween::Tweens::DelayedCall(0.3f, [this] { BackToHome(); });
        });
    });
}

void MainController::CapturePhoto() {
    SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Button_Camera");
    // This state is what later tells HidePhotoEditor to return to the costume stage, and
    // SaveScreenshot to pass true as its last argument.
    status = State::COSTUME_PHOTO_EDITOR;
    if (gameController == nullptr) {
        SetEnabled(true);
        return;
    }
    // The preview is told it is done 0.2 seconds before the flash and the capture.
    // CostumePreviewEnd waits until the picture has been handed to the editor, since the capture
    // still needs the preview.
    gameController->CostumePreviewDone();
    platform::tween::Tweens::DelayedCall(0.2f, [this] {
        photoEditor->Flash();
        gameController->CapturePhoto([this](BrushDetection::Photo photo) {
            auto textures = collection::ToTextures({std::move(photo)});
            // If the conversion gives no texture, the editor is reset with a null photo, because
            // front() on an empty list would be undefined.
            photoEditor->ResetPhoto(textures.empty() ? nullptr : textures.front());
            gameController->CostumePreviewEnd();
            // The stage is closed and hidden after the editor has finished showing, so it stays
            // behind the editor while that comes in.
            photoEditor->Show([this] {
                collectionCostumes->CurtainClose({}, 0);
                collectionCostumes->Hide({}, true);
                SetEnabled(true);
            });
        });
    }, true);
}

void MainController::HidePhotoEditor() {
    SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Cancel");
    // The status tells where the editor was opened from. A session photo leads home, a costume
    // photo back to the stage.
    if (status != State::COSTUME_PHOTO_EDITOR) {
        photoEditor->Hide([this] { BackToHome(); });
        return;
    }
    // Back to the stage: the curtains open again on the costume preview.
    status = State::COLLECTION_COSTUMES;
    // The stage is put up before the editor starts to hide, so it is already there when the editor
    // leaves.
    collectionCostumes->Show({}, true);
    photoEditor->Hide([this] {
        // The preview starts after the curtains are open. With a game controller,
        // CostumePreviewStandby runs first and calls this when ready; without one, the curtains
        // open at once. Input returns as the last step either way.
        auto reopen = [this] {
            collectionCostumes->CurtainOpen([this] {
                if (gameController != nullptr) gameController->CostumePreviewStart();
                SetEnabled(true);
            });
        };
        if (gameController == nullptr) {
            reopen();
            return;
        }
        gameController->CostumePreviewStandby(reopen);
    });
}

void MainController::SaveScreenshot(const platform::render::PixelBuffer& picture, std::function<void(bool)> callback) {
    screenshotManager->Save(picture, std::move(callback), status == State::COSTUME_PHOTO_EDITOR);
}

}  // namespace shell
