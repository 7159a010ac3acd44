#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "shell/Home.h"

namespace shell {

class MainController;

// The way home and what home asks of the app: the arrival checks (the brushing tips of a new
// player, the birthday, the new collection) and the home music, chosen by the player's partner.
class HomeFlow final : public HomeHost {
public:
    explicit HomeFlow(MainController& controller);
    HomeFlow(const HomeFlow&) = delete;
    HomeFlow& operator=(const HomeFlow&) = delete;

    core::PlayerData* CurrentPlayer() override;
    core::PlayerData GetPlayerData(int index) override;
    const core::Catalogue& GetCatalogue() const override;
    int GetNewCritterNum() override;
    int GetNewCostumeNum() override;
    double GetIntervalTimeSpan() override;
    void SetEnabled(bool enabled) override;
    void ShowMessageDialog(core::MessageDialog::Message message) override;
    void FetchIsMigrationCompleted() override;
    void Enter() override;
    void EnterMigration() override;
    void BackToTitle() override;
    void GameStart() override;
    void ShowCollectionCritters() override;
    void ShowCollectionCostumes() override;
    void ShowSettings() override;
    void SetCurrentPlayer(const core::PlayerData& player) override;
    // Home from any screen: through the wipe, with the player's music; a session that ends on the
    // costume stage takes the stage down first.
    void BackToHome() override;
    void AwardCostume(const core::CostumeData& costume) override;

    // Home in front, then its arrival checks one at a time; input comes on after the last.
    void ShowHome();
    // The current player's medals on the title.
    void ResetTitleIcons();
    // Starts the home music of the player (none: the first home music).
    void PlayHomeBgm(const core::PlayerData* player);
    // Decodes that music on a worker ahead of PlayHomeBgm (while the title waits, or a transition
    // covers the screen), so that starting it costs its frame nothing.
    void PrefetchHomeBgm(const core::PlayerData* player);

private:
    // The birthday greeting and its present when they are due, then `then` (also when not).
    void CheckBirthDay(std::function<void()> then);
    // The new-collection message when it is due, then `then` (also when it is not).
    void CheckIsDoneCritterNewGenerationSnagMessage(std::function<void()> then);

    MainController& c_;
    const std::map<int, std::string> homeBgmTable_;
    // The music last started (released when another one starts).
    std::string homeBgmKey_;
    std::shared_ptr<const void> homeBgmAhead_;
};

}  // namespace shell
