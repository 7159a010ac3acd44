#include "server/BackendServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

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
        // The load tests send far more than one address may; the limits have a test of their own.
        BackendServer::Options options;
        options.signInRate = options.guessRate = options.analyticsRate = std::nullopt;
        Restart(options);
    }

    void Restart(const BackendServer::Options& options) {
        backend.reset();
        backend = std::make_unique<BackendServer>(store, options);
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

    // What a raw connection receives for `bytes` sent in one write: everything until the server
    // closes, `answers` responses have arrived, or three seconds have passed.
    struct Exchange {
        std::string received;
        int answers = 0;
        bool closed = false;
    };
    Exchange Send(const std::string& bytes, int answers) const {
        Exchange exchange;
        const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::send(sock, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (exchange.answers < answers && std::chrono::steady_clock::now() < until) {
            pollfd entry{sock, POLLIN, 0};
            if (::poll(&entry, 1, 50) <= 0) continue;
            char buffer[4096];
            const ssize_t got = ::recv(sock, buffer, sizeof buffer, 0);
            if (got <= 0) {
                exchange.closed = true;
                break;
            }
            exchange.received.append(buffer, static_cast<size_t>(got));
            exchange.answers = 0;
            for (size_t at = exchange.received.find("HTTP/1.1 "); at != std::string::npos; at = exchange.received.find("HTTP/1.1 ", at + 1))
                ++exchange.answers;
        }
        ::close(sock);
        return exchange;
    }

    std::unique_ptr<TestStore> testStore;
    std::shared_ptr<ServerStore> store;
    std::unique_ptr<BackendServer> backend;
    int port = 0;
};

TEST_P(BackendServerTest, AnswersPipelinedRequestsInOrder) {
    ASSERT_TRUE(store->PutDocument("version.json", R"({"kiyaku":"1"})"));
    ASSERT_TRUE(store->PutDocument("kiyaku.json", "[]"));
    const Exchange exchange = Send("GET /bxp/version.json HTTP/1.1\r\nHost: a\r\n\r\n"
                                   "GET /bxp/kiyaku.json HTTP/1.1\r\nHost: a\r\n\r\n"
                                   "GET /bxp/missing.json HTTP/1.1\r\nHost: a\r\n\r\n",
                                   3);
    ASSERT_EQ(exchange.answers, 3) << exchange.received;
    const size_t first = exchange.received.find("kiyaku\":\"1"), second = exchange.received.find("\r\n\r\n[]"),
                 third = exchange.received.find("404");
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_NE(third, std::string::npos);
}

// Where a request's body ends must be certain, or its body could be read as a request of its own:
// such a request is refused and its connection closed, and nothing pipelined after it runs.
TEST_P(BackendServerTest, RefusesARequestWhoseLengthIsAmbiguousAndCloses) {
    const std::string batch = Batch(1);
    const std::string size = std::to_string(batch.size());
    const std::string smuggled = "POST /v1/auth/signInAnonymously HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n";
    struct Case {
        const char* what;
        std::string headers;
    };
    const std::vector<Case> cases = {
        {"two different lengths", "POST /v1/analytics/events HTTP/1.1\r\nContent-Length: " + size + "\r\nContent-Length: " +
                                      std::to_string(batch.size() + smuggled.size()) + "\r\n"},
        {"length and chunked", "POST /v1/analytics/events HTTP/1.1\r\nContent-Length: " + size + "\r\nTransfer-Encoding: chunked\r\n"},
        {"length not a number", "POST /v1/analytics/events HTTP/1.1\r\nContent-Length: +" + size + "\r\n"},
        {"unknown coding", "POST /v1/analytics/events HTTP/1.1\r\nTransfer-Encoding: gzip\r\n"},
        {"body on a GET", "GET /bxp/version.json HTTP/1.1\r\nContent-Length: " + size + "\r\n"},
    };
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const Exchange exchange =
            Send(c.headers + "Host: a\r\nContent-Type: application/json\r\n\r\n" + batch + smuggled, 2);
        EXPECT_TRUE(exchange.closed) << c.what;
        EXPECT_EQ(exchange.answers, 1) << c.what << ": " << exchange.received;
        EXPECT_EQ(exchange.received.rfind("HTTP/1.1 400", 0), 0u) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.what;
    }
    EXPECT_EQ(Count(), 0);
    // Repeating one length is not ambiguous; the next request is answered too.
    const Exchange same = Send("POST /v1/analytics/events HTTP/1.1\r\nHost: a\r\nContent-Type: application/json\r\nContent-Length: " + size +
                                   "\r\nContent-Length: " + size + "\r\n\r\n" + batch + smuggled,
                               2);
    EXPECT_EQ(same.answers, 2) << same.received;
    EXPECT_EQ(same.received.rfind("HTTP/1.1 202", 0), 0u);
    EXPECT_EQ(Count(), 1);
}

TEST_P(BackendServerTest, LimitsEachAddressWith429AndRetryAfter) {
    BackendServer::Options options;
    options.signInRate = RateLimiter::Rate{3, 0.001};
    options.guessRate = RateLimiter::Rate{2, 0.001};
    options.analyticsRate = RateLimiter::Rate{12, 0.001};
    Restart(options);
    auto client = Client();
    auto expectLimited = [](const httplib::Result& response, const char* what) {
        ASSERT_TRUE(response) << what;
        EXPECT_EQ(response->status, 429) << what;
        const std::string wait = response->get_header_value("Retry-After");
        EXPECT_FALSE(wait.empty()) << what;
        EXPECT_GE(std::atoll(wait.c_str()), 1) << what;
    };

    std::string token;
    for (int i = 0; i < 3; ++i) {
        auto response = client.Post("/v1/auth/signInAnonymously", "", "application/json");
        ASSERT_TRUE(response);
        ASSERT_EQ(response->status, 200);
        token = nlohmann::json::parse(response->body)["idToken"];
    }
    expectLimited(client.Post("/v1/auth/signInAnonymously", "", "application/json"), "fourth sign-in");

    const httplib::Headers bearer{{"Authorization", "Bearer " + token}};
    const std::string guess =
        nlohmann::json{{"data", {{"migrationId", "1234567812345678"}, {"migrationPassword", "000000"}, {"requestDataVersion", 4}}}}.dump();
    for (int i = 0; i < 2; ++i) EXPECT_EQ(client.Post("/v1/functions/asia-northeast1/migration", bearer, guess, "application/json")->status, 200);
    expectLimited(client.Post("/v1/functions/asia-northeast1/completeMigration", bearer, guess, "application/json"), "third guess");

    // Analytics are charged per event: ten fit, the next batch of three does not and stores nothing.
    EXPECT_EQ(client.Post("/v1/analytics/events", Batch(10), "application/json")->status, 202);
    expectLimited(client.Post("/v1/analytics/events", Batch(3), "application/json"), "events past the limit");
    EXPECT_EQ(Count(), 10);
}

// A store with an abandoned account (older than the grace, no token, no upload): the schedule
// removes it while the server runs, and leaves a live one.
TEST_P(BackendServerTest, PrunesAbandonedAccountsOnASchedule) {
    const std::int64_t now = 1'800'000'000;
    ASSERT_TRUE(store->CreateUser("abandoned", now - BackendServer::UserGraceSeconds - 1));
    ASSERT_TRUE(store->CreateUser("live", now - BackendServer::UserGraceSeconds - 1));
    ASSERT_TRUE(store->PutToken("hash", "live", TokenKind::REFRESH, now + 60));
    BackendServer::Options options;
    options.now = [now] { return now; };
    options.pruneInterval = std::chrono::milliseconds(10);
    Restart(options);
    ASSERT_TRUE(store->CreateUser("abandoned-later", now - BackendServer::UserGraceSeconds - 1));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (store->GetUser("abandoned-later").value() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(store->GetUser("abandoned").value());
    EXPECT_FALSE(store->GetUser("abandoned-later").value());
    EXPECT_TRUE(store->GetUser("live").value());
}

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
