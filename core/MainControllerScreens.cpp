// The screens the controller owns, the input lock and the Back key.
#include "core/MainController.h"

#include "core/Cover.h"
#include "core/Home.h"
#include "core/Loading.h"
#include "core/MessageDialog.h"
#include "core/Transition.h"
#include "platform/scene/Node.h"
#include "platform/ui/CanvasGroup.h"

namespace core {

// Screens are built in draw order: the session's world at the back, the screens above it, the
// shared overlays on top.
void MainController::BuildScreens(platform::scene::Node& root) {
    inputGroup_ = root.GetComponent<platform::ui::CanvasGroup>();
    if (inputGroup_ == nullptr) inputGroup_ = &root.AddComponent<platform::ui::CanvasGroup>();
    home = &Home::Create(root);
    cover = &Cover::Create(root);
    transition = &Transition::Create(root);
    messageDialog = &MessageDialog::Create(root);
    messageDialog->setInputEnabled = [this](bool enabled) { SetEnabled(enabled); };
    loading = &Loading::Create(root);
}

// Every screen wires its buttons and hides, in the fixed start-up order.
void MainController::InitScreens() {
    cover->Init();
    home->Init(HomeLink());
    messageDialog->Init();
    loading->Init();
    transition->Init();
}

bool MainController::Enabled() const { return inputGroup_ != nullptr && inputGroup_->interactable; }

void MainController::SetEnabled(bool enabled) {
    if (inputGroup_ == nullptr) return;
    inputGroup_->interactable = enabled;
    inputGroup_->blocksRaycasts = enabled;
}

void MainController::ShowMessageDialog(MessageDialog::Message message) {
    messageDialog->ShowMessageDialog(std::move(message));
}

}  // namespace core
