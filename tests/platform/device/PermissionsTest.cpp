/*
 * Checks a service that asks for permissions, remembers the answers in a JSON file and reports
 * when the app loses and regains focus. Requests and visits to the settings are carried out
 * through the main thread's queue, so the tests drain it between a step and its check. Focus
 * changes and answers go into one event list, which makes their order testable. A second object on
 * the same file stands for a restart.
 */
#include "platform/device/Permissions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/MainThread.h"

namespace platform::device {
namespace {

class PermissionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::path(BB_BINARY_DIR) / "test-data" / "permissions" /
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        file_ = dir_ / "permissions.json";
        // The tests drain the queue themselves, so the test's thread has to be the main thread.
        MainThread::BindToCurrentThread();
    }

    // A task may queue another one, so the queue is run until a pass finds nothing; a single pass
    // could stop halfway through a request.
    static void RunMainThread() {
        while (MainThread::RunPending() > 0) {
        }
    }

    // Records focus changes and answers as one event list, in the order they arrive.
    void Watch(Permissions& permissions) {
        permissions.SetFocusHook([this](bool focused) { events_.push_back(focused ? "focus" : "blur"); });
    }
    // Every call adds an event, so an answer delivered twice would show up in the list.
    Permissions::Answer Record() {
        return [this](bool granted) { events_.push_back(granted ? "granted" : "refused"); };
    }

    std::filesystem::path dir_;
    std::filesystem::path file_;
    std::vector<std::string> events_;
};

TEST_F(PermissionsTest, PromptAnswersTheRequestAndTheAnswerIsKept) {
    {
        Permissions permissions(file_);
        Watch(permissions);
        // Empty until the prompt is shown, so "not asked" differs from every permission.
        std::optional<Permission> asked;
        Permissions::Answer pending;
        permissions.SetPromptHook([&](Permission permission, Permissions::Answer answer) {
            asked = permission;
            // The answer is kept and not called, which holds the prompt open while the test looks
            // at the state in between.
            pending = std::move(answer);
        });
        EXPECT_FALSE(permissions.IsGranted(Permission::CAMERA));
        permissions.Request(Permission::CAMERA, Record());
        EXPECT_TRUE(events_.empty()) << "nothing happens inside Request";
        RunMainThread();
        ASSERT_EQ(asked, Permission::CAMERA);
        EXPECT_EQ(events_, std::vector<std::string>{"blur"});

        pending(true);
        pending(false);  // a second answer is ignored
        RunMainThread();
        // The requester hears the answer before the app regains focus, and the second call adds no
        // event.
        EXPECT_EQ(events_, (std::vector<std::string>{"blur", "granted", "focus"}));
        EXPECT_TRUE(permissions.IsGranted(Permission::CAMERA));
        // A grant covers only the permission that was asked for.
        EXPECT_FALSE(permissions.IsGranted(Permission::STORAGE));
    }
    Permissions reloaded(file_);
    EXPECT_TRUE(reloaded.IsGranted(Permission::CAMERA));
    EXPECT_TRUE(reloaded.IsGranted(Permission::NOTIFICATIONS)) << "notifications start allowed";
}

TEST_F(PermissionsTest, TwoRefusalsEndTheRationaleAndFurtherPrompts) {
    Permissions permissions(file_);
    int prompts = 0;
    permissions.SetPromptHook([&](Permission, Permissions::Answer answer) {
        ++prompts;
        // Answers from inside the hook, before it returns; the test above covers an answer that
        // comes later.
        answer(false);
    });
    EXPECT_FALSE(permissions.ShouldShowRationale(Permission::STORAGE)) << "not before the first request";
    permissions.Request(Permission::STORAGE, Record());
    RunMainThread();
    // One refusal turns the rationale on, the second turns it off for good.
    EXPECT_TRUE(permissions.ShouldShowRationale(Permission::STORAGE));
    permissions.Request(Permission::STORAGE, Record());
    RunMainThread();
    EXPECT_FALSE(permissions.ShouldShowRationale(Permission::STORAGE));

    events_.clear();
    // Focus is watched only from here on, so the list shows the third request alone.
    Watch(permissions);
    permissions.Request(Permission::STORAGE, Record());
    RunMainThread();
    EXPECT_EQ(prompts, 2) << "refused for good: no prompt";
    // Even without a prompt the request goes through the same sequence: blur, answer, focus.
    EXPECT_EQ(events_, (std::vector<std::string>{"blur", "refused", "focus"}));
    EXPECT_FALSE(permissions.IsGranted(Permission::STORAGE));

    permissions.SetGranted(Permission::STORAGE, true);  // the user turns it on in the settings
    EXPECT_TRUE(permissions.IsGranted(Permission::STORAGE));
    EXPECT_FALSE(permissions.ShouldShowRationale(Permission::STORAGE));
}

TEST_F(PermissionsTest, WithoutAPromptTheSettingsFileAnswers) {
    // Written before the service is created, which reads it. "answerWithoutPrompt" is the answer
    // used when no prompt hook is installed.
    std::ofstream(file_) << R"({"answerWithoutPrompt": false, "camera": {"granted": false, "refusals": 0}})";
    Permissions permissions(file_);
    permissions.Request(Permission::CAMERA, Record());
    RunMainThread();
    EXPECT_EQ(events_, std::vector<std::string>{"refused"});
    // The automatic refusal counts like one by the user: refusals go from 0 to 1, and the
    // rationale is due.
    EXPECT_TRUE(permissions.ShouldShowRationale(Permission::CAMERA));

    events_.clear();
    permissions.SetGranted(Permission::CAMERA, true);
    permissions.Request(Permission::CAMERA, Record());
    RunMainThread();
    // The file would still answer no, so the stored grant is consulted first.
    EXPECT_EQ(events_, std::vector<std::string>{"granted"}) << "granted already: answered without leaving the app";
}

TEST_F(PermissionsTest, SettingsVisitLosesFocusAndReturnsWithTheEditedState) {
    Permissions permissions(file_);
    Watch(permissions);
    std::function<void()> leave;
    // Keeps the callback that ends the visit; until it is called the app stays in the background.
    permissions.SetSettingsHook([&](std::function<void()> closed) { leave = std::move(closed); });

    permissions.OpenSettings();
    RunMainThread();
    EXPECT_EQ(events_, std::vector<std::string>{"blur"});
    ASSERT_TRUE(leave);
    // Changed by hand while away; read again on the return.
    std::ofstream(file_) << R"({"camera": {"granted": true, "refusals": 0}})";
    leave();
    RunMainThread();
    EXPECT_EQ(events_, (std::vector<std::string>{"blur", "focus"}));
    // The service was created before the file existed, so this grant can only come from reading
    // the file on the return.
    EXPECT_TRUE(permissions.IsGranted(Permission::CAMERA));

    permissions.SetSettingsHook(nullptr);
    permissions.OpenSettings();
    RunMainThread();
    // Without a hook the visit ends at once, and both events come from the same drain.
    EXPECT_EQ(events_, (std::vector<std::string>{"blur", "focus", "blur", "focus"}));
}

TEST_F(PermissionsTest, DamagedSettingsAreSetAsideAndDefaultsUsed) {
    // The text breaks off before its closing braces, so it does not parse as JSON.
    std::ofstream(file_) << R"({"camera": {"granted": "yes")";
    Permissions permissions(file_);
    EXPECT_FALSE(permissions.IsGranted(Permission::CAMERA));
    EXPECT_TRUE(std::filesystem::exists(file_.string() + ".damaged"));
    Permissions again(file_);  // the rewritten file reads cleanly
    // This permission starts granted, so the fresh file must hold or imply the defaults.
    EXPECT_TRUE(again.IsGranted(Permission::NOTIFICATIONS));
}

TEST_F(PermissionsTest, AnswerAfterTheServiceIsGoneDoesNothing) {
    Permissions::Answer late;
    bool called = false;
    {
        // The block destroys the service while its prompt is still open; only `late` survives.
        Permissions permissions(file_);
        permissions.SetPromptHook([&](Permission, Permissions::Answer answer) { late = std::move(answer); });
        permissions.Request(Permission::CAMERA, [&](bool) { called = true; });
        RunMainThread();
    }
    // Calling an empty std::function would throw, so the test first makes sure the prompt was
    // reached.
    ASSERT_TRUE(late);
    late(true);
    RunMainThread();
    // The answer has to notice that its service is gone, and the requester is not called either.
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace platform::device
