#pragma once

#include <memory>
#include <string>

#include "core/data/PlayerData.h"
#include "core/services/AnalyticsSink.h"

namespace core {

// What the app reports about its use: screen views, events and user properties, all named
// "qd_...". Reports go to the installed sink, and only while collection is on: it is off from
// process start until the stored consent turns it on, so nothing leaves the device before the
// household has said yes. Main thread only.
class AnalyticsEventManager {
public:
    // The screen-view event and the value parameter every flag event carries.
    static constexpr const char* ScreenViewEvent = "screen_view";
    static constexpr const char* ScreenNameParameter = "screen_name";
    static constexpr const char* ScreenClassParameter = "screen_class";
    static constexpr const char* ValueParameter = "value";
    // The rights notice has no screen name of its own elsewhere; this is ours.
    static constexpr const char* RightsNoticeScreen = "RightsNotice";

    static void SetSink(std::unique_ptr<AnalyticsSink> sink);
    static void SetAnalyticsCollectionEnabled(bool on);
    static bool IsCollectionEnabled();

    static void SetScreenName(const std::string& name);

    static void GameOver();
    static void CleanRatio(float value, float min, float max);
    static void BossBeatRatio(float value, float min, float max);
    static void SnagRatio(float value, float min, float max);
    static void GameEscaped();
    static void PlayMin(int minutes);
    static void CaptureSuccess();
    static void CaptureFailed();
    static void BossDidNotAppear();
    static void CostumeAcquired(int costumeId);
    static void CostumeSelected(int costumeId);
    static void StampAcquired();
    static void TitleAcquired(int titleId);
    static void ShowPhotoEditor();
    static void SpecialStampAdded(int stampId);
    static void CritterStampAdded(int rosterNumber);
    static void SavePhoto();
    static void ShowCollectionCritters();
    static void ScrollCollectionCritters();
    static void ShowCollectionCritterList();
    static void ShowCollectionCritterDetail();
    static void ShowCollectionCostumes();
    static void ShowSettings();
    static void PlayerDataSaved();
    static void PlayerDataDeleted();
    static void SaveDataRestored();
    static void SaveDataMigrated();
    static void CritterReleased(int collection);
    static void SetNotificationTime(int slot, bool on, int hour, int minute);

    static void LanguageSelected(const std::string& language);
    static void SetGender(int gender);
    static void SetBirthDay(const core::PlayerData& player);
    static void CritterSelected(int rosterNumber);
    static void SetNotification(bool on);

    // A ratio in percent rounded to a whole number, halves away from zero, and its range bucket:
    // "0", "1_10" ... "81_90", "91_99", "100".
    static int RoundRatio(float value);
    static std::string RatioRange(int rounded);

private:
    static void Log(AnalyticsRecord::Type type, const std::string& name, std::vector<AnalyticsParameter> parameters);
    static void Flag(const std::string& name);
    static void Ratio(const std::string& event, const std::string& prefix, float value, float min, float max);
    static void SetUserProperty(const std::string& name, const std::string& value);
};

}  // namespace core
