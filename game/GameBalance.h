#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/data/Catalogue.h"

namespace core {
struct PlayerData;
}

namespace game {

// The tuning values of a brushing session and the few values other screens read through the
// game controller. Constants are fixed; fields carry the shipped defaults and may be replaced by
// configuration before the first session. Per-session arrays of three are read by play length
// (Get, `index` = brushing minutes - 1) or by age bracket (GetD, `difficulty`).
class GameBalance {
public:
    static constexpr int32_t MinDiskspace = 100;
    static constexpr int32_t IntervalHours = 4;
    static constexpr int32_t GoodBrushCritterId = 89;
    static constexpr int32_t GoodBrushCostumeId = 19;
    static constexpr int32_t MyCritterClickCostumeId = 20;
    static constexpr int32_t FullStampCritterId = 122;
    static constexpr int32_t FullStampCostumeId = 22;
    static constexpr int32_t BirthDayCostumeId = 23;
    static constexpr int32_t DoneCritterCompletedCostumeId = 24;
    static constexpr int32_t MaxStampNum = 30;
    static constexpr int32_t CountDown = 5;
    static constexpr int32_t RemoveAllStampsCountDown = 3;
    static constexpr int32_t BlinkTimeCount = 10;
    static constexpr float OpenSettingInterval = 1.2f;
    static constexpr int32_t PhotoSelectNum = 4;
    static constexpr int32_t SleepHour = 21;
    static constexpr int32_t WakeUpHour = 5;
    static constexpr int32_t WakeUpClickNum = 15;
    static constexpr int32_t ExplosionStampNum = 15;
    static constexpr int32_t OneDayMigrationLimit = 10;
    static constexpr int32_t PindleId = core::Catalogue::PindleId;
    static constexpr int32_t RollbackableAppLaunchCount = 10;
    static constexpr int32_t SaveTryCount = 3;

    using Ints = std::array<int32_t, 3>;
    using Floats = std::array<float, 3>;

    std::array<int32_t, 7> CreditNum{1, 1, 12, 18, 9, 25, 11};
    float LoadingMinSec = 1.5f;
    float GameCostumeOffInterval = 1.2f;
    float CollectionCostumeOffInterval = 3.0f;
    int32_t GameCostumeOnCount = 5;
    int32_t CollectionCostumeOnCount = 1;
    float CollectionCostumeCleanOffInterval = 2.0f;
    int32_t GoodBrushFirstCount = 5;
    int32_t GoodBrushNiceCount = 13;
    float TutorialCleanRatio = 50;
    int32_t TutorialDarkNum = 10;
    float FaceOutInterval = 1.0f;
    float BrushSlowInterval = 2.4f;
    float BrushOutInterval = 1.0f;
    int32_t BrushSpeedOut = 2;
    int32_t BrushSpeedMax = 35;
    int32_t FaceSizeRatioMin = 20;
    int32_t FaceSizeRatioMax = 65;
    int32_t SnagMinRatio = 85;
    int32_t SureBallRatio = 100;
    Ints ShakeBallRatio{0, 31, 61};
    Ints CriticalBallRatio{77, 88, 99};
    Ints MissBallRatio{11, 22, 33};
    int32_t AdvicePlayInterval1 = 2;
    int32_t AdvicePlayInterval2 = 3;
    std::array<int32_t, 2> FirstCritterIds{16, 19};
    Ints BorderAge{0, 4, 10};
    Ints BorderAdviceAge{0, 5, 13};
    std::array<std::array<int32_t, 4>, 2> RosterBgm{{{10, 30, 60, 100}, {10, 30, 50, 70}}};
    // By age bracket (GetD).
    Ints MyCharge{1, 1, 1};
    Ints MyAttack{20, 15, 10};
    Floats DarkCritterAppearInterval{4.0f, 3.5f, 3.5f};
    Floats DarkCritterAttackInterval{4.0f, 3.5f, 3.0f};
    Ints TeethStain{1, 1, 2};
    Ints BossStain{1, 1, 1};
    Ints BossStainTempo{5, 5, 4};
    // By play length (Get).
    Ints StartDarkNum{1, 1, 1};
    Ints StartCleanRatio{50, 50, 50};
    Ints GoodBrushFirstCleanRatio{65, 65, 65};
    Ints BossAppearSec{30, 50, 80};
    Ints BossAppearCleanRatio{75, 75, 75};
    Ints DarkHp{1, 1, 1};
    Ints BossHp{100, 200, 300};
    Ints BossEyesOffHp{50, 100, 150};
    std::array<int32_t, 4> BeatQuota1{3, 6, 16, 31};
    std::array<int32_t, 4> BeatQuota2{3, 11, 31, 61};
    std::array<int32_t, 4> BeatQuota3{3, 16, 46, 91};
    float BrushingAssistInterval = 4.0f;
    std::vector<int32_t> BrushingAssistTutorial{17, 18, 19, 20, 21, 22};
    std::vector<int32_t> BrushingAssist1{1, 2, 3, 6, 5, 4, 10, 11, 12, 9, 8, 7, 13, 14, 15};
    std::vector<int32_t> BrushingAssist2{17, 18, 19, 6, 6, 5, 5, 4, 4, 10, 10, 11, 11, 12, 12,
                                         20, 21, 22, 9, 9, 8, 8, 7, 7, 13, 13, 14, 14, 15, 15};
    std::vector<int32_t> BrushingAssist3{17, 17, 18, 18, 19, 19, 6,  6,  5,  5, 4, 4, 10, 10, 11,
                                         11, 12, 12, 20, 20, 21, 21, 22, 22, 9, 9, 8, 8,  7,  7,
                                         13, 13, 14, 14, 15, 15, 1,  1,  1,  2, 2, 2, 3,  3,  3};
    // Play-length index and age bracket, set at every stand-by.
    int32_t index = 0;
    int32_t difficulty = 0;

    int32_t Get(const Ints& values) const { return values[static_cast<size_t>(index)]; }
    float Get(const Floats& values) const { return values[static_cast<size_t>(index)]; }
    int32_t GetD(const Ints& values) const { return values[static_cast<size_t>(difficulty)]; }
    float GetD(const Floats& values) const { return values[static_cast<size_t>(difficulty)]; }

    // BeatQuota1..3 and BrushingAssist1..3 by play-length index 0..2. They return the fields
    // themselves, so a configured BeatQuota2 is what index 1 reads.
    const std::array<int32_t, 4>& BeatQuota(int32_t playLengthIndex) const;
    const std::vector<int32_t>& BrushingAssist(int32_t playLengthIndex) const;

    // Sets `index` from the player's brushing minutes and `difficulty` from the age bracket: 1
    // when the birth date is hidden, else the highest bracket whose BorderAge is at most the
    // player's age (unchanged when the age is below every border).
    void SetPlayer(const core::PlayerData& player);
};

}  // namespace game
