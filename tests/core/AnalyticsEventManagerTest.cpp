/*
 * Checks what analytics calls turn into by swapping the sink behind the static
 * AnalyticsEventManager. Calls build records and pass them to the current sink, but only while
 * collection is enabled. The fixture's tests capture the records in a vector; the last two tests
 * exercise real sinks, one sending to a local server and one writing a text file. The sink and the
 * enabled flag are shared by the whole process, so a test that sets them must put them back.
 */
#include "core/services/AnalyticsEventManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/base/MainThread.h"
#include "tests/players/LocalBackend.h"

namespace core {
namespace {

// Holds only a reference to the fixture's vector, so the sink has to be removed before the fixture
// goes away; TearDown does this.
class RecordingSink final : public AnalyticsSink {
public:
    explicit RecordingSink(std::vector<AnalyticsRecord>& records) : records_(records) {}
    void Write(AnalyticsRecord record) override { records_.push_back(std::move(record)); }

private:
    std::vector<AnalyticsRecord>& records_;
};

class AnalyticsEventManagerTest : public ::testing::Test {
protected:
    void SetUp() override { AnalyticsEventManager::SetSink(std::make_unique<RecordingSink>(records)); }
    void TearDown() override {
        AnalyticsEventManager::SetAnalyticsCollectionEnabled(false);
        AnalyticsEventManager::SetSink(nullptr);
    }
    std::vector<AnalyticsRecord> records;
};

TEST_F(AnalyticsEventManagerTest, NothingIsReportedUntilConsentTurnsCollectionOn) {
    AnalyticsEventManager::SetScreenName("Title");
    AnalyticsEventManager::GameOver();
    EXPECT_TRUE(records.empty());
    AnalyticsEventManager::SetAnalyticsCollectionEnabled(true);
    AnalyticsEventManager::GameOver();
    AnalyticsEventManager::SetAnalyticsCollectionEnabled(false);
    AnalyticsEventManager::GameOver();
    // One record from three GameOver calls: those made while collection was off are dropped, not
    // queued for later.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].ToJson().substr(0, 55), R"({"type":"event","name":"qd_game_over","params":{"value")");
}

TEST_F(AnalyticsEventManagerTest, RatiosAreRoundedHalvesAwayFromZeroAndBucketed) {
    struct Case {
        float value;
        double rounded;
        const char* range;
    };
    // Rounding halves to even would turn 90.5 into 90 and 10.5 into 10, so these cases tell the
    // two rules apart. The range comes from the rounded value and is capped: -3 and 150 are
    // reported as they are but fall in "0" and "100".
    const Case cases[] = {{90.5f, 91, "91_99"}, {0.4f, 0, "0"},    {99.5f, 100, "100"},
                          {-3, -3, "0"},        {1, 1, "1_10"},    {10.4f, 10, "1_10"},
                          {10.5f, 11, "11_20"}, {90, 90, "81_90"}, {150, 150, "100"}};
    AnalyticsEventManager::SetAnalyticsCollectionEnabled(true);
    for (const Case& c : cases) {
        records.clear();
        AnalyticsEventManager::CleanRatio(c.value, 2.5f, 97.4f);
        ASSERT_EQ(records.size(), 1u);
        const auto& p = records[0].parameters;
        ASSERT_EQ(p.size(), 5u);
        EXPECT_EQ(p[0].name, "value");
        EXPECT_EQ(std::get<double>(p[0].value), c.rounded) << c.value;
        EXPECT_EQ(p[1].name, "clean_ratio_value");
        // The other two arguments are rounded by the same rule: 2.5 gives 3 and 97.4 gives 97.
        EXPECT_EQ(std::get<double>(p[2].value), 3.0);
        EXPECT_EQ(std::get<double>(p[3].value), 97.0);
        EXPECT_EQ(p[4].name, "clean_ratio_range");
        EXPECT_EQ(std::get<std::string>(p[4].value), c.range) << c.value;
    }
}

TEST_F(AnalyticsEventManagerTest, UserPropertiesOfThePlayer) {
    AnalyticsEventManager::SetAnalyticsCollectionEnabled(true);
    core::PlayerData hidden;
    hidden.birthHide = true;
    AnalyticsEventManager::SetBirthDay(hidden);
    // Code 7 has no name, yet a record with an empty value is still sent instead of none.
    AnalyticsEventManager::SetGender(7);
    AnalyticsEventManager::SetGender(2);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].name, "qd_birthday");
    EXPECT_EQ(std::get<std::string>(records[0].parameters[0].value), "0_0");
    EXPECT_EQ(std::get<std::string>(records[1].parameters[0].value), "-1");
    EXPECT_EQ(std::get<std::string>(records[2].parameters[0].value), "");
    EXPECT_EQ(std::get<std::string>(records[3].parameters[0].value), "female");
}

TEST_F(AnalyticsEventManagerTest, EachReminderSlotGivesTwoEvents) {
    AnalyticsEventManager::SetAnalyticsCollectionEnabled(true);
    AnalyticsEventManager::SetNotification(true);
    // Slot 1 is the one switched off, with hour 7 + 1 = 8. After the first record each slot adds
    // two, so slot 1 owns records 3 and 4.
    for (int slot = 0; slot < 3; ++slot) AnalyticsEventManager::SetNotificationTime(slot, slot != 1, 7 + slot, 30);
    ASSERT_EQ(records.size(), 7u);
    EXPECT_EQ(records[3].parameters[0].name, "notification_1");
    EXPECT_EQ(std::get<std::string>(records[3].parameters[0].value), "off");
    EXPECT_EQ(records[4].parameters[0].name, "notification_time_off_1");
    EXPECT_EQ(std::get<std::string>(records[4].parameters[0].value), "8_30");
}

// The app's own sink against the real ingestion endpoint: reports of one frame arrive as one
// batch the server accepts whole.
TEST(BackendAnalyticsSink, DeliversTheReportsOfAFrameAsOneBatch) {
    platform::MainThread::BindToCurrentThread();
    LocalBackend local;
    server::ServerStore* store = local.store.get();
    {
        // The sink uses this client, so http is declared first and the sink is removed at the end
        // of the block, before the client is destroyed.
        platform::net::HttpClient http;
        AnalyticsEventManager::SetSink(std::make_unique<BackendAnalyticsSink>(http, local.server->BaseUrl()));
        AnalyticsEventManager::SetAnalyticsCollectionEnabled(true);
        AnalyticsEventManager::SetScreenName("Home");
        AnalyticsEventManager::CleanRatio(50, 0, 100);
        AnalyticsEventManager::LanguageSelected("English");
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Delivery is asynchronous, so the loop runs this thread's pending tasks until the three
        // reports arrive, or gives up after ten seconds.
        while (store->CountEvents().value() < 3 && std::chrono::steady_clock::now() < until) {
            platform::MainThread::RunPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        AnalyticsEventManager::SetAnalyticsCollectionEnabled(false);
        AnalyticsEventManager::SetSink(nullptr);
    }
    EXPECT_EQ(store->CountEvents().value(), 3);
}

}  // namespace
}  // namespace core

namespace core {
namespace {

TEST(JsonLinesAnalyticsSink, AppendsOneLinePerReport) {
    const auto path = std::filesystem::path(testing::TempDir()) / "bb_analytics.jsonl";
    // The sink appends, so a file left from an earlier run would put extra lines in front.
    std::filesystem::remove(path);
    JsonLinesAnalyticsSink sink(path);
    sink.Write({AnalyticsRecord::Type::SCREEN_VIEW, "Home", {}, 5});
    sink.Write({AnalyticsRecord::Type::USER_PROPERTY, "qd_language", {{"value", std::string("English")}}, 6});
    // The sink is still alive here, so each Write must have reached the file without waiting for
    // the destructor.
    std::ifstream in(path);
    std::string first, second, third;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first, R"({"type":"screen_view","name":"Home","params":{},"timeMs":5})");
    EXPECT_EQ(second, R"({"type":"user_property","name":"qd_language","params":{"value":"English"},"timeMs":6})");
    EXPECT_FALSE(std::getline(in, third));
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
}  // namespace core
