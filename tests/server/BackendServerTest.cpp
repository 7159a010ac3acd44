#include "server/BackendServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "platform/base/LogCapture.h"
#include "server/SupportDocuments.h"
#include "tests/server/TestStore.h"

namespace server {
namespace {

// Each case runs against every store kind (a real SQLite file, so the figures include its
// write-ahead log, and PostgreSQL where the test run has one).
class BackendServerTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        testStore = std::make_unique<TestStore>(GetParam());
        store = testStore->Store();
        ASSERT_TRUE(store);
        backend = std::make_unique<BackendServer>(store, BackendServer::Options{});
        auto port = backend->Start("127.0.0.1", 0);
        ASSERT_TRUE(port) << port.error();
        this->port = port.value();
    }

    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", port);
        client.set_connection_timeout(5);
        client.set_read_timeout(10);
        client.set_tcp_nodelay(true);
        return client;
    }

    std::int64_t Count() const { return store->CountEvents().value(); }

    static std::string Batch(int events, const std::string& name = "qd_game_over") {
        nlohmann::json batch{{"clientId", "device-1"}, {"events", nlohmann::json::array()}};
        for (int i = 0; i < events; ++i)
            batch["events"].push_back({{"type", "event"}, {"name", name}, {"params", {{"value", 1}}}, {"timeMs", 1000 + i}});
        return batch.dump();
    }

    std::unique_ptr<TestStore> testStore;
    std::shared_ptr<ServerStore> store;
    std::unique_ptr<BackendServer> backend;
    int port = 0;
};

TEST_P(BackendServerTest, ServesTheDocumentsItIsGivenAndTheirUpdates) {
    auto documents = LoadSupportDocuments(BB_SOURCE_DIR "/server/documents");
    ASSERT_TRUE(documents) << documents.error();
    for (const auto& [name, body] : documents.value()) ASSERT_TRUE(store->PutDocument(name, body));

    auto client = Client();
    auto version = client.Get("/bxp/version.json");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->status, 200);
    EXPECT_EQ(nlohmann::json::parse(version->body)["kiyaku"], "1");

    auto list = client.Get("/bxp/kiyaku.json");
    ASSERT_TRUE(list);
    const auto parsed = nlohmann::json::parse(list->body);
    ASSERT_TRUE(parsed.is_array());
    bool englishTerms = false;
    for (const auto& entry : parsed)
        englishTerms |= entry["docType"] == 1 && entry["locale"] == "en" && !entry["value"].get<std::string>().empty();
    EXPECT_TRUE(englishTerms);

    // Raising the terms version on the server is what makes every device ask for agreement again.
    ASSERT_TRUE(store->PutDocument("version.json", R"({"kiyaku":"2","ios_minimum":"1.0","android_minimum":"1.0"})"));
    EXPECT_EQ(nlohmann::json::parse(client.Get("/bxp/version.json")->body)["kiyaku"], "2");
    EXPECT_EQ(client.Get("/bxp/missing.json")->status, 404);
}

// A burst of devices connecting at once must queue, not be dropped into TCP's retransmission
// waits of seconds: the listening socket's accept queue is the system's, not a handful.
TEST_P(BackendServerTest, ItsAcceptQueueHoldsABurstOfConnections) {
    int queue = -1;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_in address{};
        socklen_t length = sizeof address;
        int listening = 0;
        socklen_t size = sizeof listening;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET ||
            ntohs(address.sin_port) != port || getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening)
            continue;
        // For a listening socket the kernel reports its queue limit in tcpi_sacked.
        tcp_info info{};
        socklen_t infoSize = sizeof info;
        ASSERT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &infoSize), 0);
        queue = static_cast<int>(info.tcpi_sacked);
    }
    EXPECT_GE(queue, 128);
}

TEST_P(BackendServerTest, StoresAWellFormedBatchWhole) {
    auto response = Client().Post("/v1/analytics/events", Batch(3), "application/json");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 202);
    EXPECT_EQ(nlohmann::json::parse(response->body)["accepted"], 3);
    EXPECT_EQ(Count(), 3);
}

TEST_P(BackendServerTest, RefusesMalformedBatchesAndStoresNothing) {
    struct Case {
        const char* what;
        std::string body;
        std::string contentType;
        int status;
    };
    const std::string longText(101, 'x');
    const std::vector<Case> cases = {
        {"not JSON", "{\"clientId\":", "application/json", 400},
        {"an array", "[]", "application/json", 400},
        {"no install id", R"({"events":[{"type":"event","name":"qd_a"}]})", "application/json", 400},
        {"install id with a quote", R"({"clientId":"a'b","events":[{"type":"event","name":"qd_a"}]})", "application/json", 400},
        {"no events", R"({"clientId":"d","events":[]})", "application/json", 400},
        {"unknown type", R"({"clientId":"d","events":[{"type":"drop","name":"qd_a"}]})", "application/json", 400},
        {"name with SQL", R"({"clientId":"d","events":[{"type":"event","name":"x'); DROP TABLE analytics_events;--"}]})",
         "application/json", 400},
        {"object parameter", R"({"clientId":"d","events":[{"type":"event","name":"qd_a","params":{"v":{}}}]})", "application/json", 400},
        {"long string parameter",
         R"({"clientId":"d","events":[{"type":"event","name":"qd_a","params":{"v":")" + longText + R"("}}]})", "application/json", 400},
        {"fractional time", R"({"clientId":"d","events":[{"type":"event","name":"qd_a","timeMs":1.5}]})", "application/json", 400},
        {"one bad event among good ones",
         R"({"clientId":"d","events":[{"type":"event","name":"qd_a"},{"type":"event","name":""}]})", "application/json", 400},
        {"too many events", Batch(501), "application/json", 400},
        {"form body", Batch(1), "application/x-www-form-urlencoded", 415},
        {"oversized body", std::string(300 * 1024, ' ') + Batch(1), "application/json", 413},
    };
    platform::LogCapture quiet;
    for (const Case& c : cases) {
        auto response = Client().Post("/v1/analytics/events", c.body, c.contentType.c_str());
        ASSERT_TRUE(response) << c.what;
        EXPECT_EQ(response->status, c.status) << c.what << ": " << response->body;
    }
    EXPECT_EQ(Count(), 0);
}

// Many clients at once: every event the server answered 202 for is stored exactly once.
// BB_LOAD_SECONDS lengthens the run for a throughput figure (the suite keeps it short).
TEST_P(BackendServerTest, IngestionUnderLoadLosesNoAcceptedEvent) {
    const char* configured = std::getenv("BB_LOAD_SECONDS");
    const double seconds = configured ? std::atof(configured) : 1.0;
    constexpr int Clients = 50, EventsPerBatch = 10;
    std::atomic<std::int64_t> accepted{0}, failed{0};
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    const std::string body = Batch(EventsPerBatch);
    std::vector<std::thread> clients;
    for (int i = 0; i < Clients; ++i) {
        clients.emplace_back([&, i] {
            // cpp-httplib listens with a backlog of 5: fifty connections opened in the same instant
            // would overflow it and see resets, which says nothing about ingestion.
            std::this_thread::sleep_for(std::chrono::milliseconds(3 * i));
            auto client = Client();
            client.set_keep_alive(true);
            while (std::chrono::steady_clock::now() < until) {
                auto response = client.Post("/v1/analytics/events", body, "application/json");
                if (response && response->status == 202) accepted += EventsPerBatch;
                else ++failed;
            }
        });
    }
    for (auto& client : clients) client.join();
    EXPECT_GT(accepted.load(), 0);
    EXPECT_EQ(Count(), accepted.load());
    std::printf("%s: ingested %lld events in %.1f s from %d clients: %.0f events/s, %lld failed requests\n", GetParam().c_str(),
                static_cast<long long>(accepted.load()), seconds, Clients, accepted.load() / seconds,
                static_cast<long long>(failed.load()));
}

INSTANTIATE_TEST_SUITE_P(Stores, BackendServerTest, ::testing::ValuesIn(TestStoreKinds()),
                         [](const auto& info) { return info.param; });

TEST(SqliteStore, KeepsDocumentsAndEventsAcrossReopening) {
    const std::string path = testing::TempDir() + "/bb_server_store.db";
    std::remove(path.c_str());
    {
        auto store = OpenServerStore(path);
        ASSERT_TRUE(store) << store.error();
        ASSERT_TRUE(store.value()->PutDocument("version.json", "{\"kiyaku\":\"4\"}"));
        ASSERT_TRUE(store.value()->AppendEvents({{"d", "event", "qd_a", "{}", 1}, {"d", "screen_view", "Home", "{}", 2}}));
    }
    auto store = OpenServerStore(path);
    ASSERT_TRUE(store) << store.error();
    EXPECT_EQ(*store.value()->GetDocument("version.json").value(), "{\"kiyaku\":\"4\"}");
    EXPECT_FALSE(store.value()->GetDocument("kiyaku.json").value().has_value());
    EXPECT_EQ(store.value()->CountEvents().value(), 2);
}

TEST(SupportDocuments, RefusesAVersionDocumentWithoutTermsVersion) {
    const auto dir = std::filesystem::path(testing::TempDir()) / "bb_support_bad";
    std::filesystem::create_directories(dir / "kiyaku");
    std::FILE* file = std::fopen((dir / "version.json").c_str(), "w");
    std::fputs("{\"android_minimum\":\"1.0\"}", file);
    std::fclose(file);
    EXPECT_FALSE(LoadSupportDocuments(dir));
}

}  // namespace
}  // namespace server
