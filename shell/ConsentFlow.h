#pragma once

#include "players/InformationSetting.h"

namespace shell {

class MainController;

// The usage-consent form: the entry chain's first-time question, and the same form from the others
// menu; the stored answer decides what analytics collect.
class ConsentFlow final : public players::InformationSettingHost {
public:
    explicit ConsentFlow(MainController& controller) : c_(controller) {}
    ConsentFlow(const ConsentFlow&) = delete;
    ConsentFlow& operator=(const ConsentFlow&) = delete;

    const core::GlobalData& Global() override;
    void HideInformationSetting() override;

    // From the others menu, or else as the entry chain's step.
    void ShowInformationSetting();
    // Collection follows the stored answer; the player's properties need a current player.
    void ConfigureAnalytics();

private:
    MainController& c_;
};

}  // namespace shell
