#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace platform::device {

enum class Permission { CAMERA = 0, STORAGE = 1, NOTIFICATIONS = 2 };

// Runtime permissions as a phone keeps them, for a desktop. The state lives in a JSON settings
// file in the data root ("permissions.json"), which the user may also edit:
//
//   { "answerWithoutPrompt": true,
//     "camera": { "granted": false, "refusals": 0 }, "storage": {...}, "notifications": {...} }
//
// A request is answered by the in-app prompt the UI installs, or, without one, by
// "answerWithoutPrompt". As on a phone, the rationale hint is shown only after one refusal, and
// after two refusals requests are refused without asking. A request and a visit to the settings
// take the app out of focus and back (focus hook), and every answer and focus change arrives
// through MainThread::Post. Main thread only.
class Permissions {
public:
    using Answer = std::function<void(bool granted)>;
    // Shows the prompt and calls the answer once; the answer may come later and from any thread.
    using PromptHook = std::function<void(Permission, Answer)>;
    // Shows the desktop settings page and calls `closed` once when the user leaves it.
    using SettingsHook = std::function<void(std::function<void()> closed)>;
    using FocusHook = std::function<void(bool focused)>;

    // The app's permissions, kept in Paths::DataRoot() / "permissions.json".
    static Permissions& Shared();

    // Reads the settings file; a missing one gives the defaults (camera and storage not granted,
    // notifications granted, requests granted without a prompt) and is written with the first
    // answer or change. A damaged file is set aside as "<name>.damaged" and the defaults are used.
    explicit Permissions(std::filesystem::path settingsFile);
    ~Permissions();
    Permissions(const Permissions&) = delete;
    Permissions& operator=(const Permissions&) = delete;

    bool IsGranted(Permission permission) const;
    // Whether to explain before asking again: after exactly one refusal.
    bool ShouldShowRationale(Permission permission) const;
    // Returns at once. Already granted: answers true. Refused twice: answers false without a
    // prompt. Otherwise the prompt decides and the answer is saved.
    void Request(Permission permission, Answer answer);
    // Leaves for the settings page: focus is lost, the settings hook runs (when there is one),
    // and on the return the settings file is read again and focus comes back.
    void OpenSettings();
    // The settings page's switch. Granting clears the refusals.
    void SetGranted(Permission permission, bool granted);

    void SetPromptHook(PromptHook hook);
    void SetSettingsHook(SettingsHook hook);
    void SetFocusHook(FocusHook hook);

    static std::string_view Name(Permission permission);

private:
    struct Entry {
        bool granted = false;
        int refusals = 0;
    };
    // Shared with the answers in flight, which may outlive this object.
    struct State {
        std::filesystem::path file;
        bool answerWithoutPrompt = true;
        std::array<Entry, 3> entries{};
        PromptHook prompt;
        SettingsHook settings;
        FocusHook focus;

        void Load();
        void Save() const;
        void Record(Permission permission, bool granted);
        void SendFocus(bool focused) const;
    };

    std::shared_ptr<State> state_;
};

}  // namespace platform::device
