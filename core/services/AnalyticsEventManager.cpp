/*
 * Turns app happenings into named analytics records and hands them to one installed sink. Each
 * public reporting method picks a name and parameters and goes through Flag, Ratio,
 * SetUserProperty or straight to Log, the single place where records are stamped and passed on.
 * The sink and the consent switch live in one process-wide state, so both must be set before a
 * report gets through. Reports made earlier are dropped, not queued.
 */
#include "core/services/AnalyticsEventManager.h"

#include <cmath>

#include "core/data/Util.h"
#include "platform/base/Clock.h"

namespace core {
namespace {

struct State {
    std::unique_ptr<AnalyticsSink> sink;
    bool enabled = false;
};

// Built on first use, so a call made during static initialisation of another source file still
// finds a constructed state.
State& Shared() {
    static State state;
    return state;
}

std::string Text(int value) { return std::to_string(value); }

}  // namespace

// The manager owns the sink; installing another destroys the previous one, and a null sink makes
// Log drop reports.
void AnalyticsEventManager::SetSink(std::unique_ptr<AnalyticsSink> sink) { Shared().sink = std::move(sink); }
// Takes effect from the next Log call. Records already handed to the sink are not recalled when
// collection is switched off.
void AnalyticsEventManager::SetAnalyticsCollectionEnabled(bool on) { Shared().enabled = on; }
bool AnalyticsEventManager::IsCollectionEnabled() { return Shared().enabled; }

void AnalyticsEventManager::Log(AnalyticsRecord::Type type, const std::string& name,
                                std::vector<AnalyticsParameter> parameters) {
    State& state = Shared();
    if (!state.enabled || !state.sink) return;
    // The clock is read in whole seconds, so timeMs is a multiple of 1000 and reports made within
    // one second can share a stamp.
    const int64_t timeMs = platform::Clock::Current().UtcNow().ToUnixSeconds() * 1000;
    state.sink->Write({type, name, std::move(parameters), timeMs});
}

void AnalyticsEventManager::Flag(const std::string& name) {
    // The explicit int64_t selects the integer alternative of AnalyticsValue, so the value is
    // written as 1 and not as a floating-point number.
    Log(AnalyticsRecord::Type::EVENT, name, {{ValueParameter, int64_t{1}}});
}

void AnalyticsEventManager::SetUserProperty(const std::string& name, const std::string& value) {
    Log(AnalyticsRecord::Type::USER_PROPERTY, name, {{ValueParameter, value}});
}

void AnalyticsEventManager::SetScreenName(const std::string& name) {
    // The screen name serves as the record's name and as both parameters; there is no separate
    // class name.
    Log(AnalyticsRecord::Type::SCREEN_VIEW, name, {{ScreenNameParameter, name}, {ScreenClassParameter, name}});
}

int AnalyticsEventManager::RoundRatio(float value) { return static_cast<int>(std::round(value)); }

// Buckets are ten wide and start at 1, hence the subtraction before dividing: 40 gives 39 / 10 *
// 10 + 1 = 31, so "31_40", while 41 gives "41_50". The top bucket is handled apart because the
// formula would give "91_100", and 100 has a bucket of its own.
std::string AnalyticsEventManager::RatioRange(int rounded) {
    if (rounded <= 0) return "0";
    if (rounded >= 100) return "100";
    if (rounded >= 91) return "91_99";
    const int low = (rounded - 1) / 10 * 10 + 1;
    return Text(low) + "_" + Text(low + 9);
}

// The bucket comes from the rounded value, so it agrees with the number sent: 90.6 becomes 91 and
// "91_99", 99.5 becomes 100 and "100". The value travels twice, under the common "value" name and
// under the event's own prefix.
void AnalyticsEventManager::Ratio(const std::string& event, const std::string& prefix, float value, float min,
                                  float max) {
    const int v = RoundRatio(value);
    Log(AnalyticsRecord::Type::EVENT, event,
        {{ValueParameter, double(v)},
         {prefix + "_value", double(v)},
         {prefix + "_min", double(RoundRatio(min))},
         {prefix + "_max", double(RoundRatio(max))},
         {prefix + "_range", RatioRange(v)}});
}

void AnalyticsEventManager::GameOver() { Flag("qd_game_over"); }
void AnalyticsEventManager::CleanRatio(float value, float min, float max) {
    Ratio("qd_clean_ratio", "clean_ratio", value, min, max);
}
void AnalyticsEventManager::BossBeatRatio(float value, float min, float max) {
    Ratio("qd_boss_beat_ratio", "boss_beat_ratio", value, min, max);
}
void AnalyticsEventManager::SnagRatio(float value, float min, float max) {
    Ratio("qd_snag_ratio", "snag_ratio", value, min, max);
}
void AnalyticsEventManager::GameEscaped() { Flag("qd_game_escaped"); }
void AnalyticsEventManager::PlayMin(int minutes) {
    // Play time and the ids below are sent as text, not numbers, and without the "value" parameter
    // that Flag adds.
    Log(AnalyticsRecord::Type::EVENT, "qd_play_min", {{"play_min", Text(minutes)}});
}
void AnalyticsEventManager::CaptureSuccess() { Flag("qd_capture_success"); }
void AnalyticsEventManager::CaptureFailed() { Flag("qd_capture_failed"); }
void AnalyticsEventManager::BossDidNotAppear() { Flag("qd_boss_did_not_appear"); }
void AnalyticsEventManager::CostumeAcquired(int costumeId) {
    Log(AnalyticsRecord::Type::EVENT, "qd_costume_acquired", {{"costume_id", Text(costumeId)}});
}
void AnalyticsEventManager::CostumeSelected(int costumeId) {
    Log(AnalyticsRecord::Type::EVENT, "qd_costume_selected", {{"costume_id", Text(costumeId)}});
}
void AnalyticsEventManager::StampAcquired() { Flag("qd_stamp_acquired"); }
void AnalyticsEventManager::TitleAcquired(int titleId) {
    Log(AnalyticsRecord::Type::EVENT, "qd_title_acquired", {{"title_id", Text(titleId)}});
}
void AnalyticsEventManager::ShowPhotoEditor() { Flag("qd_show_photo_editor"); }
void AnalyticsEventManager::SpecialStampAdded(int stampId) {
    Log(AnalyticsRecord::Type::EVENT, "qd_special_stamp_added", {{"stamp_id", Text(stampId)}});
}
void AnalyticsEventManager::CritterStampAdded(int rosterNumber) {
    Log(AnalyticsRecord::Type::EVENT, "qd_critter_stamp_added", {{"critter_id", Text(rosterNumber)}});
}
void AnalyticsEventManager::SavePhoto() { Flag("qd_save_photo"); }
void AnalyticsEventManager::ShowCollectionCritters() { Flag("qd_show_collection_critters"); }
void AnalyticsEventManager::ScrollCollectionCritters() { Flag("qd_scroll_collection_critters"); }
void AnalyticsEventManager::ShowCollectionCritterList() { Flag("qd_show_collection_critter_list"); }
void AnalyticsEventManager::ShowCollectionCritterDetail() { Flag("qd_show_collection_critter_detail"); }
void AnalyticsEventManager::ShowCollectionCostumes() { Flag("qd_show_collection_costumes"); }
void AnalyticsEventManager::ShowSettings() { Flag("qd_show_settings"); }
void AnalyticsEventManager::PlayerDataSaved() { Flag("qd_player_data_saved"); }
void AnalyticsEventManager::PlayerDataDeleted() { Flag("qd_player_data_deleted"); }
void AnalyticsEventManager::SaveDataRestored() { Flag("qd_save_data_restored"); }
void AnalyticsEventManager::SaveDataMigrated() { Flag("qd_save_data_migrated"); }
// The collection number is part of the event name, so collection 2 reports
// "qd_critter_released_gen2" and each collection counts as a separate event.
void AnalyticsEventManager::CritterReleased(int collection) { Flag("qd_critter_released_gen" + Text(collection)); }

// Sends two events under one name: the switch state, then the time with state and slot in the
// parameter name. Slot 1, on, at 8:05 gives "notification_1" = "on" and "notification_time_on_1" =
// "8_5"; hour and minute are not zero-padded.
void AnalyticsEventManager::SetNotificationTime(int slot, bool on, int hour, int minute) {
    const std::string state = on ? "on" : "off";
    Log(AnalyticsRecord::Type::EVENT, "qd_set_notification", {{"notification_" + Text(slot), state}});
    Log(AnalyticsRecord::Type::EVENT, "qd_set_notification",
        {{"notification_time_" + state + "_" + Text(slot), Text(hour) + "_" + Text(minute)}});
}

void AnalyticsEventManager::LanguageSelected(const std::string& language) { SetUserProperty("qd_language", language); }

void AnalyticsEventManager::SetGender(int gender) {
    // The gender number indexes this table, so the order of the names is fixed by the numbers
    // callers pass. The range check below must match its length.
    static const char* const Names[] = {"hide", "male", "female", "other"};
    SetUserProperty("qd_gender", gender >= 0 && gender < 4 ? Names[gender] : "");
}

void AnalyticsEventManager::SetBirthDay(const core::PlayerData& player) {
    // A hidden birthday still reports both properties, with fixed placeholders, so neither the
    // real date nor an age derived from it is sent. Otherwise only year and month go out, such as
    // "2015_4".
    if (player.birthHide) {
        SetUserProperty("qd_birthday", "0_0");
        SetUserProperty("qd_age", "-1");
        return;
    }
    SetUserProperty("qd_birthday", Text(player.birthYear) + "_" + Text(player.birthMonth));
    SetUserProperty("qd_age", Text(Util::GetAge(player)));
}

void AnalyticsEventManager::CritterSelected(int rosterNumber) {
    SetUserProperty("qd_critter_selected", Text(rosterNumber));
}
// Shares its name with the event in SetNotificationTime; only the record type tells the two apart.
void AnalyticsEventManager::SetNotification(bool on) { SetUserProperty("qd_set_notification", on ? "on" : "off"); }

}  // namespace core
