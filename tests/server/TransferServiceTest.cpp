/*
 * Drives the backend over real HTTP on the loopback address, once per kind of store, through the
 * life of a transfer: accounts sign in, one uploads save data and gets an id and password, another
 * downloads with them and then completes the move. The fixture owns the store, the server and the
 * clock the server reads, so a test passes hours or days by adding to that clock. Small helpers
 * turn each request into a status and a JSON body, and the display name shows what state the
 * sender's account is in. Most tests run with the request rates lifted; one starts a second server
 * to test the upload budgets.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "platform/base/LogCapture.h"
#include "server/BackendServer.h"
#include "tests/server/TestStore.h"

namespace server {
namespace {

using nlohmann::json;

// The upload call accepts this as a save file, while it refuses a plain JSON object with 400. The
// final newline belongs to the data: downloads are compared with the whole string.
constexpr const char* SaveText = "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo=\n";

// A status of -1 means that no HTTP response came back at all.
struct Reply {
    int status = 0;
    json body;
};

class TransferServiceTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        testStore = std::make_unique<TestStore>(GetParam());
        store = testStore->Store();
        ASSERT_TRUE(store);
        BackendServer::Options options;
        // The server asks for the time through this callback, so a change to the fixture's clock
        // takes effect on the next request without a restart.
        options.now = [this] { return now.load(); };
        // These tests sign in and guess far faster than any address may (BackendServerTest covers that).
        options.signInRate = options.guessRate = options.analyticsRate = std::nullopt;
        options.http.connectionsPerAddress = 0;
        backend = std::make_unique<BackendServer>(store, options);
        // Port 0 lets the system pick a free port, so test processes running in parallel do not
        // collide. The port that Start returns is the one the clients must use.
        port = backend->Start("127.0.0.1", 0).value();
    }

    // Helpers take a new client for each request, so threads do not share a connection. Without
    // Nagle's delay small requests go out at once, and the read timeout turns a hung server into a
    // failed test after 20 seconds.
    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", port);
        client.set_tcp_nodelay(true);
        client.set_read_timeout(20);
        return client;
    }

    static Reply Parse(const httplib::Result& result) {
        if (!result) return {-1, {}};
        // An empty body, as a 204 has, is read as JSON null. With exceptions turned off, text that
        // is not JSON gives a discarded value instead of throwing, which matters in threads, where
        // an uncaught exception would end the process.
        return {result->status, json::parse(result->body.empty() ? "null" : result->body, nullptr, false)};
    }

    // Each call makes a new account, so two sessions are two separate callers to the limits. The
    // check is not a fatal one because gtest allows those only in functions that return void.
    Session SignIn() const {
        const Reply reply = Parse(Client().Post("/v1/auth/signInAnonymously", "", "application/json"));
        EXPECT_EQ(reply.status, 200);
        return {reply.body["uid"], reply.body["idToken"], reply.body["refreshToken"], reply.body["expiresIn"]};
    }

    Reply Call(const std::string& token, const std::string& name, const json& data,
               const std::string& region = "asia-northeast1") const {
        httplib::Headers headers;
        // An empty token sends no Authorization header at all, which is a different case from
        // sending a token the server does not know.
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        return Parse(Client().Post(("/v1/functions/" + region + "/" + name).c_str(), headers,
                                   json{{"data", data}}.dump(), "application/json"));
    }

    // Uploads for the session; returns {id, password}.
    std::pair<std::string, std::string> Upload(const Session& session) const {
        const Reply reply = Call(session.idToken, "generateMigrationId",
                                 {{"uid", session.uid}, {"data", SaveText}, {"dataVersion", 4}});
        EXPECT_EQ(reply.status, 200) << reply.body.dump();
        return {reply.body["result"]["id"], reply.body["result"]["password"]};
    }

    // A wrong or locked code is not an HTTP error: the reply is 200 with a null result. Tests
    // therefore look at the result and not only at the status.
    Reply Download(const Session& session, const std::string& id, const std::string& password) const {
        return Call(session.idToken, "migration",
                    {{"migrationId", id}, {"migrationPassword", password}, {"requestDataVersion", 4}});
    }

    std::string DisplayName(const Session& session) const {
        const Reply reply = Parse(Client().Get("/v1/auth/profile", {{"Authorization", "Bearer " + session.idToken}}));
        EXPECT_EQ(reply.status, 200);
        // The name has three meanings: empty when nothing is pending, the account's own uid while
        // an upload waits, and something else once the data has moved. The "?" keeps a reply
        // without the field from passing for an empty name.
        return reply.body.value("displayName", "?");
    }

    // Gives a six-digit password sure to differ from the real one, even when that is 000000
    // itself.
    static std::string Wrong(const std::string& password) { return password == "000000" ? "000001" : "000000"; }

    // Atomic because server threads read it while a test moves it on. It is declared before the
    // server, as the store is, so both outlive the server that uses them.
    std::atomic<std::int64_t> now{1'800'000'000};
    std::unique_ptr<TestStore> testStore;
    std::shared_ptr<ServerStore> store;
    std::unique_ptr<BackendServer> backend;
    int port = 0;
};

TEST_P(TransferServiceTest, MovesSaveDataAndMarksTheSenderMoved) {
    const Session sender = SignIn(), receiver = SignIn();
    const auto [id, password] = Upload(sender);
    EXPECT_EQ(id.size(), 16u);
    EXPECT_EQ(password.size(), 6u);
    // Pending: a name (so the sender's app keeps showing the code) that is the account's own id
    // (so it is not read as moved).
    EXPECT_EQ(DisplayName(sender), sender.uid);

    // Downloading does not use up the transfer: the completion below still finds it under the same
    // id and password.
    const Reply download = Download(receiver, id, password);
    ASSERT_EQ(download.status, 200);
    EXPECT_EQ(download.body["result"]["data"], SaveText);
    EXPECT_EQ(download.body["result"]["uid"], sender.uid);

    // The receiver has to prove the code again and name the uploader, whose uid it learned from
    // the download.
    const Reply done = Call(receiver.idToken, "completeMigration",
                            {{"migrationId", id}, {"migrationPassword", password}, {"uploaderUid", sender.uid}});
    ASSERT_EQ(done.status, 200);
    EXPECT_EQ(done.body["result"], true);
    const std::string moved = DisplayName(sender);
    EXPECT_GE(moved.size(), 15u);
    EXPECT_NE(moved, sender.uid);
    // The upload is gone once it has arrived.
    EXPECT_TRUE(Download(receiver, id, password).body["result"].is_null());
}

TEST_P(TransferServiceTest, IdentityComesFromTheTokenOnly) {
    const Session a = SignIn(), b = SignIn();
    platform::LogCapture quiet;
    // The token is valid but the uid in the call is another account's, hence 403. The two calls
    // after it carry no usable token and get 401.
    EXPECT_EQ(Call(a.idToken, "generateMigrationId", {{"uid", b.uid}, {"data", SaveText}, {"dataVersion", 4}}).status,
              403);
    EXPECT_EQ(Call("", "generateMigrationId", {{"uid", a.uid}, {"data", SaveText}, {"dataVersion", 4}}).status, 401);
    EXPECT_EQ(Call("forged", "generateMigrationId", {{"uid", a.uid}, {"data", SaveText}, {"dataVersion", 4}}).status,
              401);

    const auto [id, password] = Upload(a);
    // A third account, with no part in the transfer, to be named wrongly as its uploader.
    const Session c = SignIn();
    // Completion names the real uploader, and nobody completes their own upload.
    EXPECT_EQ(Call(b.idToken, "completeMigration",
                   {{"migrationId", id}, {"migrationPassword", password}, {"uploaderUid", c.uid}})
                  .status,
              403);
    // Id, password and uploader are all correct here, so the only ground for refusal is that the
    // caller is the uploader.
    EXPECT_EQ(Call(a.idToken, "completeMigration",
                   {{"migrationId", id}, {"migrationPassword", password}, {"uploaderUid", a.uid}})
                  .status,
              403);
    // Neither refused completion has marked the sender as moved; the upload is still pending.
    EXPECT_EQ(DisplayName(a), a.uid);
}

TEST_P(TransferServiceTest, RefusesMalformedCalls) {
    const Session a = SignIn();
    struct Case {
        const char* what;
        std::string name;
        json data;
        std::string region;
        int status;
    };
    // The calls use a valid token, so each refusal comes from the call itself: 400 for bad
    // arguments, 404 for a function or region that is not served. The last row names a real
    // function, so only its region is wrong.
    const std::vector<Case> cases = {
        {"data not an object", "migration", json::array(), "asia-northeast1", 400},
        {"missing fields", "generateMigrationId", {{"uid", a.uid}}, "asia-northeast1", 400},
        {"not a save file",
         "generateMigrationId",
         {{"uid", a.uid}, {"data", "{\"x\":1}"}, {"dataVersion", 4}},
         "asia-northeast1",
         400},
        {"version not a number",
         "generateMigrationId",
         {{"uid", a.uid}, {"data", SaveText}, {"dataVersion", "4"}},
         "asia-northeast1",
         400},
        {"unknown function", "deleteEverything", json::object(), "asia-northeast1", 404},
        {"other region", "migration", json::object(), "us-central1", 404},
    };
    for (const Case& c : cases) EXPECT_EQ(Call(a.idToken, c.name, c.data, c.region).status, c.status) << c.what;
    // A download with a malformed id is simply a wrong code.
    const Reply reply = Download(a, "12345", "123456");
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.body["result"].is_null());
}

TEST_P(TransferServiceTest, WrongPasswordsLockTheTransferAndThenTheCaller) {
    const Session sender = SignIn(), guesser = SignIn();
    const auto [id, password] = Upload(sender);
    // Each wrong password counts twice, once against the transfer and once against the guesser.
    // After this loop both stand at five.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Download(guesser, id, Wrong(password)).body["result"].is_null());
    // Locked after five wrong passwords, even for the right one and another caller.
    EXPECT_TRUE(Download(SignIn(), id, password).body["result"].is_null());

    // The guesser has five failures; five more on other ids reach the caller's daily limit.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Download(guesser, "0000000000000000", "000000").body["result"].is_null());
    // A new transfer with no wrong attempts, offered with its right password, so only the
    // guesser's own ten failures can explain the refusal.
    const Session other = SignIn();
    const auto [freshId, freshPassword] = Upload(other);
    EXPECT_TRUE(Download(guesser, freshId, freshPassword).body["result"].is_null());
    // A day later the same account (its token refreshed) may try again.
    now += 24 * 3600 + 1;
    const Reply refreshed =
        Parse(Client().Post("/v1/auth/token", json{{"refreshToken", guesser.refreshToken}}.dump(), "application/json"));
    ASSERT_EQ(refreshed.status, 200);
    // Download reads only the ID token of a session, so the other token and the lifetime can stay
    // blank.
    EXPECT_EQ(Download({guesser.uid, refreshed.body["idToken"], "", 0}, freshId, freshPassword).body["result"]["uid"],
              other.uid);
}

TEST_P(TransferServiceTest, UploadsExpireAndANewUploadReplacesTheOld) {
    const Session sender = SignIn(), receiver = SignIn();
    const auto [first, firstPassword] = Upload(sender);
    const auto [second, secondPassword] = Upload(sender);
    EXPECT_TRUE(Download(receiver, first, firstPassword).body["result"].is_null());
    EXPECT_FALSE(Download(receiver, second, secondPassword).body["result"].is_null());
    now += 7 * 24 * 3600;
    EXPECT_TRUE(Download(receiver, second, secondPassword).body["result"].is_null());
    // Nothing pending any more: the sender's app forgets its code.
    const Reply refreshed =
        Parse(Client().Post("/v1/auth/token", json{{"refreshToken", sender.refreshToken}}.dump(), "application/json"));
    ASSERT_EQ(refreshed.status, 200);
    // Empty and not the sender's uid: an upload that has expired no longer counts as pending.
    EXPECT_EQ(DisplayName({sender.uid, refreshed.body["idToken"], "", 0}), "");
}

// Guesses sent at once are held to the limits as if sent one by one: five wrong passwords lock
// the transfer however many arrive together, and the right one is refused after them.
TEST_P(TransferServiceTest, GuessesSentAtOnceCannotPassTheLimits) {
    const Session sender = SignIn();
    const auto [id, password] = Upload(sender);
    // 12 guessers with 3 guesses each make 36 attempts, yet no caller gets past 3 failures. The
    // caller limit of ten stays out of reach and only the transfer's limit is tested.
    constexpr int Guessers = 12, GuessesEach = 3;
    std::vector<Session> guessers;
    for (int i = 0; i < Guessers; ++i) guessers.push_back(SignIn());
    std::atomic<int> passed{0};
    std::vector<std::thread> threads;
    for (const Session& guesser : guessers)
        for (int i = 0; i < GuessesEach; ++i)
            threads.emplace_back(
                [&, guesser] { passed += !Download(guesser, id, Wrong(password)).body["result"].is_null(); });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(passed.load(), 0);
    // The store is read directly because the HTTP reply is the same null for a wrong password and
    // for a locked transfer.
    auto transfer = store->GetTransfer(id, now);
    ASSERT_TRUE(transfer && transfer.value());
    // Exactly five: the 31 guesses refused after the lock must not be counted.
    EXPECT_EQ(transfer.value()->wrongAttempts, 5);
    // A new caller has no failures of its own, so the lock on the transfer is what refuses the
    // right password.
    EXPECT_TRUE(Download(SignIn(), id, password).body["result"].is_null());
}

TEST_P(TransferServiceTest, TokensRefreshOnceAndDieWithTheAccount) {
    const Session a = SignIn();
    httplib::Client client = Client();
    // The clock lands exactly on the end of the ID token's life, and the token must already be
    // refused at that second.
    now += AuthService::IdTokenSeconds;
    EXPECT_EQ(Parse(client.Get("/v1/auth/profile", {{"Authorization", "Bearer " + a.idToken}})).status, 401);
    const Reply refreshed =
        Parse(client.Post("/v1/auth/token", json{{"refreshToken", a.refreshToken}}.dump(), "application/json"));
    ASSERT_EQ(refreshed.status, 200);
    EXPECT_EQ(refreshed.body["uid"], a.uid);
    // A refresh token works once. Using it again gives 401 although the account still exists.
    EXPECT_EQ(
        Parse(client.Post("/v1/auth/token", json{{"refreshToken", a.refreshToken}}.dump(), "application/json")).status,
        401);

    const std::string token = refreshed.body["idToken"];
    EXPECT_EQ(Parse(client.Delete("/v1/auth/account", {{"Authorization", "Bearer " + token}})).status, 204);
    // The ID token was issued moments ago on this clock, so it is refused because its account is
    // gone and not because of its age.
    EXPECT_EQ(Parse(client.Get("/v1/auth/profile", {{"Authorization", "Bearer " + token}})).status, 401);
}

// Many devices moving data at once, each receiver also racing a second completion of its
// transfer: every transfer arrives exactly once and none is left behind.
TEST_P(TransferServiceTest, ConcurrentTransfersLoseAndDuplicateNothing) {
    const char* configured = std::getenv("BB_LOAD_SECONDS");
    // One second by default; the variable allows a longer load run. It must be above zero, or no
    // client makes a pass and the check for completed transfers fails.
    const double seconds = configured ? std::atof(configured) : 1.0;
    constexpr int Clients = 16;
    std::atomic<int> completed{0}, duplicates{0}, failures{0}, requests{0};
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::vector<std::thread> clients;
    for (int i = 0; i < Clients; ++i) {
        clients.emplace_back([&] {
            // The time is looked at only between passes, so a pass that has begun is finished and
            // leaves no transfer half done.
            while (std::chrono::steady_clock::now() < until) {
                const Session sender = SignIn(), receiver = SignIn();
                const auto [id, password] = Upload(sender);
                const Reply download = Download(receiver, id, password);
                const json complete = {{"migrationId", id},
                                       {"migrationPassword", password},
                                       {"uploaderUid", sender.uid}};
                std::atomic<int> trues{0};
                // Both threads send the same completion for the same transfer. The store has to
                // let exactly one of them win.
                std::thread racer(
                    [&] { trues += Call(receiver.idToken, "completeMigration", complete).body["result"] == true; });
                trues += Call(receiver.idToken, "completeMigration", complete).body["result"] == true;
                // Joined before trues is read, so both answers are in.
                racer.join();
                requests += 7;
                // No true answer means the transfer was lost, two mean it arrived twice, and one
                // is right. Wrong data counts as a failure whatever the completions said.
                if (download.body["result"]["data"] != SaveText || trues == 0) ++failures;
                else if (trues > 1) ++duplicates;
                else ++completed;
            }
        });
    }
    for (auto& client : clients) client.join();
    // Without this a run in which no transfer finished could pass the two checks below.
    EXPECT_GT(completed.load(), 0);
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(duplicates.load(), 0);
    std::printf("%s: %d transfers in %.1f s from %d clients: %.0f requests/s\n", GetParam().c_str(), completed.load(),
                seconds, Clients, requests.load() / seconds);
}

// Uploads are charged the bytes they store, per account and per address, a day's worth at a
// time: past either budget the upload is refused with 429 and Retry-After, and stores nothing.
TEST_P(TransferServiceTest, UploadsAreHeldToADailyBudgetOfBytes) {
    BackendServer::Options options;
    options.now = [this] { return now.load(); };
    options.signInRate = options.guessRate = std::nullopt;
    options.uploadBytesPerAccount = RateLimiter::Rate::Daily(500);
    options.uploadBytesPerAddress = RateLimiter::Rate::Daily(1000);
    // The first server must be gone before the next starts on the same store. Assigning alone
    // would build the new one while the old was still running.
    backend.reset();
    backend = std::make_unique<BackendServer>(store, options);
    // The new server gets a port of its own, and the helpers pick it up from this field.
    port = backend->Start("127.0.0.1", 0).value();
    // A save of exactly 300 bytes keeps the budget sums simple: one fits in an account's 500, two
    // do not.
    const std::string save(300, 'A');
    // Returns the raw HTTP result, because Reply drops the headers and Retry-After is needed.
    auto upload = [&](const Session& session) {
        httplib::Headers headers{{"Authorization", "Bearer " + session.idToken}};
        const json body{{"data", {{"uid", session.uid}, {"data", save}, {"dataVersion", 4}}}};
        return Client().Post("/v1/functions/asia-northeast1/generateMigrationId", headers, body.dump(),
                             "application/json");
    };
    auto expectRefused = [](const httplib::Result& result, std::int64_t minimumWait, const char* what) {
        ASSERT_TRUE(result) << what;
        EXPECT_EQ(result->status, 429) << what;
        // A missing header reads as 0 and so fails even the smallest minimum of 1.
        EXPECT_GE(std::atoll(result->get_header_value("Retry-After").c_str()), minimumWait) << what;
    };

    // Four accounts on one address: each has its own budget of 500 bytes, and they share the
    // address's 1000.
    const Session a = SignIn(), b = SignIn(), c = SignIn(), d = SignIn();
    EXPECT_EQ(upload(a)->status, 200);
    // 200 bytes of the account's 500 are left: the next 100 come back in 17,280 s.
    expectRefused(upload(a), 17'280, "the account past its budget");
    // The account's refusal cost its address nothing: 900 of its 1000 bytes go to three uploads.
    EXPECT_EQ(upload(b)->status, 200);
    EXPECT_EQ(upload(c)->status, 200);
    // This account has spent nothing, but the address has 100 bytes left for an upload of 300.
    expectRefused(upload(d), 1, "the address past its budget");
    // The empty name shows that the refused upload left nothing pending, while the accepted one
    // below shows its account's uid.
    EXPECT_EQ(DisplayName(d), "");
    EXPECT_EQ(DisplayName(c), c.uid);
}

// The kind of store becomes the last part of each test's name, so a failure tells which store it
// happened on.
INSTANTIATE_TEST_SUITE_P(Stores, TransferServiceTest, ::testing::ValuesIn(TestStoreKinds()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace server
