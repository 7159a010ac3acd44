#include "server/BackendServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
        // The load tests send far more than one address may; the limits have tests of their own.
        BackendServer::Options options;
        options.signInRate = options.guessRate = options.analyticsRate = std::nullopt;
        options.http.connectionsPerAddress = 0;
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
            batch["events"].push_back(
                {{"type", "event"}, {"name", name}, {"params", {{"value", 1}}}, {"timeMs", 1000 + i}});
        return batch.dump();
    }

    // What a raw connection receives for `bytes` sent in one write: everything until the server
    // closes, `answers` responses have arrived, or three seconds have passed.
    struct Exchange {
        std::string received;
        int answers = 0;
        bool closed = false;
        // Takes what has arrived; false once the server has closed.
        bool Receive(int sock) {
            char buffer[4096];
            const ssize_t got = ::recv(sock, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
            if (got <= 0) return !(closed = true);
            received.append(buffer, static_cast<size_t>(got));
            answers = 0;
            for (size_t at = received.find("HTTP/1.1 "); at != std::string::npos;
                 at = received.find("HTTP/1.1 ", at + 1))
                answers += received.compare(at, 12, "HTTP/1.1 100") != 0;
            return true;
        }
    };
    // A connection to the server from a loopback address of the client's choosing (the whole of
    // 127.0.0.0/8 is this machine), so tests can be several clients.
    int Connect(const char* from = "127.0.0.1") const {
        const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        EXPECT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&local), sizeof local), 0) << from;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        return sock;
    }
    Exchange Send(const std::string& bytes, int answers, const char* from = "127.0.0.1") const {
        Exchange exchange;
        const int sock = Connect(from);
        EXPECT_EQ(::send(sock, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (exchange.answers < answers && std::chrono::steady_clock::now() < until) {
            pollfd entry{sock, POLLIN, 0};
            if (::poll(&entry, 1, 50) > 0 && !exchange.Receive(sock)) break;
        }
        ::close(sock);
        return exchange;
    }

    // Sends `head`, then `repeated` over and over until `total` bytes are sent or the server takes
    // no more, reading what comes back all the while; stops when the server closes or after five
    // seconds. `sent` counts what the kernel accepted.
    struct Offer {
        Exchange exchange;
        size_t sent = 0;
        std::chrono::steady_clock::duration took{};
    };
    Offer OfferUntilClosed(const std::string& head, const std::string& repeated, size_t total) const {
        Offer offer;
        const int sock = Connect();
        const int buffer = 64 * 1024;
        ::setsockopt(sock, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
        bool sending = true;
        std::string pending = head;
        const auto start = std::chrono::steady_clock::now();
        while (!offer.exchange.closed && std::chrono::steady_clock::now() < start + std::chrono::seconds(5)) {
            pollfd entry{sock, static_cast<short>(POLLIN | (sending ? POLLOUT : 0)), 0};
            if (::poll(&entry, 1, 50) <= 0) continue;
            if (entry.revents & (POLLIN | POLLHUP | POLLERR)) {
                offer.exchange.Receive(sock);
                continue;
            }
            if (pending.empty()) pending = repeated;
            const ssize_t written = ::send(sock, pending.data(), pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            if (written <= 0) {
                sending = false;
                continue;
            }
            offer.sent += static_cast<size_t>(written);
            pending.erase(0, static_cast<size_t>(written));
            sending = offer.sent < total;
        }
        offer.took = std::chrono::steady_clock::now() - start;
        ::close(sock);
        return offer;
    }

    std::unique_ptr<TestStore> testStore;
    std::shared_ptr<ServerStore> store;
    std::unique_ptr<BackendServer> backend;
    int port = 0;
};

TEST_P(BackendServerTest, AnswersPipelinedRequestsInOrder) {
    ASSERT_TRUE(store->PutDocument("version.json", R"({"kiyaku":"1"})"));
    ASSERT_TRUE(store->PutDocument("kiyaku.json", "[]"));
    const Exchange exchange = Send(
        "GET /bxp/version.json HTTP/1.1\r\nHost: a\r\n\r\n"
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
        {"two different lengths", "POST /v1/analytics/events HTTP/1.1\r\nContent-Length: " + size +
                                      "\r\nContent-Length: " + std::to_string(batch.size() + smuggled.size()) + "\r\n"},
        {"length and chunked",
         "POST /v1/analytics/events HTTP/1.1\r\nContent-Length: " + size + "\r\nTransfer-Encoding: chunked\r\n"},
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
    const Exchange same =
        Send("POST /v1/analytics/events HTTP/1.1\r\nHost: a\r\nContent-Type: application/json\r\nContent-Length: " +
                 size + "\r\nContent-Length: " + size + "\r\n\r\n" + batch + smuggled,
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
        nlohmann::json{
            {"data", {{"migrationId", "1234567812345678"}, {"migrationPassword", "000000"}, {"requestDataVersion", 4}}}}
            .dump();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(client.Post("/v1/functions/asia-northeast1/migration", bearer, guess, "application/json")->status,
                  200);
    expectLimited(client.Post("/v1/functions/asia-northeast1/completeMigration", bearer, guess, "application/json"),
                  "third guess");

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
            ntohs(address.sin_port) != port || getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 ||
            !listening)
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
        {"install id with a quote", R"({"clientId":"a'b","events":[{"type":"event","name":"qd_a"}]})",
         "application/json", 400},
        {"no events", R"({"clientId":"d","events":[]})", "application/json", 400},
        {"unknown type", R"({"clientId":"d","events":[{"type":"drop","name":"qd_a"}]})", "application/json", 400},
        {"name with SQL",
         R"({"clientId":"d","events":[{"type":"event","name":"x'); DROP TABLE analytics_events;--"}]})",
         "application/json", 400},
        {"object parameter", R"({"clientId":"d","events":[{"type":"event","name":"qd_a","params":{"v":{}}}]})",
         "application/json", 400},
        {"long string parameter",
         R"({"clientId":"d","events":[{"type":"event","name":"qd_a","params":{"v":")" + longText + R"("}}]})",
         "application/json", 400},
        {"fractional time", R"({"clientId":"d","events":[{"type":"event","name":"qd_a","timeMs":1.5}]})",
         "application/json", 400},
        {"one bad event among good ones",
         R"({"clientId":"d","events":[{"type":"event","name":"qd_a"},{"type":"event","name":""}]})", "application/json",
         400},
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
    std::printf("%s: ingested %lld events in %.1f s from %d clients: %.0f events/s, %lld failed requests\n",
                GetParam().c_str(), static_cast<long long>(accepted.load()), seconds, Clients,
                accepted.load() / seconds, static_cast<long long>(failed.load()));
}

// A body past the limit is refused as soon as that is known, from its length or from its chunks
// so far, and its connection closed: the server never reads such a body to its end.
TEST_P(BackendServerTest, RefusesABodyPastTheLimitAsSoonAsItIsKnown) {
    BackendServer::Options options;
    options.maxBodyBytes = 64 * 1024;
    Restart(options);
    constexpr size_t Offered = 64 * 1024 * 1024;
    const std::string head =
        "POST /v1/functions/asia-northeast1/generateMigrationId HTTP/1.1\r\nHost: a\r\nContent-Type: application/json\r\n";
    const std::string piece(16 * 1024, 'A');
    struct Case {
        const char* what;
        std::string head;
        std::string repeated;
    };
    const std::vector<Case> cases = {
        {"a length past the limit", head + "Content-Length: " + std::to_string(Offered) + "\r\n\r\n", piece},
        {"chunks passing the limit", head + "Transfer-Encoding: chunked\r\n\r\n", "4000\r\n" + piece + "\r\n"},
        {"one chunk past the limit", head + "Transfer-Encoding: chunked\r\n\r\n4000000\r\n", piece},
    };
    for (const Case& c : cases) {
        const Offer offer = OfferUntilClosed(c.head, c.repeated, Offered);
        EXPECT_EQ(offer.exchange.received.rfind("HTTP/1.1 413", 0), 0u)
            << c.what << ": " << offer.exchange.received.substr(0, 100);
        EXPECT_TRUE(offer.exchange.closed) << c.what;
        // What the kernel buffers on both ends, at most: nowhere near what was offered.
        EXPECT_LT(offer.sent, 16u * 1024 * 1024) << c.what;
        EXPECT_LT(offer.took, std::chrono::seconds(3)) << c.what;
    }
    EXPECT_EQ(Count(), 0);
}

// A chunked body within the limit is read whole (with an extension, a trailer and an early
// "100 Continue"), and what follows it on the connection is the next request. A request with
// neither a length nor chunks has no body.
TEST_P(BackendServerTest, ReadsAChunkedBodyWithinTheLimitAndWhatFollowsIt) {
    const std::string batch = Batch(2);
    const size_t half = batch.size() / 2;
    auto hex = [](size_t size) {
        char text[32];
        std::snprintf(text, sizeof text, "%zx", size);
        return std::string(text);
    };
    const std::string post = "POST /v1/analytics/events HTTP/1.1\r\nHost: a\r\nContent-Type: application/json\r\n";
    const std::string next = "GET /bxp/missing.json HTTP/1.1\r\nHost: a\r\n\r\n";
    const Exchange exchange = Send(post + "Transfer-Encoding: chunked\r\nExpect: 100-continue\r\n\r\n" + hex(half) +
                                       ";part=1\r\n" + batch.substr(0, half) + "\r\n" + hex(batch.size() - half) +
                                       "\r\n" + batch.substr(half) + "\r\n0\r\nX-Checksum: none\r\n\r\n" + next,
                                   2);
    ASSERT_EQ(exchange.answers, 2) << exchange.received;
    EXPECT_EQ(exchange.received.rfind("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 202", 0), 0u) << exchange.received;
    EXPECT_NE(exchange.received.find("HTTP/1.1 404"), std::string::npos);
    EXPECT_EQ(Count(), 2);

    const Exchange bodiless = Send(post + "\r\n" + next, 2);
    ASSERT_EQ(bodiless.answers, 2) << bodiless.received;
    EXPECT_EQ(bodiless.received.rfind("HTTP/1.1 400", 0), 0u);

    struct Case {
        const char* what;
        std::string request;
        int status;
    };
    const std::vector<Case> refused = {
        {"a chunk size that is no number", post + "Transfer-Encoding: chunked\r\n\r\nzz\r\n" + batch + "\r\n0\r\n\r\n",
         400},
        {"a chunk longer than its size", post + "Transfer-Encoding: chunked\r\n\r\n3\r\n" + batch + "\r\n0\r\n\r\n",
         400},
        {"a compressed body",
         post + "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(batch.size()) + "\r\n\r\n" + batch, 415},
    };
    for (const Case& c : refused) {
        const Exchange answer = Send(c.request + next, 2);
        EXPECT_EQ(answer.received.rfind("HTTP/1.1 " + std::to_string(c.status), 0), 0u)
            << c.what << ": " << answer.received;
        EXPECT_EQ(answer.answers, 1) << c.what;
        EXPECT_TRUE(answer.closed) << c.what;
    }
    EXPECT_EQ(Count(), 2);
}

// A head of too many lines or bytes is refused before it is read whole.
TEST_P(BackendServerTest, RefusesAHeadOfTooManyLinesOrBytes) {
    const std::string head = "GET /bxp/version.json HTTP/1.1\r\nHost: a\r\n";
    // A megabyte in 11,000 lines, and 80 KB in 20.
    const std::string line = "X-Line: " + std::string(85, 'x') + "\r\n",
                      large = "X-Large: " + std::string(4000, 'x') + "\r\n";
    for (const auto& [repeated, total] : {std::pair{line, line.size() * 11'000}, std::pair{large, large.size() * 20}}) {
        const Offer offer = OfferUntilClosed(head, repeated, total);
        EXPECT_EQ(offer.exchange.received.rfind("HTTP/1.1 431", 0), 0u) << offer.exchange.received.substr(0, 100);
        EXPECT_TRUE(offer.exchange.closed);
    }

    ASSERT_TRUE(store->PutDocument("version.json", R"({"kiyaku":"1"})"));
    std::string fifty = "GET /bxp/version.json HTTP/1.1\r\nHost: a\r\n";
    for (int i = 0; i < 50; ++i) fifty += "X-Line-" + std::to_string(i) + ": 0\r\n";
    EXPECT_EQ(Send(fifty + "\r\n", 1).received.rfind("HTTP/1.1 200", 0), 0u);
}

// A client that sends its request too slowly is answered 408 and closed when its time is up, and
// one address holds only so many connections at once: while three of four workers are held,
// another client is still served at once.
TEST_P(BackendServerTest, ClosesClientsThatDripTheirRequestsAndServesOthers) {
    using Clock = std::chrono::steady_clock;
    BackendServer::Options options;
    options.http.workers = 4;
    options.http.connectionsPerAddress = 2;
    options.http.headTimeout = options.http.bodyTimeout = std::chrono::milliseconds(800);
    Restart(options);
    ASSERT_TRUE(store->PutDocument("version.json", R"({"kiyaku":"1"})"));
    struct Drip {
        const char* from;
        std::string start;
        std::string drop;
        Exchange exchange;
        Clock::duration closedAfter{};
    };
    const std::string head = "GET /bxp/version.json HTTP/1.1\r\nHost: a\r\n";
    std::vector<Drip> drips = {
        {"127.0.0.1", head, "X-Drip: 1\r\n", {}, {}},
        {"127.0.0.1", head, "X-Drip: 1\r\n", {}, {}},
        {"127.0.0.1", head, "X-Drip: 1\r\n", {}, {}},
        {"127.0.0.3",
         "POST /v1/analytics/events HTTP/1.1\r\nHost: a\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n",
         " ",
         {},
         {}},
    };
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (Drip& drip : drips) {
        threads.emplace_back([&, sock = Connect(drip.from)] {
            ::send(sock, drip.start.data(), drip.start.size(), MSG_NOSIGNAL);
            while (!drip.exchange.closed && Clock::now() < start + std::chrono::seconds(3)) {
                pollfd entry{sock, POLLIN, 0};
                if (::poll(&entry, 1, 100) > 0) {
                    drip.exchange.Receive(sock);
                    continue;
                }
                ::send(sock, drip.drop.data(), drip.drop.size(), MSG_NOSIGNAL);
            }
            drip.closedAfter = Clock::now() - start;
            ::close(sock);
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto asked = Clock::now();
    const Exchange other = Send(head + "\r\n", 1, "127.0.0.2");
    EXPECT_EQ(other.received.rfind("HTTP/1.1 200", 0), 0u) << other.received;
    EXPECT_LT(Clock::now() - asked, std::chrono::milliseconds(300));
    for (auto& thread : threads) thread.join();

    int timedOut = 0, capped = 0;
    for (const Drip& drip : drips) {
        EXPECT_TRUE(drip.exchange.closed) << drip.from;
        if (drip.exchange.received.rfind("HTTP/1.1 429", 0) == 0) {
            ++capped;
            EXPECT_LT(drip.closedAfter, std::chrono::milliseconds(400));
        } else {
            ++timedOut;
            EXPECT_EQ(drip.exchange.received.rfind("HTTP/1.1 408", 0), 0u)
                << drip.from << ": " << drip.exchange.received;
            EXPECT_GT(drip.closedAfter, std::chrono::milliseconds(700));
            EXPECT_LT(drip.closedAfter, std::chrono::milliseconds(1500));
        }
    }
    EXPECT_EQ(capped, 1);
    EXPECT_EQ(timedOut, 3);
    // The address is served again once its connections are gone.
    EXPECT_EQ(Send(head + "\r\n", 1).received.rfind("HTTP/1.1 200", 0), 0u);
}

// Connections kept alive between requests hold workers; one that waits for a worker gets one of
// theirs rather than waiting for their keep-alive to run out.
TEST_P(BackendServerTest, AnIdleKeptAliveConnectionGivesWayToANewOne) {
    BackendServer::Options options;
    options.http.workers = 2;
    Restart(options);
    ASSERT_TRUE(store->PutDocument("version.json", R"({"kiyaku":"1"})"));
    std::vector<httplib::Client> idle;
    for (int i = 0; i < 2; ++i) {
        idle.push_back(Client());
        idle.back().set_keep_alive(true);
        ASSERT_EQ(idle.back().Get("/bxp/version.json")->status, 200);
    }
    const auto start = std::chrono::steady_clock::now();
    auto response = Client().Get("/bxp/version.json");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // The connection that gave way is opened again by its client.
    for (auto& client : idle) EXPECT_EQ(client.Get("/bxp/version.json")->status, 200);
}

// A port another server listens on is refused: sharing it would deal connections between two
// servers that know nothing of each other's accounts.
TEST_P(BackendServerTest, ASecondServerOnAPortInUseFails) {
    BackendServer second(store, BackendServer::Options{});
    auto bound = second.Start("127.0.0.1", port);
    ASSERT_FALSE(bound);
    EXPECT_NE(bound.error().find("cannot listen"), std::string::npos) << bound.error();

    const std::string command = "timeout 10 " BB_SERVER_PROGRAM " --listen 127.0.0.1:" + std::to_string(port) +
                                " --db :memory: --documents " BB_SOURCE_DIR "/server/documents 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_NE(output.find("cannot listen"), std::string::npos) << output;
    EXPECT_EQ(output.find("listening on"), std::string::npos) << output;
    EXPECT_EQ(Client().Get("/bxp/missing.json")->status, 404);
}

// Behind a trusted proxy each client has limits of its own; a peer that is no proxy is its own
// client whatever it forwards.
TEST_P(BackendServerTest, LimitsEachClientBehindATrustedProxyByTheAddressItForwards) {
    BackendServer::Options options;
    options.signInRate = RateLimiter::Rate{1, 0.001};
    options.proxies = TrustedProxies::Parse({"127.0.0.1"}, TrustedProxies::Header::X_FORWARDED_FOR).value();
    options.http.connectionsPerAddress = 1;
    Restart(options);
    auto signIn = [this](const char* from, const std::string& forwarded) {
        const Exchange exchange =
            Send("POST /v1/auth/signInAnonymously HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\nX-Forwarded-For: " +
                     forwarded + "\r\n\r\n",
                 1, from);
        return exchange.received.substr(0, 12);
    };
    EXPECT_EQ(signIn("127.0.0.1", "198.51.100.1"), "HTTP/1.1 200");
    EXPECT_EQ(signIn("127.0.0.1", "192.0.2.9, 198.51.100.1"), "HTTP/1.1 429");
    EXPECT_EQ(signIn("127.0.0.1", "198.51.100.2"), "HTTP/1.1 200");
    EXPECT_EQ(signIn("127.0.0.2", "198.51.100.3"), "HTTP/1.1 200");
    EXPECT_EQ(signIn("127.0.0.2", "198.51.100.4"), "HTTP/1.1 429");

    // The proxy carries many clients at once, so its connections are not capped.
    std::vector<httplib::Client> clients;
    for (int i = 0; i < 3; ++i) {
        clients.push_back(Client());
        clients.back().set_keep_alive(true);
        auto response = clients.back().Get("/bxp/missing.json");
        ASSERT_TRUE(response) << i;
        EXPECT_EQ(response->status, 404) << i;
    }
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
        ASSERT_TRUE(
            store.value()->AppendEvents({{"d", "event", "qd_a", "{}", 1}, {"d", "screen_view", "Home", "{}", 2}}));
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
