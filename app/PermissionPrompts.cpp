/*
 * Turns permission requests into yes-or-no questions in the app's message box. Install sets two
 * hooks on the permissions object: one answers a request, the other stands in for a settings page
 * and can switch the camera on. Both go through Ask, which hands the pressed button back as a
 * bool.
 */
#include "app/PermissionPrompts.h"

#include "core/text/UtilText.h"
#include "core/ui/MessageDialog.h"
#include "platform/device/Permissions.h"
#include "shell/MainController.h"

namespace app {
namespace {

using platform::device::Permission;

// Asks with the app's message box; OK gives `answer(true)`, the other button `answer(false)`.
void Ask(shell::MainController& controller, std::string_view text, std::string_view yes, std::string_view no,
         std::function<void(bool)> answer) {
    // Both buttons hold the same function object through this pointer, so whichever is pressed
    // reaches one answer and its captured state.
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(answer));
    controller.ShowMessageDialog({.str = Util::GetLocalizeText("Flow", text),
                                  .okAction = [shared] { (*shared)(true); },
                                  .cancelAction = [shared] { (*shared)(false); },
                                  .buttonMode = core::MessageDialog::ButtonModeOkCancel,
                                  .thumbMode = std::string(core::MessageDialog::ThumbModeSettings),
                                  .okStr = Util::GetLocalizeText("Flow", yes),
                                  .cancelStr = Util::GetLocalizeText("Flow", no)});
}

}  // namespace

void PermissionPrompts::Install(platform::device::Permissions& permissions, shell::MainController& controller) {
    // Both hooks keep plain references, so the controller has to live as long as a request can
    // still arrive.
    permissions.SetPromptHook([&controller](Permission permission, platform::device::Permissions::Answer answer) {
        if (permission != Permission::CAMERA) {
            answer(true);
            return;
        }
        Ask(controller, "Camera_Permission_Ask", "Camera_Permission_Allow", "Camera_Permission_Deny",
            std::move(answer));
    });
    permissions.SetSettingsHook([&controller, &permissions](std::function<void()> closed) {
        Ask(controller, "Camera_Permission_Settings", "Camera_Permission_TurnOn", "Camera_Permission_KeepOff",
            [&permissions, closed = std::move(closed)](bool turnOn) {
                // The grant is stored before `closed` runs, so whoever it wakes finds the new
                // value; declining changes nothing but still calls `closed`.
                if (turnOn) permissions.SetGranted(Permission::CAMERA, true);
                closed();
            });
    });
}

}  // namespace app
