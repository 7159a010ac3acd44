#pragma once

namespace platform::device {
class Permissions;
}
namespace shell {
class MainController;
}

namespace app {

// The desktop's answers to the app's permission requests. The camera is the user's to allow:
// its request is a question in the app's own message box, and "open settings" shows the camera
// switch the settings page of a phone would. Storage and notifications need no question on a
// desktop and are allowed at once.
class PermissionPrompts {
public:
    static void Install(platform::device::Permissions& permissions, shell::MainController& controller);
};

}  // namespace app
