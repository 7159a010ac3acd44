// The album and the costume stage: their show and hide chains, and the screens' wiring.
#include "shell/CollectionFlow.h"

#include "collection/CollectionCostumes.h"
#include "collection/CollectionCritters.h"
#include "collection/ScreenshotManager.h"
#include "core/services/AnalyticsEventManager.h"
#include "core/services/SoundManager.h"
#include "core/ui/Transition.h"
#include "game/Costume.h"
#include "game/GameController.h"
#include "game/SessionView.h"
#include "shell/EntryFlow.h"
#include "shell/Home.h"
#include "shell/HomeFlow.h"
#include "shell/MainController.h"
#include "shell/PhotoFlow.h"

namespace shell {

using State = MainController::State;

// Fills the host of each screen with callbacks into this flow and the controller. The catalogue
// must exist by now, because its address is taken here, and this flow must outlive the screens'
// use of the callbacks, which capture it by pointer.
void CollectionFlow::Wire() {
    const auto setEnabled = [this](bool enabled) { c_.SetEnabled(enabled); };
    // Looked up on each call, so the screens follow a change of player without being wired again.
    const auto player = [this]() -> core::PlayerData* { return c_.CurrentPlayerOrNull(); };
    c_.collectionCritters->host = {
        .setEnabled = setEnabled,
        .showMessage = [this](core::MessageDialog::Message message) { c_.ShowMessageDialog(std::move(message)); },
        .catalogue = &*c_.catalogue,
        .player = player,
        .savePlayer =
            [this] {
                c_.SetPlayerData(c_.currentPlayerData);
                c_.Save();
            },
        .marks = &c_.newMarks,
        .hideCollectionCritters = [this] { HideCollectionCritters(); },
    };
    // Comes after the assignment of the whole host, which would otherwise overwrite it. Without a
    // game controller the balance keeps its default.
    if (c_.gameController != nullptr) c_.collectionCritters->host.balance = &c_.gameController->GB();
    c_.collectionCostumes->host = {
        .setEnabled = setEnabled,
        .catalogue = &*c_.catalogue,
        .player = player,
        .marks = &c_.newMarks,
        .hideCollectionCostumes = [this] { HideCollectionCostumes(); },
        .capturePhoto = [this] { c_.Photos().CapturePhoto(); },
        .changeCostume = [this](const core::CostumeData& costume) { ChangeCostume(costume); },
        .costumeVisible = [this]() -> std::optional<bool> {
            // An empty result means there is no costume overlay at all, which differs from false,
            // an overlay that exists but is not shown.
            const game::Costume* overlay = c_.gameController != nullptr ? c_.gameController->View().costume : nullptr;
            if (overlay == nullptr) return std::nullopt;
            return overlay->IsShown();
        },
    };
}

void CollectionFlow::ResetCollectionCritters() {
    // The last id in the list counts as the latest catch. With no new marks, or an id without
    // data, lastNew stays null and the choice falls to the slot comparison below. On a first visit
    // to slot 0 the index is still -1, so the album is reset; a second visit in the same slot
    // without new marks resets nothing and keeps the page.
    const std::vector<int32_t>& marks = c_.newMarks.NewCritterIds(c_.CurrentSlot());
    const core::CritterData* lastNew = marks.empty() ? nullptr : c_.GetCritterData(marks.back());
    // The first visit after the second collection opened starts where the player left off;
    // otherwise the album opens at the latest catch.
    if (c_.HasCurrentPlayer() && !c_.currentPlayerData.isDoneCritterCollectionChange &&
        c_.catalogue->IsSnagNewGenerationCritter(&c_.currentPlayerData, 2, 1)) {
        c_.collectionCritters->Reset(nullptr);
    } else if (lastNew != nullptr) {
        c_.collectionCritters->Reset(lastNew);
    } else if (albumPlayerIndex_ != c_.CurrentSlot()) {
        // Another player's album, or none yet: it opens where this player left it.
        c_.collectionCritters->Reset(nullptr);
    }
    // Recorded on every path, so that a reset made for a new catch also counts as placing the
    // album for this slot.
    albumPlayerIndex_ = c_.CurrentSlot();
}

// Input goes off here and comes back only at the end of the chain: home hides, the transition
// covers, the album shows, the transition uncovers. Each step starts in the callback of the one
// before, so no tap can reach a screen that is half in place.
void CollectionFlow::ShowCollectionCritters() {
    c_.SetEnabled(false);
    c_.status = State::COLLECTION_CRITTERS;
    core::AnalyticsEventManager::ShowCollectionCritters();
    core::AnalyticsEventManager::SetScreenName("CollectionCritters");
    // The album, hidden, chooses its page now, so that the page's pictures are read while home
    // hides and the wipe covers the screen.
    ResetCollectionCritters();
    c_.collectionCritters->Prepare();
    c_.home->HideUI([this] {
        c_.transition->Reset(core::Transition::ColorIndexCollectionCritters);
        c_.transition->Show([this] {
            c_.Entry().CancelTitleMusic();
            c_.collectionCritters->Show([this] {
                c_.transition->Hide([this] {
                    // The message about the second collection needs a player, a catch from it and
                    // a flag not yet set; otherwise the album is usable at once.
                    if (!c_.HasCurrentPlayer() ||
                        !c_.catalogue->IsSnagNewGenerationCritter(&c_.currentPlayerData, 2, 1) ||
                        c_.currentPlayerData.isDoneCritterNewGenerationCollectionMessage) {
                        c_.SetEnabled(true);
                        return;
                    }
                    c_.ShowMessage("Roster", "Roster_New", core::MessageDialog::ButtonModeOk, [this] {
                        // Set only after the player closes the message, so if the app ends while
                        // it is open, the message appears again on the next visit.
                        c_.currentPlayerData.isDoneCritterNewGenerationCollectionMessage = true;
                        c_.SetPlayerData(c_.currentPlayerData);
                        c_.Save();
                        c_.SetEnabled(true);
                    });
                });
            });
        });
    });
}

void CollectionFlow::HideCollectionCritters() {
    c_.SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Cancel");
    // The album is hidden only once the transition covers it. Input is not turned on here;
    // BackToHome takes over from this point.
    c_.transition->Show([this] { c_.collectionCritters->Hide([this] { c_.Home().BackToHome(); }); }, true);
}

void CollectionFlow::ShowCollectionCostumes() {
    c_.SetEnabled(false);
    c_.status = State::COLLECTION_COSTUMES;
    core::AnalyticsEventManager::ShowCollectionCostumes();
    core::AnalyticsEventManager::SetScreenName("CollectionCostumes");
    // The last part of the chain, run once the screen is covered and any permission question is
    // answered. It is captured by value in the later callbacks, because this local is gone by the
    // time they run.
    auto stage = [this] {
        // The stage is shown before home is hidden, both while the transition still covers them;
        // only then does the transition lift and the curtain open.
        c_.collectionCostumes->Show({}, true);
        core::SoundManager::PlayMusic("Bgm_Headgear");
        c_.home->Hide({}, true);
        c_.transition->Hide([this] {
            c_.collectionCostumes->CurtainOpen([this] {
                if (c_.HasCurrentPlayer() && !c_.currentPlayerData.isDoneCollectionCostumes) {
                    // Unlike the album's message, this one is marked as done before it is shown,
                    // so it is not repeated even if the app ends while it is open. The preview
                    // starts after it is closed.
                    c_.currentPlayerData.isDoneCollectionCostumes = true;
                    c_.SetPlayerData(c_.currentPlayerData);
                    c_.Save();
                    c_.ShowMessage("Costume_Main", "CostumeFirst", core::MessageDialog::ButtonModeOk, [this] {
                        if (c_.gameController != nullptr) c_.gameController->CostumePreviewStart();
                        c_.SetEnabled(true);
                    });
                    return;
                }
                if (c_.gameController != nullptr) c_.gameController->CostumePreviewStart();
                c_.SetEnabled(true);
            });
        });
    };
    // Photos from the stage need the gallery; asking may take the camera away for the system's
    // prompt, so it is stopped first and started again after the answer.
    auto permission = [this, stage] {
        // Without a player, a photo offer or a game controller there is nothing to ask, and the
        // stage opens directly.
        if (!c_.HasCurrentPlayer() || !collection::CollectionCostumes::OffersPhoto(c_.currentPlayerData) ||
            c_.gameController == nullptr) {
            stage();
            return;
        }
        if (c_.screenshotManager->IsGranted()) {
            // The answer is ignored here and below: the stage opens whether or not the gallery may
            // be used.
            c_.screenshotManager->CameraRollActive([stage](bool) { stage(); }, true);
            return;
        }
        c_.gameController->CameraStop([this, stage] {
            // The game controller was checked before the camera was stopped. The stage is passed
            // to CameraStart as its continuation, so it opens after the camera restart rather than
            // beside it.
            c_.screenshotManager->CameraRollActive([this, stage](bool) { c_.gameController->CameraStart(stage, true); },
                                                   true);
        });
    };
    c_.home->HideUI([this, permission] {
        c_.transition->Reset(core::Transition::ColorIndexCollectionCostumes);
        c_.transition->Show([this, permission] {
            c_.Entry().CancelTitleMusic();
            // Without a game controller there is no preview to put on standby, so the chain goes
            // straight on; the permission step then leads to the stage.
            if (c_.gameController == nullptr) {
                permission();
                return;
            }
            c_.gameController->CostumePreviewStandby(permission);
        });
    });
}

// The sound and the report of the chosen costume belong to this path only; a direct call to
// CloseCollectionCostumes gives neither.
void CollectionFlow::HideCollectionCostumes() {
    c_.SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Cancel");
    if (c_.HasCurrentPlayer()) core::AnalyticsEventManager::CostumeSelected(c_.currentPlayerData.costumeId);
    CloseCollectionCostumes();
}

void CollectionFlow::CloseCollectionCostumes() {
    c_.SetEnabled(false);
    if (c_.HasCurrentPlayer()) {
        // ChangeCostume alters only currentPlayerData while the player tries things on, so the
        // final choice is stored here.
        c_.SetPlayerData(c_.currentPlayerData);
        c_.Save();
    }
    // The preview ends in two steps: Done before the curtain starts to close, End once it has
    // closed.
    if (c_.gameController != nullptr) c_.gameController->CostumePreviewDone();
    c_.collectionCostumes->CurtainClose(
        [this] {
            if (c_.gameController != nullptr) c_.gameController->CostumePreviewEnd();
            c_.transition->Show(
                [this] {
                    // Home's background goes in under the transition before the stage is removed,
                    // so there is something behind it when the cover lifts.
                    c_.home->ShowBackground({}, true);
                    c_.collectionCostumes->Hide([this] { c_.Home().BackToHome(); });
                },
                true);
        },
        0.3f);
}

void CollectionFlow::RefreshCollectionCostumes(const core::CostumeData& costume) {
    c_.collectionCostumes->Refresh(costume);
}

void CollectionFlow::ChangeCostume(const core::CostumeData& costume) {
    if (!c_.HasCurrentPlayer()) return;
    // Written first, so that currentPlayerData already holds the new id when ResetCostume runs.
    // Nothing is saved here.
    c_.currentPlayerData.costumeId = costume.id;
    if (c_.gameController != nullptr) c_.gameController->ResetCostume(true);
}

}  // namespace shell
