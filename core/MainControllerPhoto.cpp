// The photo steps: the choice of a session photo, the photo editor, and saving into the gallery.
#include "core/MainController.h"

#include <cstring>

#include <opencv2/core.hpp>

#include "collection/PhotoEditor.h"
#include "collection/PhotoSelector.h"
#include "collection/PhotoSelectorItem.h"
#include "collection/ScreenshotManager.h"
#include "core/SoundManager.h"
#include "game/GameController.h"
#include "platform/base/Log.h"
#include "platform/tween/Tweens.h"
#include "players/AnalyticsEventManager.h"

namespace core {
namespace {

// A camera picture (RGBA) as a texture the screens can show; none for an empty picture.
collection::PhotoSelector::Photo ToTexture(const BrushDetection::Photo& photo) {
    // Four 8-bit channels are required because the copy below counts four bytes per pixel.
    if (!photo || photo->empty() || photo->type() != CV_8UC4) return nullptr;
    const cv::Mat& mat = *photo;
    std::vector<uint8_t> rgba(static_cast<size_t>(mat.cols) * static_cast<size_t>(mat.rows) * 4);
    // Copied row by row, since a matrix may have padding between its rows while the texture data
    // is packed. At 640 columns, row y starts at byte y * 2560.
    for (int y = 0; y < mat.rows; ++y)
        std::memcpy(&rgba[static_cast<size_t>(y) * static_cast<size_t>(mat.cols) * 4], mat.ptr(y), static_cast<size_t>(mat.cols) * 4);
    auto texture = platform::render::Texture::Create(mat.cols, mat.rows, std::move(rgba));
    if (!texture) {
        platform::Log::Warning("session photo dropped: " + texture.error());
        return nullptr;
    }
    return std::move(texture).value();
}

// The session's candidates as textures. A picture that stands in several places becomes one
// texture standing there too, so that it is released once.
std::vector<collection::PhotoSelector::Photo> ToTextures(const std::vector<BrushDetection::Photo>& photos) {
    std::vector<collection::PhotoSelector::Photo> textures;
    // The result runs parallel to `photos`, empty places included, so an index means the same
    // candidate in both. For pictures A, B, A the third entry shares the first one's texture.
    for (size_t i = 0; i < photos.size(); ++i) {
        collection::PhotoSelector::Photo texture;
        for (size_t j = 0; j < i && !texture; ++j)
            if (photos[j] && photos[j] == photos[i]) texture = textures[j];
        textures.push_back(texture ? texture : ToTexture(photos[i]));
    }
    return textures;
}

}  // namespace

void MainController::WirePhotoScreens() {
    // These callbacks capture the controller itself, so it has to outlive any call the screens
    // make through them.
    const auto setEnabled = [this](bool enabled) { SetEnabled(enabled); };
    const auto showMessage = [this](MessageDialog::Message message) { ShowMessageDialog(std::move(message)); };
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
    editor.setEnabled = setEnabled;
    editor.showMessage = showMessage;
    editor.catalogue = &*catalogue;
    // The editor gets the address of the live record, not a copy: its changes are visible here at
    // once but reach the store only through savePlayer.
    editor.player = [this] { return &currentPlayerData; };
    editor.savePlayer = savePlayer;
    editor.marks = &newMarks;
    editor.collection2Unlocked = [this] { return catalogue->IsSnagNewGenerationCritter(&currentPlayerData, 2, 1); };
    editor.hidePhotoEditor = [this] { HidePhotoEditor(); };
    editor.saveScreenshot = [this](const platform::render::PixelBuffer& picture, std::function<void(bool)> callback) {
        SaveScreenshot(picture, std::move(callback));
    };
    editor.addNewCostume = [this](int32_t costumeId) {
        // An id without a costume row is passed over, here and in the callback below.
        if (const CostumeData* costume = GetCostumeData(costumeId)) Recorder().AddNewCostume(currentPlayerData, *costume);
    };
    editor.showCostumeAcquired = [this](int32_t costumeId, int messageId) {
        if (const CostumeData* costume = GetCostumeData(costumeId)) ShowCostumeAcquired(*costume, true, messageId);
    };
}

void MainController::StandbyPhotoSelector(std::function<void()> action) {
    // Without a game controller the land id is 0 and the photo list empty.
    const int32_t landId = gameController ? gameController->GetTargetCritterData().landId : 0;
    photoSelector->Reset(gameController ? ToTextures(gameController->GetPhotoList()) : std::vector<collection::PhotoSelector::Photo>{},
                         landId);
    // No photo was taken at all: there is nothing to choose or decorate.
    if (photoSelector->HasNoPhoto()) {
        // `action` is dropped on this path; the caller must not count on it being called.
        BackToHome();
        return;
    }
    std::string_view label = "BestShot";
    // The flag is stored before the message is shown, so the first-time text does not come back
    // even if the app is closed while it is open.
    if (!currentPlayerData.isDonePhotoSelector) {
        currentPlayerData.isDonePhotoSelector = true;
        SetPlayerData(currentPlayerData);
        Save();
        label = "PhotoFirst";
    }
    ShowMessage("Play", label, MessageDialog::ButtonModeOk, std::move(action));
}

void MainController::HidePhotoSelector(bool ok) {
    // Input stays locked through the hide and show animations; each path has to give it back or
    // hand over to a step that does.
    SetEnabled(false);
    if (ok) {
        collection::PhotoSelectorItem* chosen = photoSelector->GetPhotoSelectorItem();
        if (chosen == nullptr || !chosen->GetTexture()) {
            // OK without a usable photo leaves the selector open, so input must return here or the
            // screen would stay locked.
            SetEnabled(true);
            return;
        }
        // The frame is read from the chosen item now, before the hide callback clears the other
        // photos.
        photoEditor->SetDefaultPhotoFrame(chosen->GetPhotoFrameData());
        // The rest waits until the selector is hidden: the photos on display are not destroyed
        // while still visible, and input returns only when the editor has finished showing.
        photoSelector->Hide([this] {
            status = State::PHOTO_EDITOR;
            if (auto* sound = SoundManager::Instance()) sound->PlayBGM("Bgm_Headgear");
            players::AnalyticsEventManager::SetScreenName("PhotoEditor");
            photoEditor->ResetPhoto(photoSelector->DestroyOtherPhotos());
            photoEditor->Show([this] { SetEnabled(true); });
        });
        return;
    }
    // Nothing is destroyed yet: the photos go only in the message's callback, after the selector
    // has hidden, so backing out of the question keeps the choice intact.
    ShowMessage("Play", "PhotoSelect_Quit", MessageDialog::ButtonModeOkCancel, [this] {
        // The message dialog has its own hook to SetEnabled, so the lock is taken again for the
        // hide animation.
        SetEnabled(false);
        photoSelector->Hide([this] {
            photoSelector->DestroyAllPhotos();
            // The first quit ever saves its flag, shows one more message and goes home from that
            // message's button. Later quits go home by themselves after 0.3 s.
            if (!currentPlayerData.isDonePhotoSelectorQuit) {
                currentPlayerData.isDonePhotoSelectorQuit = true;
                SetPlayerData(currentPlayerData);
                Save();
                ShowMessage("Play", "PhotoSelect_QuitFirst", MessageDialog::ButtonModeOk, [this] { BackToHome(); });
                return;
            }
            platform::tween::Tweens::DelayedCall(0.3f, [this] { BackToHome(); });
        });
    });
}

void MainController::SaveScreenshot(const platform::render::PixelBuffer& picture, std::function<void(bool)> callback) {
    // The flag depends on the state at the moment of saving: it is true in the costume photo
    // editor and false in the session's editor, which runs under PHOTO_EDITOR.
    screenshotManager->Save(picture, std::move(callback), status == State::COSTUME_PHOTO_EDITOR);
}

}  // namespace core
