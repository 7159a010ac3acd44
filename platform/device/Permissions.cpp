/*
 * Keeps a granted flag and a refusal count for each of three permissions in one State object,
 * stored as JSON, and turns requests and settings visits into steps posted to the main thread.
 * Those steps hold State weakly, so one that runs after the owner is gone finds nothing and stops.
 * An ungranted request goes from Request through the prompt hook, when there is one, to a
 * finishing step that records, saves, answers and only then returns focus. Hooks are looked up
 * when the step runs, so one installed shortly after the request still takes effect.
 */
#include "platform/device/Permissions.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>

#include "platform/base/AtomicFile.h"
#include "platform/base/Log.h"
#include "platform/base/MainThread.h"
#include "platform/device/Paths.h"

namespace platform::device {
namespace {

constexpr std::array AllPermissions{Permission::CAMERA, Permission::STORAGE, Permission::NOTIFICATIONS};

// The enum values 0 to 2 are used directly as positions in the three-element entries array, so a
// further permission needs a larger array as well as a place in AllPermissions and a name.
size_t Index(Permission permission) { return static_cast<size_t>(permission); }

}  // namespace

// These names are also the member keys in the settings file; after a rename, Load would skip the
// entry stored under the old key.
std::string_view Permissions::Name(Permission permission) {
    switch (permission) {
        case Permission::CAMERA: return "camera";
        case Permission::STORAGE: return "storage";
        case Permission::NOTIFICATIONS: return "notifications";
    }
    return "unknown";
}

Permissions& Permissions::Shared() {
    static Permissions shared(Paths::DataRoot() / "permissions.json");
    return shared;
}

Permissions::Permissions(std::filesystem::path settingsFile) : state_(std::make_shared<State>()) {
    state_->file = std::move(settingsFile);
    // Set before Load, so a file without a "notifications" member leaves it granted.
    state_->entries[Index(Permission::NOTIFICATIONS)].granted = true;
    state_->Load();
}

Permissions::~Permissions() = default;

void Permissions::State::Load() {
    std::error_code error;
    // A missing file reads as the defaults and is written with the first answer or change, so
    // a start that stops at the storage check leaves the data folder as it found it.
    if (!std::filesystem::exists(file, error)) return;
    Result<std::string> text = AtomicFile::Read(file);
    if (!text) {
        Log::Warning("permission settings unreadable, keeping the current ones: " + text.error());
        return;
    }
    try {
        const nlohmann::json json = nlohmann::json::parse(*text);
        bool answer = json.value("answerWithoutPrompt", answerWithoutPrompt);
        // Values are read into copies and assigned only once the whole file has been read: a wrong
        // type in the last member throws and leaves the live settings untouched.
        std::array<Entry, 3> read = entries;
        for (Permission permission : AllPermissions) {
            const auto member = json.find(std::string(Name(permission)));
            if (member == json.end()) continue;
            Entry& entry = read[Index(permission)];
            entry.granted = member->value("granted", entry.granted);
            // A negative count in an edited file, say -3, is taken as 0.
            entry.refusals = std::max(0, member->value("refusals", entry.refusals));
        }
        answerWithoutPrompt = answer;
        entries = read;
    } catch (const nlohmann::json::exception& failure) {
        Log::Warning("permission settings " + file.string() + " are damaged (" + failure.what() +
                     "); set aside, keeping the current settings");
        if (Status aside = AtomicFile::SetAside(file); !aside) Log::Warning(aside.error());
        Save();
    }
}

void Permissions::State::Save() const {
    nlohmann::ordered_json json;
    json["answerWithoutPrompt"] = answerWithoutPrompt;
    for (Permission permission : AllPermissions) {
        const Entry& entry = entries[Index(permission)];
        json[std::string(Name(permission))] = {{"granted", entry.granted}, {"refusals", entry.refusals}};
    }
    if (Status saved = AtomicFile::Write(file, json.dump(2) + "\n"); !saved)
        Log::Warning("permission settings not saved: " + saved.error());
}

// Counts refusals in a row: two refusals take the count from 0 to 2, and a grant at any point sets
// it back to 0.
void Permissions::State::Record(Permission permission, bool granted) {
    Entry& entry = entries[Index(permission)];
    entry.granted = granted;
    if (granted) entry.refusals = 0;
    else ++entry.refusals;
    Save();
}

void Permissions::State::SendFocus(bool focused) const {
    if (focus) focus(focused);
}

bool Permissions::IsGranted(Permission permission) const { return state_->entries[Index(permission)].granted; }

bool Permissions::ShouldShowRationale(Permission permission) const {
    const Entry& entry = state_->entries[Index(permission)];
    return !entry.granted && entry.refusals == 1;
}

void Permissions::Request(Permission permission, Answer answer) {
    const Entry& entry = state_->entries[Index(permission)];
    if (entry.granted) {
        // Posted, not called here, so the answer takes the same route as a prompted one. It
        // touches no State and needs no weak pointer.
        MainThread::Post([answer = std::move(answer)] {
            if (answer) answer(true);
        });
        return;
    }
    std::weak_ptr<State> weak = state_;
    // Runs once on the main thread with the user's choice; later calls of the answer are ignored.
    auto finish = [weak, permission, answer = std::move(answer)](bool granted) {
        std::shared_ptr<State> state = weak.lock();
        if (!state) return;
        // Recorded before the answer runs, so a callback that asks IsGranted sees the new result.
        // The local shared pointer keeps State alive even if the callback destroys the Permissions
        // object.
        state->Record(permission, granted);
        if (answer) answer(granted);
        state->SendFocus(true);
    };
    const bool refusedForGood = entry.refusals >= 2;
    MainThread::Post([weak, permission, refusedForGood, finish = std::move(finish)]() mutable {
        std::shared_ptr<State> state = weak.lock();
        if (!state) return;
        state->SendFocus(false);
        if (refusedForGood || !state->prompt) {
            // An automatic refusal is recorded like any other, so a count of 2 becomes 3.
            finish(!refusedForGood && state->answerWithoutPrompt);
            return;
        }
        // Copies of the answer share this flag, and the atomic exchange lets only the first call
        // through, even when two threads answer together.
        auto answered = std::make_shared<std::atomic<bool>>(false);
        auto shared = std::make_shared<decltype(finish)>(std::move(finish));
        state->prompt(permission, [answered, shared](bool granted) {
            if (answered->exchange(true)) return;
            MainThread::Post([shared, granted] { (*shared)(granted); });
        });
    });
}

void Permissions::OpenSettings() {
    std::weak_ptr<State> weak = state_;
    MainThread::Post([weak] {
        std::shared_ptr<State> state = weak.lock();
        if (!state) return;
        state->SendFocus(false);
        auto back = [weak] {
            std::shared_ptr<State> returning = weak.lock();
            if (!returning) return;
            // Picks up what was edited during the visit; if the file is missing, the settings in
            // memory stay.
            returning->Load();
            returning->SendFocus(true);
        };
        if (!state->settings) {
            back();
            return;
        }
        auto closed = std::make_shared<std::atomic<bool>>(false);
        state->settings([closed, back] {
            if (closed->exchange(true)) return;
            MainThread::Post(back);
        });
    });
}

// Switching off leaves the refusal count alone, so it does not bring requests closer to being
// refused without a prompt.
void Permissions::SetGranted(Permission permission, bool granted) {
    Entry& entry = state_->entries[Index(permission)];
    entry.granted = granted;
    if (granted) entry.refusals = 0;
    state_->Save();
}

void Permissions::SetPromptHook(PromptHook hook) { state_->prompt = std::move(hook); }

void Permissions::SetSettingsHook(SettingsHook hook) { state_->settings = std::move(hook); }

void Permissions::SetFocusHook(FocusHook hook) { state_->focus = std::move(hook); }

}  // namespace platform::device
