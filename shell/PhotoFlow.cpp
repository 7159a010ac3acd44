// The photo steps: the choice of a session photo, the photo editor, and saving into the gallery.
#include "shell/PhotoFlow.h"

#include "collection/CameraPhotos.h"
#include "collection/CollectionCostumes.h"
#include "collection/PhotoEditor.h"
#include "collection/PhotoSelector.h"
#include "collection/PhotoSelectorItem.h"
#include "collection/ScreenshotManager.h"
#include "core/services/AnalyticsEventManager.h"
#include "core/services/SoundManager.h"
#include "core/ui/Transition.h"
#include "game/GameController.h"
#include "platform/tween/Tweens.h"
#include "shell/Home.h"
#include "shell/HomeFlow.h"
#include "shell/MainController.h"
#include "shell/SessionFlow.h"

namespace shell {

using State = MainController::State;

// Gives the screens their callbacks. The screens and the catalogue must exist before this call,
// since they are dereferenced here, and the catalogue's address is kept: replacing the catalogue
// object would need another Wire(). The callbacks capture this flow, so it must live as long as
// the screens may call them.
void PhotoFlow::Wire() {
    const auto setEnabled = [this](bool enabled) { c_.SetEnabled(enabled); };
    const auto showMessage = [this](core::MessageDialog::Message message) { c_.ShowMessageDialog(std::move(message)); };
    // SetPlayerData() comes first: currentPlayerData is a working copy, and the save takes the
    // stored record.
    const auto savePlayer = [this] {
        c_.SetPlayerData(c_.currentPlayerData);
        c_.Save();
    };
    c_.screenshotManager->showMessage = showMessage;
    c_.screenshotManager->globalData = &c_.globalData;
    c_.screenshotManager->saveGlobalData = [this] { c_.Save(); };
    // Unlike the editor's host below, this one is replaced whole, so a field not named here falls
    // back to its default.
    c_.photoSelector->host = {.hidePhotoSelector = [this](bool ok) { HidePhotoSelector(ok); },
                              .setEnabled = setEnabled,
                              .catalogue = &*c_.catalogue};
    // The screen capture is the host's (it owns the renderer): it is kept as the host set it.
    collection::PhotoEditor::Host& editor = c_.photoEditor->host;
    editor.setEnabled = setEnabled;
    editor.showMessage = showMessage;
    editor.catalogue = &*c_.catalogue;
    // The editor gets the address of the working copy, so its changes are made in place and last
    // only once savePlayer has run.
    editor.player = [this] { return &c_.currentPlayerData; };
    editor.savePlayer = savePlayer;
    editor.marks = &c_.newMarks;
    editor.collection2Unlocked = [this] {
        return c_.catalogue->IsSnagNewGenerationCritter(&c_.currentPlayerData, 2, 1);
    };
    editor.hidePhotoEditor = [this] { HidePhotoEditor(); };
    editor.saveScreenshot = [this](const platform::render::PixelBuffer& picture, std::function<void(bool)> callback) {
        SaveScreenshot(picture, std::move(callback));
    };
    // An id that has no costume row is ignored without a message. For a known one the recorder
    // also saves, so the editor needs no savePlayer afterwards.
    editor.addNewCostume = [this](int32_t costumeId) {
        if (const core::CostumeData* costume = c_.GetCostumeData(costumeId))
            c_.Recorder().AddNewCostume(c_.currentPlayerData, *costume);
    };
    editor.showCostumeAcquired = [this](int32_t costumeId, int messageId) {
        if (const core::CostumeData* costume = c_.GetCostumeData(costumeId))
            c_.Session().ShowCostumeAcquired(*costume, true, messageId);
    };
}

// Without a player, or with the player's photo setting off, the step is skipped and the flow goes
// home.
void PhotoFlow::ShowPhotoSelector() {
    if (!c_.HasCurrentPlayer() || !c_.currentPlayerData.photo) {
        c_.Home().BackToHome();
        return;
    }
    // Reached from a message's OK, which has just turned input on: a Back during the wipe would
    // ask to leave a choice that is not there yet.
    c_.SetEnabled(false);
    c_.status = State::PHOTO_SELECTOR;
    core::AnalyticsEventManager::SetScreenName("PhotoSelector");
    // The brushing settings' first-time form has already brought the home background back.
    if (c_.home->IsHomeActive()) {
        // The standby step shows a message first, and the selector appears from its OK. Input is
        // turned on only when the selector has finished showing.
        StandbyPhotoSelector([this] { c_.photoSelector->Show([this] { c_.SetEnabled(true); }); });
        return;
    }
    c_.transition->Show(
        [this] {
            if (c_.gameController != nullptr) c_.gameController->SetLandscapeActive(false);
            c_.home->ShowBackground({}, true);
            StandbyPhotoSelector([this] {
                // The selector is put in place while the transition still covers the screen, hence
                // the empty callback; input waits for the transition to hide.
                c_.photoSelector->Show({}, true);
                c_.transition->Hide([this] { c_.SetEnabled(true); }, true);
            });
        },
        true);
}

// Fills the selector and then asks the player to choose. The action runs from the message's OK;
// when there is no photo it is dropped and the flow goes home instead.
void PhotoFlow::StandbyPhotoSelector(std::function<void()> action) {
    // Without a game controller the land is 0 and the photo list is empty.
    const int32_t landId = c_.gameController ? c_.gameController->GetTargetCritterData().landId : 0;
    c_.photoSelector->Reset(c_.gameController ? collection::ToTextures(c_.gameController->GetPhotoList())
                                              : std::vector<collection::PhotoSelector::Photo>{},
                            landId);
    // No photo was taken at all: there is nothing to choose or decorate.
    if (c_.photoSelector->HasNoPhoto()) {
        c_.Home().BackToHome();
        return;
    }
    std::string_view label = "BestShot";
    // The first visit gets its own text, "PhotoFirst", and later ones get "BestShot". The flag is
    // saved before the message opens, so quitting the app while it is on screen does not bring the
    // first text back.
    if (!c_.currentPlayerData.isDonePhotoSelector) {
        c_.currentPlayerData.isDonePhotoSelector = true;
        c_.SetPlayerData(c_.currentPlayerData);
        c_.Save();
        label = "PhotoFirst";
    }
    c_.ShowMessage("Play", label, core::MessageDialog::ButtonModeOk, std::move(action));
}

void PhotoFlow::HidePhotoSelector(bool ok) {
    c_.SetEnabled(false);
    if (ok) {
        collection::PhotoSelectorItem* chosen = c_.photoSelector->GetPhotoSelectorItem();
        // With nothing chosen, or a choice without a picture, the selector stays open and just
        // gets its input back.
        if (chosen == nullptr || !chosen->GetTexture()) {
            c_.SetEnabled(true);
            return;
        }
        // The frame is taken from the chosen item now, before the hide and before the other photos
        // are destroyed.
        c_.photoEditor->SetDefaultPhotoFrame(chosen->GetPhotoFrameData());
        c_.photoSelector->Hide([this] {
            c_.status = State::PHOTO_EDITOR;
            core::SoundManager::PlayMusic("Bgm_Headgear");
            core::AnalyticsEventManager::SetScreenName("PhotoEditor");
            // DestroyOtherPhotos() hands over the photo that is kept, and the editor must have it
            // before it shows.
            c_.photoEditor->ResetPhoto(c_.photoSelector->DestroyOtherPhotos());
            c_.photoEditor->Show([this] { c_.SetEnabled(true); });
        });
        return;
    }
    // The photos are destroyed in the OK step only, after the selector has hidden, so Cancel
    // leaves the choice as it was.
    c_.ShowMessage("Play", "PhotoSelect_Quit", core::MessageDialog::ButtonModeOkCancel, [this] {
        // The message's OK has turned input on again, so it goes off for the hide.
        c_.SetEnabled(false);
        c_.photoSelector->Hide([this] {
            c_.photoSelector->DestroyAllPhotos();
            // The first quit explains itself with one more message, and the saved flag keeps that
            // to once per player. Later quits go home after a short delay instead.
            if (!c_.currentPlayerData.isDonePhotoSelectorQuit) {
                c_.currentPlayerData.isDonePhotoSelectorQuit = true;
                c_.SetPlayerData(c_.currentPlayerData);
                c_.Save();
                c_.ShowMessage("Play", "PhotoSelect_QuitFirst", core::MessageDialog::ButtonModeOk,
                               [this] { c_.Home().BackToHome(); });
                return;
            }
            platform::tween::Tweens::DelayedCall(c_, 0.3f, [this] { c_.Home().BackToHome(); });
        });
    });
}

// Status changes before the photo is taken because HidePhotoEditor() and SaveScreenshot() read it
// to know that the editor was opened from the costume stage.
void PhotoFlow::CapturePhoto() {
    c_.SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Button_Camera");
    c_.status = State::COSTUME_PHOTO_EDITOR;
    if (c_.gameController == nullptr) {
        c_.SetEnabled(true);
        return;
    }
    c_.gameController->CostumePreviewDone();
    platform::tween::Tweens::DelayedCall(
        c_, 0.2f,
        [this] {
            c_.photoEditor->Flash();
            c_.gameController->CapturePhoto([this](BrushDetection::Photo photo) {
                // The conversion works on lists, so the single photo is wrapped in one. If no
                // texture comes back, the editor is reset with null.
                auto textures = collection::ToTextures({std::move(photo)});
                c_.photoEditor->ResetPhoto(textures.empty() ? nullptr : textures.front());
                // The preview ends only once the photo has arrived, since the photo is taken of
                // it.
                c_.gameController->CostumePreviewEnd();
                c_.photoEditor->Show([this] {
                    // The stage is put away after the editor has finished showing, so its curtain
                    // and its disappearance are not seen.
                    c_.collectionCostumes->CurtainClose({}, 0);
                    c_.collectionCostumes->Hide({}, true);
                    c_.SetEnabled(true);
                });
            });
        },
        true);
}

// The status tells the two origins apart: after a session the way leads home, and from the costume
// stage it leads back to the preview.
void PhotoFlow::HidePhotoEditor() {
    c_.SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Cancel");
    if (c_.status != State::COSTUME_PHOTO_EDITOR) {
        c_.photoEditor->Hide([this] { c_.Home().BackToHome(); });
        return;
    }
    // Back to the stage: the curtains open again on the costume preview.
    c_.status = State::COLLECTION_COSTUMES;
    // The stage is shown before the editor hides, so it is already there when the editor leaves.
    c_.collectionCostumes->Show({}, true);
    c_.photoEditor->Hide([this] {
        // Opening the curtain is the last step. With a game controller it waits until the preview
        // has reported standby, so the curtain does not open on an unprepared stage; without one
        // it opens at once.
        auto reopen = [this] {
            c_.collectionCostumes->CurtainOpen([this] {
                if (c_.gameController != nullptr) c_.gameController->CostumePreviewStart();
                c_.SetEnabled(true);
            });
        };
        if (c_.gameController == nullptr) {
            reopen();
            return;
        }
        c_.gameController->CostumePreviewStandby(reopen);
    });
}

void PhotoFlow::SaveScreenshot(const platform::render::PixelBuffer& picture, std::function<void(bool)> callback) {
    // The last argument tells the screenshot manager whether the picture comes from the costume
    // stage's editor.
    c_.screenshotManager->Save(picture, std::move(callback), c_.status == State::COSTUME_PHOTO_EDITOR);
}

}  // namespace shell
