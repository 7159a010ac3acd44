#include "players/MigrationManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../core/TempDir.h"
#include "platform/base/LogCapture.h"
#include "platform/base/MainThread.h"
#include "tests/players/LocalBackend.h"

namespace players {
namespace {

constexpr const char* SaveText = "U0FWRURBVEFTQVZFREFUQQ==\n";

class MigrationManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::MainThread::BindToCurrentThread();
    }

    // One device: its own account file and device record, as a fresh start of the app makes them.
    std::unique_ptr<MigrationManager> Device(const std::string& name, core::GlobalData& global, std::string url = {}) {
        auto manager = std::make_unique<MigrationManager>();
        manager->Init(http, url.empty() ? backend->BaseUrl() : url, dir.Path() / (name + "_cloud.json"),
                      [] { return MigrationManager::Upload{SaveText, 4}; }, &global);
        return manager;
    }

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
        bool done = false;
        std::pair<std::string, std::string> code;
        sender.GenerateMigrationId([&](std::string id, std::string password) { code = {id, password}, done = true; },
                                   [&] { ADD_FAILURE() << "onError", done = true; },
                                   [&] { ADD_FAILURE() << "onMigrationCompleted", done = true; });
        Until(done);
        return code;
    }

    static std::string Undash(std::string id) {
        std::erase(id, '-');
        return id;
    }

    TempDir dir;
    LocalBackend local;
    server::BackendServer* backend = local.server.get();
    platform::net::HttpClient http;
};

TEST_F(MigrationManagerTest, MovesDataBetweenTwoDevicesAndTheSenderLearnsItMoved) {
    core::GlobalData senderGlobal, receiverGlobal;
    auto sender = Device("sender", senderGlobal);
    const auto [id, password] = Generate(*sender);
    EXPECT_TRUE(MigrationManager::HasDashedMigrationId(id));
    EXPECT_EQ(id.size(), 19u);
    EXPECT_EQ(std::filesystem::status(dir.Path() / "sender_cloud.json").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    auto receiver = Device("receiver", receiverGlobal);
    bool done = false;
    nlohmann::json map;
    receiver->Migration(Undash(id), password, [&](nlohmann::json m) { map = m, done = true; },
                        [&] { ADD_FAILURE() << "connection", done = true; }, [&] { ADD_FAILURE() << "process", done = true; });
    Until(done);
    EXPECT_EQ(map["data"], SaveText);

    done = false;
    receiver->CompleteMigration(Undash(id), password, map["uid"], [&] { done = true; },
                                [&] { ADD_FAILURE() << "complete", done = true; });
    Until(done);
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
    restarted->GenerateMigrationId([&](std::string, std::string) { ADD_FAILURE() << "generated", done = true; },
                                   [&] { ADD_FAILURE() << "error", done = true; }, [&] { done = true; });
    Until(done);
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
    enum { NONE, COMPLETE, CONNECTION, PROCESS } outcome = NONE;
    bool done = false;
    auto run = [&](MigrationManager& device, const std::string& code, const std::string& secret) {
        outcome = NONE, done = false;
        device.Migration(code, secret, [&](nlohmann::json) { outcome = COMPLETE, done = true; },
                         [&] { outcome = CONNECTION, done = true; }, [&] { outcome = PROCESS, done = true; });
        Until(done);
    };
    run(*receiver, Undash(id), password == "000000" ? "111111" : "000000");
    EXPECT_EQ(outcome, PROCESS);
    auto offline = Device("offline", global, "http://127.0.0.1:1");
    run(*offline, Undash(id), password);
    EXPECT_EQ(outcome, CONNECTION);
    run(*receiver, Undash(id), password);
    EXPECT_EQ(outcome, COMPLETE);

    // Downloaded but not confirmed, the upload still waits: the sender keeps its code.
    done = false;
    sender->FetchIsMigrationCompleted([&] { done = true; });
    Until(done);
    EXPECT_EQ(global.migrationId, id);
    EXPECT_FALSE(sender->IsMigrationCompletedToOtherDevice());
}

// The sender's code is shown again after a restart while its upload waits, and forgotten once
// the backend has nothing pending for the account (here the upload is dropped as expiry would).
TEST_F(MigrationManagerTest, TheSendersCodeOutlivesARestartUntilNothingIsPending) {
    core::GlobalData global, receiverGlobal;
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
    receiver->Migration(Undash(id), password, [&](nlohmann::json map) { uploader = map["uid"], done = true; },
                        [&] { ADD_FAILURE() << "connection", done = true; }, [&] { ADD_FAILURE() << "process", done = true; });
    Until(done);
    ASSERT_TRUE(local.store->TakeTransfer(Undash(id), uploader).value());
    fetchAfterRestart();
    EXPECT_EQ(global.migrationId, "");
}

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
