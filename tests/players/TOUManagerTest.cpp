/*
 * Tests how TOUManager fetches a version document and then, when needed, the list of terms,
 * against a local HTTP backend. Each test publishes documents in the backend's store, starts a
 * manager and steps the engine by hand until the fetch has ended, then reads its flags and texts.
 * Managers made within one test share a cache directory, so what one downloads a later one can
 * find.
 */
#include "players/TOUManager.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "../core/TempDir.h"
#include "platform/base/LogCapture.h"
#include "platform/base/MainThread.h"
#include "platform/device/Reachability.h"
#include "platform/scene/Engine.h"
#include "tests/players/LocalBackend.h"

namespace players {
namespace {

// GetTerms answers from docType 1 and GetPrivacyPolicy from docType 2. Only "en" is present, so
// any other locale has no entry.
constexpr const char* Kiyaku =
    R"([{"docType":1,"locale":"en","value":"Terms text"},{"docType":2,"locale":"en","value":"Privacy text"}])";

// The terms version goes out as a JSON string, so Version(3) holds "kiyaku":"3". The default
// minimum lies below the 1.2.0 the tests run as, so no app update is due unless a test raises it.
std::string Version(int kiyaku, const std::string& minimum = "1.0.0") {
    return R"({"kiyaku":")" + std::to_string(kiyaku) + R"(","ios_minimum":"1.0","android_minimum":")" + minimum +
           R"("})";
}

class TOUManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::MainThread::BindToCurrentThread();
        ASSERT_TRUE(store->PutDocument("kiyaku.json", Kiyaku));
    }

    // Returns once the fetch has ended, whether it succeeded or not, so callers must check the
    // flags. An empty host means the local backend.
    std::shared_ptr<TOUManager> Fetch(int agreedVersion, std::string host = {}) {
        TOUManager::Options options;
        options.host = host.empty() ? backend->SupportUrl() : host;
        options.appVersion = "1.2.0";
        options.timeOut = timeOut;
        options.makeStore = [this] {
            return core::SaveData(TOUManager::TOUKey, cacheDir.Path(), cacheDir.Path() / "legacy");
        };
        auto manager = TOUManager::Create(http, options);
        manager->InitWithFetch(agreedVersion);
        engine.Step(0.2f);  // past the fetch's start-up delay
        // A failed version fetch ends the routine with the list flags still raised.
        Settle([&] {
            // Success clears both fetching flags; without the last condition, a failed version
            // fetch would keep Settle waiting until its deadline.
            return !manager->_isFetchingVersion && (!manager->_isFetchingTOU || manager->_isNotCompletedVersion);
        });
        return manager;
    }

    // Steps frames of 0.1 s until the condition holds; the network answers in real time.
    void Settle(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < until) {
            engine.Step(0.1f);
            // Engine time runs far ahead of real time here, so this pause gives the server a
            // chance to answer between frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(done());
    }

    TempDir cacheDir;
    platform::scene::Engine engine;
    LocalBackend local;
    server::ServerStore* store = local.store.get();
    server::BackendServer* backend = local.server.get();
    // Declared after the server so it goes first, closing its kept-alive connections; the server
    // then stops without waiting out their idle time.
    platform::net::HttpClient http;
    // Fetch copies this when called, so a change affects only later fetches.
    float timeOut = TOUManager::TimeOut;
};

TEST_F(TOUManagerTest, DownloadsTheListOnlyWhenTheTermsChangedOrNoneIsCached) {
    struct Case {
        const char* what;
        int agreed, published;
        bool cacheFirst;
        bool needUpdate, downloads;
    };
    // Equal versions need no new agreement, yet the list is still downloaded if none is cached.
    // Version 0 on both sides needs neither, even with an empty cache.
    const Case cases[] = {
        {"agreed 3, published 3, list cached", 3, 3, true, false, false},
        {"agreed 3, published 3, nothing cached", 3, 3, false, false, true},
        {"never agreed, published 1", 0, 1, false, true, true},
        {"never agreed, published 0", 0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case saved; otherwise "nothing cached" would find the first
        // case's list.
        core::SaveData(TOUManager::TOUKey, cacheDir.Path(), cacheDir.Path() / "legacy").Delete();
        if (c.cacheFirst) {
            // Publishing one version above the agreed one (4 against 3) forces a download that
            // fills the cache, before the real version is published below.
            ASSERT_TRUE(store->PutDocument("version.json", Version(c.published + 1)));
            ASSERT_TRUE(Fetch(c.agreed)->_isFetchSuccessTou);
        }
        ASSERT_TRUE(store->PutDocument("version.json", Version(c.published)));
        auto manager = Fetch(c.agreed);
        EXPECT_FALSE(manager->IsNotCompletedVersion());
        EXPECT_FALSE(manager->IsNotCompletedTOU());
        EXPECT_EQ(manager->GetNextTOUVersion(), c.published);
        EXPECT_EQ(manager->IsNeedTOUUpdate(), c.needUpdate);
        // This flag tells a download from a cached list, since IsNotCompletedTOU is false for
        // both.
        EXPECT_EQ(manager->_isFetchSuccessTou, c.downloads);
        if (c.downloads || c.cacheFirst) {
            EXPECT_EQ(manager->GetTerms("en"), "Terms text");
        }
    }
}

TEST_F(TOUManagerTest, ListsSurviveOfflineThroughTheCache) {
    ASSERT_TRUE(store->PutDocument("version.json", Version(1)));
    ASSERT_TRUE(Fetch(0)->_isFetchSuccessTou);

    platform::LogCapture quiet;
    auto offline = Fetch(1, "http://127.0.0.1:1/bxp");  // nothing listens there
    EXPECT_TRUE(offline->IsNotCompletedVersion());
    // This manager reached no server, so the text can only come from the list the first one saved.
    EXPECT_EQ(offline->GetPrivacyPolicy("en"), "Privacy text");
    EXPECT_EQ(offline->GetPrivacyPolicy("fr"), "");
    // Offline is the device's own answer, not whether the site answers.
    platform::device::Reachability::OverrideInternetReachable(true);
    EXPECT_FALSE(offline->IsOffline());
    platform::device::Reachability::OverrideInternetReachable(false);
    EXPECT_TRUE(offline->IsOffline());
    // The override is not tied to this fixture, so it is lifted before other tests run.
    platform::device::Reachability::OverrideInternetReachable(std::nullopt);
    bool answered = false, result = true;
    // The fetch is already over, so the callback runs inside this call, with no further frame.
    // Starting result at true shows that the false came from the callback.
    offline->WaitFetchVersion([&](bool ok) { answered = true, result = ok; });
    EXPECT_TRUE(answered);
    EXPECT_FALSE(result);
}

// Documents handed in (the pack's, while the backend is down) are read in place of the site:
// nothing is asked of the network, and they answer as the site's would, the minimum version too.
TEST_F(TOUManagerTest, DocumentsHandedInAreReadInPlaceOfTheSite) {
    struct Case {
        std::string version;
        bool needAppUpdate;
    };
    for (const Case& c : {Case{Version(1), false}, Case{Version(1, "1.3"), true}}) {
        TOUManager::Options options;
        options.host = "http://127.0.0.1:1/bxp";  // nothing listens there
        options.appVersion = "1.2.0";
        options.makeStore = [this] {
            return core::SaveData(TOUManager::TOUKey, cacheDir.Path(), cacheDir.Path() / "legacy");
        };
        options.documents = {{"version.json", c.version}, {"kiyaku.json", Kiyaku}};
        auto manager = TOUManager::Create(http, options);
        manager->InitWithFetch(0);
        engine.Step(0.2f);
        // No way out for a failed version fetch here: such a failure would run into Settle's
        // deadline and fail the test.
        Settle([&] { return !manager->_isFetchingVersion && !manager->_isFetchingTOU; });
        EXPECT_FALSE(manager->IsNotCompletedVersion()) << c.version;
        EXPECT_FALSE(manager->IsNotCompletedTOU()) << c.version;
        EXPECT_EQ(manager->GetNextTOUVersion(), 1);
        EXPECT_TRUE(manager->IsNeedTOUUpdate());
        EXPECT_EQ(manager->IsNeedAppUpdate(), c.needAppUpdate) << c.version;
        EXPECT_EQ(manager->GetTerms("en"), "Terms text");
    }
}

TEST_F(TOUManagerTest, AGarbledVersionDocumentIsAFailedFetch) {
    platform::LogCapture quiet;
    // The second body has a valid terms version, so its minimum "1.x" alone is enough to fail the
    // whole document.
    for (const std::string& body : {std::string("not json"), Version(2, "1.x"), std::string(R"({"kiyaku":"two"})")}) {
        ASSERT_TRUE(store->PutDocument("version.json", body));
        auto manager = Fetch(1);
        EXPECT_TRUE(manager->IsNotCompletedVersion()) << body;
        EXPECT_FALSE(manager->IsNeedAppUpdate()) << body;
    }
    // A well-formed minimum of 1.3 against app version 1.2.0 does ask for an update, so the false
    // results above come from the garbled bodies.
    ASSERT_TRUE(store->PutDocument("version.json", Version(1, "1.3")));
    EXPECT_TRUE(Fetch(1)->IsNeedAppUpdate());
}

TEST_F(TOUManagerTest, AWaitGivesUpAfterItsTimeOut) {
    // A site that accepts the connection and never answers in time.
    httplib::Server slow;
    slow.Get("/bxp/version.json", [](const httplib::Request&, httplib::Response& response) {
        // Twice the one-second time-out set below, so the wait ends before any answer exists.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        response.set_content(Version(1), "application/json");
    });
    const int port = slow.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { slow.listen_after_bind(); });
    // A stop before the server runs would be lost, and the join below would wait for ever.
    for (int i = 0; i < 500 && !slow.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(slow.is_running());

    timeOut = 1;
    TOUManager::Options options;
    options.host = "http://127.0.0.1:" + std::to_string(port) + "/bxp";
    options.timeOut = timeOut;
    options.makeStore = [this] {
        return core::SaveData(TOUManager::TOUKey, cacheDir.Path(), cacheDir.Path() / "legacy");
    };
    auto manager = TOUManager::Create(http, options);
    manager->InitWithFetch(0);
    engine.Step(0.2f);
    bool answered = false, result = true;
    manager->WaitFetchVersion([&](bool ok) { answered = true, result = ok; });
    platform::LogCapture quiet;
    Settle([&] { return answered; });
    EXPECT_FALSE(result);
    // Separates giving up on time from a fetch that failed by itself, which also answers false.
    EXPECT_TRUE(manager->_isTimeOutFetchVersion);
    // Makes listen_after_bind return; the join could not finish otherwise.
    slow.stop();
    serving.join();
}

TEST(TOUManagerVersions, ComparesDottedVersionsPaddedWithZeros) {
    struct Case {
        const char* current;
        const char* minimum;
        bool needed;
    };
    const Case cases[] = {
        {"1.2", "1.2.0", false},  {"1.2.9", "1.10.0", true},     {"2.0", "1.99.99", false},
        {"1.0.0", "1.0.1", true}, {"1.0.0-dev", "1.0.0", false}, {"3", "3.0.0.1", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TOUManager::IsNeedAppUpdate(c.current, c.minimum), c.needed) << c.current << " vs " << c.minimum;
}

}  // namespace
}  // namespace players
