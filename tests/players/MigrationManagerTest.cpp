/*
 * Runs whole transfers between devices over HTTP, against the real backend in this process or a
 * fake one that sends malformed answers. A sender uploads and gets an id and password, a receiver
 * downloads with Migration and confirms with CompleteMigration, and the sender learns of it
 * through FetchIsMigrationCompleted. Answers arrive as callbacks on the main thread queue, so each
 * test starts a call and then pumps that queue with Until. The parsers of the answers are also
 * tested alone, without a server.
 */
#include "players/MigrationManager.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "../core/TempDir.h"
#include "platform/base/LogCapture.h"
#include "platform/base/MainThread.h"
#include "tests/players/LocalBackend.h"

namespace players {
namespace {

// The transfer must hand this text back unchanged, including the newline at its end.
constexpr const char* SaveText = "U0FWRURBVEFTQVZFREFUQQ==\n";

class MigrationManagerTest : public ::testing::Test {
protected:
    // Callbacks are run by RunPending, which the tests call themselves, so the test's own thread
    // has to be the main thread.
    void SetUp() override { platform::MainThread::BindToCurrentThread(); }

    // One device: its own account file and device record, as a fresh start of the app makes them.
    std::unique_ptr<MigrationManager> Device(const std::string& name, core::GlobalData& global, std::string url = {}) {
        // The account file is named after the device: a second call with the same name acts as a
        // restart on the same account, and a new name starts without one. The record is passed by
        // pointer and must outlive the manager. An empty url means the local backend.
        auto manager = std::make_unique<MigrationManager>();
        manager->Init(
            http, url.empty() ? backend->BaseUrl() : url, dir.Path() / (name + "_cloud.json"),
            [] {
                return MigrationManager::Upload{SaveText, 4};
            },
            &global);
        return manager;
    }

    // Takes the flag by reference so that the loop sees the callback set it. RunPending runs that
    // callback on this thread, which is why a plain bool is enough. After ten seconds without an
    // answer the test fails instead of hanging.
    void Until(const bool& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < until) {
            platform::MainThread::RunPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(done);
    }

    // Generates on `sender`; returns {dashed id, password}.
    std::pair<std::string, std::string> Generate(MigrationManager& sender) {
        // The two wrong endings also set done, so they fail the test at once rather than after the
        // full wait.
        bool done = false;
        std::pair<std::string, std::string> code;
        sender.GenerateMigrationId(
            [&](std::string id, std::string password) {
                code = {id, password}, done = true;
            },
            [&] { ADD_FAILURE() << "onError", done = true; },
            [&] { ADD_FAILURE() << "onMigrationCompleted", done = true; });
        Until(done);
        return code;
    }

    // Players see the id with dashes, while the backend calls take the bare 16 digits.
    static std::string Undash(std::string id) {
        std::erase(id, '-');
        return id;
    }

    TempDir dir;
    LocalBackend local;
    // Initialised from local, so it has to stay declared after it.
    server::BackendServer* backend = local.server.get();
    platform::net::HttpClient http;
};

TEST_F(MigrationManagerTest, MovesDataBetweenTwoDevicesAndTheSenderLearnsItMoved) {
    core::GlobalData senderGlobal, receiverGlobal;
    auto sender = Device("sender", senderGlobal);
    const auto [id, password] = Generate(*sender);
    EXPECT_TRUE(MigrationManager::HasDashedMigrationId(id));
    // 16 digits and 3 dashes.
    EXPECT_EQ(id.size(), 19u);
    // The account file must be readable and writable by its owner alone, mode 0600.
    EXPECT_EQ(std::filesystem::status(dir.Path() / "sender_cloud.json").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    auto receiver = Device("receiver", receiverGlobal);
    bool done = false;
    nlohmann::json map;
    // This only downloads: the upload stays with the backend until CompleteMigration confirms it.
    receiver->Migration(
        Undash(id), password, [&](nlohmann::json m) { map = m, done = true; },
        [&] { ADD_FAILURE() << "connection", done = true; }, [&] { ADD_FAILURE() << "process", done = true; });
    Until(done);
    EXPECT_EQ(map["data"], SaveText);

    done = false;
    // The uid that came with the download names the uploading account, whose data is thereby
    // marked as moved.
    receiver->CompleteMigration(
        Undash(id), password, map["uid"], [&] { done = true; }, [&] { ADD_FAILURE() << "complete", done = true; });
    Until(done);
    // The mark belongs to the sender's account; the device that received the data carries on as
    // normal.
    EXPECT_FALSE(receiver->IsMigrationCompletedToOtherDevice());

    // The sender's next start: same account, and the backend says its data moved.
    senderGlobal.migrationId = id;
    auto restarted = Device("sender", senderGlobal);
    EXPECT_TRUE(restarted->IsSignedIn());
    done = false;
    restarted->FetchIsMigrationCompleted([&] { done = true; });
    Until(done);
    EXPECT_TRUE(restarted->IsMigrationCompletedToOtherDevice());
    done = false;
    // Once the data has moved, no new code is issued and the call ends in its third callback.
    restarted->GenerateMigrationId([&](std::string, std::string) { ADD_FAILURE() << "generated", done = true; },
                                   [&] { ADD_FAILURE() << "error", done = true; }, [&] { done = true; });
    Until(done);
    // The mark is cleared by SignOut itself, without waiting for the backend's answer.
    restarted->SignOut();
    EXPECT_FALSE(restarted->IsMigrationCompletedToOtherDevice());
}

// The developer's wipe signs out and quits at once: the answer to the sign-out comes after the
// device's client is gone, and must find nothing to call into.
TEST_F(MigrationManagerTest, ASignOutAnsweredAfterTheDeviceHasGoneDoesNothing) {
    core::GlobalData global;
    platform::LogCapture quiet;
    auto device = Device("leaving", global);
    (void)Generate(*device);
    // The manager is destroyed while the request may still be under way. There is no callback to
    // wait for, so the loop pumps the queue for half a second to let a late answer arrive; the
    // test passes if running it does no harm.
    device->SignOut();
    device.reset();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < until) {
        platform::MainThread::RunPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST_F(MigrationManagerTest, WrongCodesAndLostConnectionsAreToldApart) {
    core::GlobalData global;
    auto sender = Device("sender", global);
    const auto [id, password] = Generate(*sender);
    // The uploader has no moved mark, so its remembered id stays until the backend says otherwise.
    global.migrationId = id;

    platform::LogCapture quiet;
    auto receiver = Device("receiver", global);
    // Set back to NONE before each run, so the outcome of an earlier call cannot satisfy a later
    // check.
    enum { NONE, COMPLETE, CONNECTION, PROCESS } outcome = NONE;
    bool done = false;
    auto run = [&](MigrationManager& device, const std::string& code, const std::string& secret) {
        outcome = NONE, done = false;
        device.Migration(
            code, secret, [&](nlohmann::json) { outcome = COMPLETE, done = true; },
            [&] { outcome = CONNECTION, done = true; }, [&] { outcome = PROCESS, done = true; });
        Until(done);
    };
    // Picks a password that is sure to be wrong, even if the issued one happens to be 000000.
    run(*receiver, Undash(id), password == "000000" ? "111111" : "000000");
    EXPECT_EQ(outcome, PROCESS);
    // Nothing is expected to listen on port 1, so the connection is refused and the call ends as a
    // lost connection, not as a wrong code.
    auto offline = Device("offline", global, "http://127.0.0.1:1");
    run(*offline, Undash(id), password);
    EXPECT_EQ(outcome, CONNECTION);
    // The earlier wrong password has not used up the code.
    run(*receiver, Undash(id), password);
    EXPECT_EQ(outcome, COMPLETE);

    // Downloaded but not confirmed, the upload still waits: the sender keeps its code.
    done = false;
    sender->FetchIsMigrationCompleted([&] { done = true; });
    Until(done);
    EXPECT_EQ(global.migrationId, id);
    EXPECT_FALSE(sender->IsMigrationCompletedToOtherDevice());
}

// A backend whose answers are the wrong shape: a text where a number belongs, a number where a
// text belongs, members missing. Every call still ends in exactly one of its callbacks, as a
// failed call, and nothing throws.
TEST_F(MigrationManagerTest, MalformedAnswersAreFailedCalls) {
    // One set of answers: signIn serves both the anonymous sign-in and the token refresh, function
    // serves every backend function, and profile the account query.
    struct Case {
        const char* signIn;
        const char* function;
        const char* profile;
    };
    const char* good = R"({"uid":"u1","idToken":"t","refreshToken":"r","expiresIn":3600})";
    // In the first case the lifetime is text, so the session counts as expired at once; in the
    // second the uid is a number, so there is no session. The other four sign in properly and so
    // reach the odd function and profile answers. 1e400 in the last one is beyond the range of a
    // double.
    const Case cases[] = {
        {R"({"uid":"u1","idToken":"t","refreshToken":"r","expiresIn":"3600"})",
         R"({"result":{"id":1234567812345678,"password":"1"}})", R"({"uid":5})"},
        {R"({"uid":7,"idToken":"t","refreshToken":"r"})", R"({"result":{}})", R"({"uid":"u1","displayName":3})"},
        {good, R"({"error":{"status":404}})", R"([])"},
        {good, R"({"result":{"id":"1234567812345678","password":["1"]}})", R"({"error":{"status":{}}})"},
        {good, R"("result")", "not json"},
        {good, R"({"result":{"id":"1234567812345678","password":"123456"},"extra":1e400})", R"({"uid":"u1"})"},
    };
    platform::LogCapture quiet;
    // One server for every case: it answers as the case in hand says.
    std::atomic<const Case*> c{&cases[0]};
    httplib::Server fake;
    // An idle connection is kept for one second only, so shutting the server down at the end does
    // not wait long for it.
    fake.set_keep_alive_timeout(1);
    fake.Post("/v1/auth/signInAnonymously", [&](const httplib::Request&, httplib::Response& r) {
        r.set_content(c.load()->signIn, "application/json");
    });
    fake.Post("/v1/auth/token", [&](const httplib::Request&, httplib::Response& r) {
        r.set_content(c.load()->signIn, "application/json");
    });
    fake.Get("/v1/auth/profile", [&](const httplib::Request&, httplib::Response& r) {
        r.set_content(c.load()->profile, "application/json");
    });
    fake.Post(R"(/v1/functions/.*)", [&](const httplib::Request&, httplib::Response& r) {
        r.set_content(c.load()->function, "application/json");
    });
    // Binding comes before the thread starts, so the port is already known here.
    const int port = fake.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { fake.listen_after_bind(); });
    // Listening begins on the other thread; this waits up to 500 times 10 ms, five seconds, for
    // it.
    for (int i = 0; i < 500 && !fake.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fake.is_running());
    for (const Case& each : cases) {
        // Set before the device exists, so all its requests get this case's answers. The pointer
        // is atomic because the handlers read it on the server's threads.
        c = &each;
        SCOPED_TRACE(std::string(c.load()->signIn) + " / " + c.load()->function + " / " + c.load()->profile);
        core::GlobalData global;
        global.migrationId = "kept";
        // Without the old account file the device signs in anew instead of resuming the previous
        // case's session.
        std::filesystem::remove(dir.Path() / "malformed_cloud.json");
        auto device = Device("malformed", global, "http://127.0.0.1:" + std::to_string(port));
        int answers = 0;
        bool done = false;
        device->GenerateMigrationId(
            [&](std::string id, std::string) {
                // A code may only come through in the proper shape, already dashed for display.
                ++answers, done = true;
                EXPECT_EQ(id, "1234-5678-1234-5678");
            },
            [&] { ++answers, done = true; }, [&] { ++answers, done = true; });
        Until(done);
        done = false;
        device->Migration(
            "1234567812345678", "123456", [&](nlohmann::json) { ++answers, done = true; },
            [&] { ++answers, done = true; }, [&] { ++answers, done = true; });
        Until(done);
        done = false;
        device->CompleteMigration(
            "1234567812345678", "123456", "u0", [&] { ++answers, done = true; }, [&] { ++answers, done = true; });
        Until(done);
        // Nothing more arrives later.
        for (int i = 0; i < 20; ++i)
            platform::MainThread::RunPending(), std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Three calls with one callback each; a call that answered twice would make it four.
        EXPECT_EQ(answers, 3);
    }
    // listen_after_bind returns only once the server is stopped, so stop has to come before join.
    fake.stop();
    serving.join();
}

TEST(CloudServiceAnswers, MembersOfTheWrongTypeAreNoValues) {
    // The uid and both tokens must be texts, and the uid not empty, or there is no session at all.
    // The second argument is the current time, from which expiresAt is counted.
    EXPECT_FALSE(CloudService::ParseSession(R"({"uid":"u","idToken":"t","refreshToken":1})", 0));
    EXPECT_FALSE(CloudService::ParseSession(R"({"uid":"","idToken":"t","refreshToken":"r"})", 0));
    // A lifetime that is not a whole number of seconds counts as expired; an absurd one is cut.
    EXPECT_EQ(CloudService::ParseSession(R"({"uid":"u","idToken":"t","refreshToken":"r","expiresIn":"3600"})", 100)
                  ->expiresAt,
              100);
    // A negative lifetime is not subtracted: the result is 100, the current time, not 95.
    EXPECT_EQ(
        CloudService::ParseSession(R"({"uid":"u","idToken":"t","refreshToken":"r","expiresIn":-5})", 100)->expiresAt,
        100);
    // This is the largest unsigned 64-bit value, which does not fit a signed one; it counts as
    // expired rather than wrapping round.
    EXPECT_EQ(CloudService::ParseSession(
                  R"({"uid":"u","idToken":"t","refreshToken":"r","expiresIn":18446744073709551615})", 0)
                  ->expiresAt,
              0);
    EXPECT_EQ(CloudService::ParseSession(R"({"uid":"u","idToken":"t","refreshToken":"r","expiresIn":99999999})", 0)
                  ->expiresAt,
              CloudService::MaxTokenLifetime);
    // In a stored session expiresAt must be a number, or the whole session is dropped; a bad
    // expiresIn from the backend merely makes it expired.
    EXPECT_FALSE(CloudService::ParseStoredSession(R"({"uid":"u","idToken":"t","refreshToken":"r","expiresAt":"1"})"));
    EXPECT_EQ(
        CloudService::ParseStoredSession(R"({"uid":"u","idToken":"t","refreshToken":"r","expiresAt":7})")->expiresAt,
        7);
    // The display name is optional and falls back to empty, but a profile without a usable uid is
    // refused.
    EXPECT_EQ(CloudService::ParseProfile(R"({"uid":"u","displayName":[1]})")->displayName, "");
    EXPECT_FALSE(CloudService::ParseProfile(R"({"uid":null})"));
    // An error object whose status is not text is reported as unknown; an error that is no object
    // leaves only the HTTP status to report.
    EXPECT_EQ(CloudService::DescribeAnswer(500, R"({"error":{"status":5}})"), "backend refused (unknown)");
    EXPECT_EQ(CloudService::DescribeAnswer(500, R"({"error":"x"})"), "backend answered 500");
    // The id has to be text; the same digits as a number are refused.
    EXPECT_FALSE(MigrationManager::ReadIssuedId(nlohmann::json::parse(R"({"id":1234567812345678,"password":"1"})")));
    EXPECT_FALSE(MigrationManager::ReadIssuedId(nlohmann::json::parse(R"([1])")));
    EXPECT_EQ(
        MigrationManager::ReadIssuedId(nlohmann::json::parse(R"({"id":"1234567812345678","password":"9"})"))->shownId,
        "1234-5678-1234-5678");
}

// The sender's code is shown again after a restart while its upload waits, and forgotten once
// the backend has nothing pending for the account (here the upload is dropped as expiry would).
TEST_F(MigrationManagerTest, TheSendersCodeOutlivesARestartUntilNothingIsPending) {
    core::GlobalData global, receiverGlobal;
    // The device is a temporary and is gone at the end of this statement, as if the app had been
    // closed after showing the code.
    const auto [id, password] = Generate(*Device("sender", global));
    global.migrationId = id;
    auto fetchAfterRestart = [&] {
        auto restarted = Device("sender", global);
        bool done = false;
        restarted->FetchIsMigrationCompleted([&] { done = true; });
        Until(done);
        EXPECT_FALSE(restarted->IsMigrationCompletedToOtherDevice());
    };
    fetchAfterRestart();
    EXPECT_EQ(global.migrationId, id);

    auto receiver = Device("receiver", receiverGlobal);
    bool done = false;
    std::string uploader;
    receiver->Migration(
        Undash(id), password, [&](nlohmann::json map) { uploader = map["uid"], done = true; },
        [&] { ADD_FAILURE() << "connection", done = true; }, [&] { ADD_FAILURE() << "process", done = true; });
    Until(done);
    // Takes the upload straight out of the store, so no move is ever confirmed. The sender then
    // finds nothing pending and forgets its code, yet does not count as moved.
    ASSERT_TRUE(local.store->TakeTransfer(Undash(id), uploader).value());
    fetchAfterRestart();
    EXPECT_EQ(global.migrationId, "");
}

// Dashes go only between groups, so 1234 gets none at its end. The check looks for four dashed
// groups of digits and lets more text follow, but a last group of three digits or a group of
// letters fails.
TEST(MigrationManagerIds, DashesEveryFourDigitsAndFindsTheFourGroups) {
    EXPECT_EQ(MigrationManager::DashMigrationId("1234567812345678"), "1234-5678-1234-5678");
    EXPECT_EQ(MigrationManager::DashMigrationId("12345678"), "1234-5678");
    EXPECT_EQ(MigrationManager::DashMigrationId("1234"), "1234");
    EXPECT_FALSE(MigrationManager::HasDashedMigrationId("1234-5678-1234-567"));
    EXPECT_TRUE(MigrationManager::HasDashedMigrationId("1234-5678-1234-5678-9"));
    EXPECT_FALSE(MigrationManager::HasDashedMigrationId("abcd-5678-1234-5678"));
}

}  // namespace
}  // namespace players
