#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/data/PlayerData.h"
#include "platform/base/DateTime.h"

namespace shell {

// What the home screen decides each time it opens: the birthday greeting, the message that a new
// collection has opened, and which home music plays.
class HomeRules {
public:
    static constexpr int32_t BirthDayCostumeId = 23;
    static constexpr int32_t NewCollectionId = 2;

    enum class Birthday {
        None,      // not the birthday, or the birth date is hidden
        GiftOnly,  // greeted already this year: only the costume, when not yet owned
        Greet,     // greeting dialog, then the costume
    };

    // Today is the birthday when month and day match, and for someone born on 29 February, on
    // 1 March of a common year. `localNow` is the local time, `utcNow` the same moment in UTC.
    static bool IsBirthday(const core::PlayerData& player, platform::DateTime localNow);
    static Birthday CheckBirthDay(const core::PlayerData& player, platform::DateTime localNow,
                                  platform::DateTime utcNow);
    // Records the greeting (the caller stores and saves).
    static void MarkBirthdayGreeted(core::PlayerData& player, platform::DateTime utcNow);
    static bool OwnsBirthdayCostume(const core::PlayerData& player);

    // The message that the second collection has opened is due: every creature 1..155 caught and
    // the message not yet confirmed.
    static bool IsNewCollectionMessageDue(const core::PlayerData& player);
    // The message's OK: the flag, and now as the start of the new collection's stamp days.
    static void MarkNewCollectionMessageDone(core::PlayerData& player, platform::DateTime utcNow);

    // Home music by the highest title owned (no player: the first tune), looked up in `table`
    // (key = highest title id + 1); the fourth title with the first collection complete plays
    // the first tune's second version. The one-argument form uses the shipped table.
    static std::string HomeBgm(const core::PlayerData* player, const std::map<int, std::string>& table);
    static std::string HomeBgm(const core::PlayerData* player);
    static const std::map<int, std::string>& DefaultHomeBgmTable();

    // The rest of the break as hours, a colon and two-digit minutes ("0:55"); seconds are dropped.
    static std::string BreakText(double remainingSeconds);
};

}  // namespace shell
