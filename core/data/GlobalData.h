#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

// The device-wide record, stored under "global" of the store "savedata". Fields in declaration
// order, which is also their order in the stored JSON.
struct GlobalData {
    // Entries of the per-reminder arrays and of the snapshot flags.
    static constexpr size_t SlotCount = 3;

    int32_t version = 1;
    // 0 or less: not chosen yet.
    int32_t languageId = 0;
    int32_t regionId = 0;
    int32_t agreementVersion = 0;
    bool useInformation = false;
    // Sound levels 0 to 5.
    int32_t bgm = 5;
    int32_t se = 5;
    // Brushing minutes and photo consent of version-1 player records; read only by their upgrade.
    int32_t playMin = 2;
    bool firstPlay = true;
    bool photo = true;
    bool notification = false;
    std::vector<int32_t> notificationHours{8, 12, 19};
    std::vector<int32_t> notificationMinutes{0, 0, 0};
    std::vector<bool> notificationActives{true, true, true};
    // -1: no current player.
    int32_t currentPlayerIndex = -1;
    bool isDoneAgreement = false;
    bool isDoneInformationSetting = false;
    int32_t migrationCount = 0;
    // Stored date text of the first counted transfer of the current one-day window.
    std::string migrationDate;
    std::string migrationId;
    std::vector<bool> isRollbackables{false, false, false};
    int32_t rollbackAppLaunchCount = 0;
    bool isDoneChangeMyCritterTips = false;
    bool isFirstCameraPermissionRequested = false;
    bool isFirstCameraRollPermissionRequested = false;

    // Brings values read from a store back into their meaning. Arrays of three are made three long
    // again (missing entries take the defaults, surplus ones are dropped), so readers can index
    // them by reminder or snapshot slot; a reminder hour or minute outside the clock takes that
    // slot's default; sound levels are kept inside 0 to MaxSoundLevel; counts are never negative.
    void Normalize();

    static constexpr int32_t MaxSoundLevel = 5;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("version", self.version);
        visit("languageId", self.languageId);
        visit("regionId", self.regionId);
        visit("agreementVersion", self.agreementVersion);
        visit("useInformation", self.useInformation);
        visit("bgm", self.bgm);
        visit("se", self.se);
        visit("playMin", self.playMin);
        visit("firstPlay", self.firstPlay);
        visit("photo", self.photo);
        visit("notification", self.notification);
        visit("notificationHours", self.notificationHours);
        visit("notificationMinutes", self.notificationMinutes);
        visit("notificationActives", self.notificationActives);
        visit("currentPlayerIndex", self.currentPlayerIndex);
        visit("isDoneAgreement", self.isDoneAgreement);
        visit("isDoneInformationSetting", self.isDoneInformationSetting);
        visit("migrationCount", self.migrationCount);
        visit("migrationDate", self.migrationDate);
        visit("migrationId", self.migrationId);
        visit("isRollbackables", self.isRollbackables);
        visit("rollbackAppLaunchCount", self.rollbackAppLaunchCount);
        visit("isDoneChangeMyCritterTips", self.isDoneChangeMyCritterTips);
        visit("isFirstCameraPermissionRequested", self.isFirstCameraPermissionRequested);
        visit("isFirstCameraRollPermissionRequested", self.isFirstCameraRollPermissionRequested);
    }

    friend bool operator==(const GlobalData&, const GlobalData&) = default;
};

}  // namespace core
