#pragma once

#include <functional>
#include <string_view>

#include "platform/tween/TweenHandle.h"
#include "players/Agreement.h"

namespace shell {

class MainController;

// Launch, title and the entry chain: the forced update, the terms version, the moved-data notice,
// the agreement, the usage consent, then home or the first player; the store and support links.
class EntryFlow final : public players::AgreementHost {
public:
    explicit EntryFlow(MainController& controller) : c_(controller) {}
    EntryFlow(const EntryFlow&) = delete;
    EntryFlow& operator=(const EntryFlow&) = delete;

    core::GlobalData& Global() override;
    void SetEnabled(bool enabled) override;
    void HideAgreement() override;
    void ShowDocument(int docType) override;

    void ShowLaunch();
    void HideLaunch();
    void ShowTitle();
    void BackToTitle(bool playSe);
    void Enter();
    void EnterMigration();
    // The entry chain's end: home for a current player, else the first player's steps.
    void Entered();
    void MoveToSupport();
    // The title's home music, due 2 s after the title jingle, does not come: a session, the album
    // or the costume screen opens.
    void CancelTitleMusic() { launchBgmTween_.Kill(); }

private:
    void CheckForceUpdateCompleted();
    void CheckTouCompleted();
    void CheckMigrationCompleted();
    void CheckAgreement();
    void ShowAgreement();
    void CheckInformationSetting();
    void CheckIsDoneChangeMyCritterTips(std::function<void()> action);
    void MoveToStore();
    // A failed or timed-out download: its message, then the title with a fresh download started.
    void ShowTouFetchFailed(std::string_view document, std::string_view label);

    MainController& c_;
    platform::tween::TweenHandle launchBgmTween_;
};

}  // namespace shell
