/*
 * Checks the rules a server store must keep, running the same tests on each kind of store the run
 * offers: how guesses at a transfer are counted and cut off, and what pruning may delete. The
 * fixture opens a fresh store per test and can send guesses from many threads at once, so a limit
 * check and its count that are not one atomic step show up as extra password checks. Times are
 * arguments to the store, so events can be placed before or after a moment without waiting. Two
 * further tests need PostgreSQL and cover dropped connections and a second start on one database.
 */
#include "server/ServerStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "server/PostgresStore.h"
#include "tests/server/TestStore.h"

namespace server {
namespace {

constexpr std::int64_t Now = 1'800'000'000;

class ServerStoreTest : public ::testing::TestWithParam<std::string> {
protected:
    // The store is null when it could not be opened. A fatal failure in SetUp makes gtest skip the
    // test body, so the tests use the store without checking it again.
    void SetUp() override {
        testStore = std::make_unique<TestStore>(GetParam());
        store = testStore->Store();
        ASSERT_TRUE(store);
    }

    void PutTransfer(const std::string& id, const std::string& uploader, std::int64_t expiresAt = Now + 3600) {
        ASSERT_TRUE(store->CreateUser(uploader, Now));
        auto put = store->PutTransfer({id, uploader, "hash", "salt", "data", 4, expiresAt, 0}, Now);
        // Two things are checked: that the call itself worked, and the yes or no it returned.
        ASSERT_TRUE(put && put.value());
    }

    // `threads` guesses by `callers` (taken in turn) at once, every one wrong; how many reached the
    // password check.
    int GuessAtOnce(const std::string& id, const std::vector<std::string>& callers, int threads,
                    const GuessLimits& limits) {
        std::atomic<int> checked{0}, failed{0};
        std::vector<std::thread> running;
        for (int i = 0; i < threads; ++i) {
            // The caller is copied while the loop still holds this i; reading i inside the thread
            // would race with the loop. With 8 callers, i = 9 takes callers[1] again.
            running.emplace_back([&, caller = callers[i % callers.size()]] {
                auto outcome = store->GuessTransfer(id, caller, Now, limits, [&](const TransferRecord&) {
                    ++checked;
                    // Widens the window between the check and the count that a race would need.
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    return false;
                });
                // A refused guess is a successful call with no transfer in its outcome, so an
                // error and a returned transfer both count as failures here.
                if (!outcome || outcome.value().transfer) ++failed;
            });
        }
        for (auto& thread : running) thread.join();
        EXPECT_EQ(failed.load(), 0);
        return checked.load();
    }

    // Members are destroyed in reverse order, so the fixture lets go of the store before TestStore
    // drops the database. PostgreSQL refuses to drop one that still has connections.
    std::unique_ptr<TestStore> testStore;
    std::shared_ptr<ServerStore> store;
};

TEST_P(ServerStoreTest, GuessesAtOnceNeverPassATransfersLimit) {
    PutTransfer("1111222233334444", "uploader");
    std::vector<std::string> callers;
    for (int i = 0; i < 8; ++i) {
        callers.push_back("guesser" + std::to_string(i));
        ASSERT_TRUE(store->CreateUser(callers.back(), Now));
    }
    // 27 guesses over 8 callers are at most 4 each, below the caller limit of 10, so only the
    // transfer's limit of 5 can stop them. The other 22 must be turned away without running the
    // check.
    EXPECT_EQ(GuessAtOnce("1111222233334444", callers, 27, {5, 10, Now - 3600}), 5);
    EXPECT_EQ(store->GetTransfer("1111222233334444", Now).value()->wrongAttempts, 5);
}

TEST_P(ServerStoreTest, GuessesAtOnceNeverPassACallersLimit) {
    PutTransfer("1111222233334444", "uploader");
    ASSERT_TRUE(store->CreateUser("guesser", Now));
    // With one caller and a transfer limit of 100, the caller's limit of 10 is the only one that
    // 24 guesses can reach.
    EXPECT_EQ(GuessAtOnce("1111222233334444", {"guesser"}, 24, {100, 10, Now - 3600}), 10);
    // The limit counted exactly ten failures: the next guess is refused unchecked and uncounted.
    auto next =
        store->GuessTransfer("1111222233334444", "guesser", Now, {100, 10, Now - 3600}, [](const TransferRecord&) {
            ADD_FAILURE() << "checked past the limit";
            return true;
        });
    ASSERT_TRUE(next);
    EXPECT_EQ(next.value().callerFailures, 10);
    EXPECT_EQ(store->GetTransfer("1111222233334444", Now).value()->wrongAttempts, 10);
    // Failures before the window no longer count.
    auto later = store->GuessTransfer("1111222233334444", "guesser", Now, {100, 10, Now},
                                      [](const TransferRecord&) { return true; });
    ASSERT_TRUE(later);
    EXPECT_TRUE(later.value().transfer);
    // The ten failures were recorded at Now and the window starts at Now, so its start is
    // exclusive. The right guess adds no failure either.
    EXPECT_EQ(later.value().callerFailures, 0);
}

TEST_P(ServerStoreTest, AGuessAtAMissingOrLockedTransferCountsOnlyAgainstTheCaller) {
    ASSERT_TRUE(store->CreateUser("guesser", Now));
    // The check would accept anything, but there is no transfer to hand over, so the guess still
    // costs the caller one failure.
    auto missing = store->GuessTransfer("0000000000000000", "guesser", Now, {5, 10, 0},
                                        [](const TransferRecord&) { return true; });
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing.value().transfer);
    EXPECT_EQ(missing.value().callerFailures, 1);

    PutTransfer("1111222233334444", "uploader");
    // A transfer limit of 0 makes a new transfer count as locked at once, without spending wrong
    // guesses on it first.
    auto locked = store->GuessTransfer("1111222233334444", "guesser", Now, {0, 10, 0},
                                       [](const TransferRecord&) { return true; });
    ASSERT_TRUE(locked);
    EXPECT_FALSE(locked.value().transfer);
    EXPECT_EQ(locked.value().callerFailures, 2);
    EXPECT_EQ(store->GetTransfer("1111222233334444", Now).value()->wrongAttempts, 0);
}

TEST_P(ServerStoreTest, PruneDropsOnlyWhatCanNeverBeUsedAgain) {
    // In seconds, old is about 27.8 hours back and grace exactly 24, so accounts made at old are
    // past the grace time and the one made at Now - 10 is not.
    const std::int64_t old = Now - 100'000, grace = Now - 86'400;
    // Accounts: abandoned (old, nothing left), kept by a live token, kept by an upload, and young.
    for (const char* uid : {"abandoned", "with-token", "with-upload", "young-token-expired"})
        ASSERT_TRUE(store->CreateUser(uid, std::string(uid) == "young-token-expired" ? Now - 10 : old));
    // An expired token must not keep its account: both have to go in the same pass for the total
    // below to be 5.
    ASSERT_TRUE(store->PutToken("expired", "abandoned", TokenKind::REFRESH, Now - 1));
    ASSERT_TRUE(store->PutToken("live", "with-token", TokenKind::REFRESH, Now + 1));
    // An expiry of exactly Now already counts as expired, for this token and for the transfer
    // below that ends at Now.
    ASSERT_TRUE(store->PutToken("young-expired", "young-token-expired", TokenKind::ID, Now));
    ASSERT_TRUE(store->PutTransfer({"1111222233334444", "with-upload", "h", "s", "d", 4, Now + 60, 0}, Now).value());
    ASSERT_TRUE(store->PutTransfer({"5555666677778888", "with-token", "h", "s", "d", 4, Now, 0}, Now).value());
    // Failures are made by guessing at an id that does not exist. This one lies before the cutoff
    // of Now - 3600 and is pruned; the next, at Now - 60, is kept.
    ASSERT_TRUE(
        store->GuessTransfer("0", "with-token", Now - 7200, {5, 10, 0}, [](const TransferRecord&) { return false; }));
    ASSERT_TRUE(
        store->GuessTransfer("0", "with-token", Now - 60, {5, 10, 0}, [](const TransferRecord&) { return false; }));

    auto removed = store->Prune(Now, grace, Now - 3600);
    ASSERT_TRUE(removed) << removed.error();
    // Two expired tokens, one expired transfer, one old failure, one abandoned account.
    EXPECT_EQ(removed.value(), 5);
    EXPECT_FALSE(store->GetUser("abandoned").value());
    for (const char* uid : {"with-token", "with-upload", "young-token-expired"})
        EXPECT_TRUE(store->GetUser(uid).value()) << uid;
    EXPECT_EQ(store->FindTokenUser("live", TokenKind::REFRESH, Now).value(), "with-token");
    EXPECT_TRUE(store->HasLiveTransfer("with-upload", Now).value());
    // Asking for the count also adds to it: 2 is the failure kept from Now - 60 plus this guess.
    auto failures =
        store->GuessTransfer("0", "with-token", Now, {5, 10, 0}, [](const TransferRecord&) { return false; });
    EXPECT_EQ(failures.value().callerFailures, 2);
    EXPECT_EQ(store->Prune(Now, grace, Now - 3600).value(), 0);
}

INSTANTIATE_TEST_SUITE_P(Stores, ServerStoreTest, ::testing::ValuesIn(TestStoreKinds()),
                         [](const auto& info) { return info.param; });

// A restart of the database closes every pooled connection; the next requests, as many as the
// pool holds and more, must all succeed, reads and writes alike.
TEST(PostgresStore, ReconnectsWhatTheDatabaseDropped) {
    // SQLite is in the list on every run, so fewer than two kinds means PostgreSQL is absent.
    if (TestStoreKinds().size() < 2) GTEST_SKIP() << "no PostgreSQL for this run (BB_TEST_POSTGRES_HOST)";
    TestStore test("postgres");
    const auto& store = test.Store();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->PutDocument("version.json", "{}"));
    test.DropConnections();
    // Each pass makes one read and one write, on a new user id so that no write repeats an earlier
    // one.
    for (int i = 0; i < 2 * PostgresStore::PoolSize; ++i) {
        auto document = store->GetDocument("version.json");
        ASSERT_TRUE(document) << document.error();
        EXPECT_EQ(*document.value(), "{}");
        auto made = store->CreateUser("user" + std::to_string(i), Now);
        EXPECT_TRUE(made) << made.error();
    }
}

// A server started on a database it made before finds its tables there: the start says nothing.
TEST(PostgresStore, ASecondStartOnTheSameDatabasePrintsNoNotice) {
    if (TestStoreKinds().size() < 2) GTEST_SKIP() << "no PostgreSQL for this run (BB_TEST_POSTGRES_HOST)";
    TestStore test("postgres");
    ASSERT_TRUE(test.Store());
    // Capture starts after the first open, so only the second one is heard. libpq prints server
    // notices to stderr by default.
    testing::internal::CaptureStderr();
    // Declared after test and so destroyed before it, ahead of the database being dropped.
    auto again = OpenServerStore(test.Location());
    // This ends the capture, and must come before an assertion that could leave the test with
    // stderr still redirected.
    const std::string printed = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(again.value()->PutDocument("version.json", "{}"));
}

}  // namespace
}  // namespace server
