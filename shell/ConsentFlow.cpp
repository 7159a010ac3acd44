// The usage-consent form and what analytics collect by its answer.
#include "shell/ConsentFlow.h"

#include "core/services/AnalyticsEventManager.h"
#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "players/Others.h"
#include "players/UsageConsent.h"
#include "shell/HomeFlow.h"
#include "shell/MainController.h"
#include "shell/PlayersFlow.h"

namespace shell {

using Analytics = core::AnalyticsEventManager;
using State = MainController::State;

const core::GlobalData& ConsentFlow::Global() { return c_.globalData; }

void ConsentFlow::ShowInformationSetting() {
    c_.SetEnabled(false);
    // The status is read when this runs, not when it is defined, so both paths below must set it
    // before the form is shown. The form is told true only for the first-time question.
    auto show = [this] {
        c_.informationSetting->Show([this] { c_.SetEnabled(true); }, c_.status == State::FIRST_INFORMATION_SETTING);
    };
    if (c_.status == State::OTHERS) {
        c_.status = State::INFORMATION_SETTING;
        core::SoundManager::Play("Se_Ui_Click01");
        c_.others->Hide(show);
        return;
    }
    c_.status = State::FIRST_INFORMATION_SETTING;
    show();
}

// The answer goes into globalData first, because both the save and the analytics setup work from
// it.
void ConsentFlow::HideInformationSetting() {
    c_.SetEnabled(false);
    c_.informationSetting->Consent().Answer(c_.globalData);
    c_.Save();
    ConfigureAnalytics();
    core::SoundManager::Play("Se_Ui_Click01");
    // The status set by ShowInformationSetting is the only record of where the form was opened,
    // and it decides between the menu and the entry chain.
    if (c_.status == State::INFORMATION_SETTING) {
        c_.status = State::OTHERS;
        c_.informationSetting->Hide([this] { c_.others->Show([this] { c_.SetEnabled(true); }); });
        return;
    }
    c_.informationSetting->Hide([this] {
        c_.ShowMessage("Flow", "First_Flow_22", core::MessageDialog::ButtonModeOk, [this] {
            c_.ShowMessage("Flow", "First_Flow_24", core::MessageDialog::ButtonModeOk, [this] {
                // A negative index means that no player is selected yet, so the first slot is
                // filled before home can be shown.
                if (c_.globalData.currentPlayerIndex < 0) c_.Players().AddPlayer(0);
                else c_.Home().ShowHome();
            });
        });
    });
}

// Collection follows the stored answer whether or not a player exists; the player's properties
// need a player.
void ConsentFlow::ConfigureAnalytics() {
    players::UsageConsent::ApplyCollection(c_.globalData);
    const core::PlayerData* player = c_.CurrentPlayerOrNull();
    // Leaving here without a player is normal during first entry, where the question is answered
    // before a player exists.
    if (player == nullptr) return;
    Analytics::SetGender(player->gender);
    Analytics::SetBirthDay(*player);
    Analytics::LanguageSelected(Util::defaultLanguageData.language);
}

}  // namespace shell
