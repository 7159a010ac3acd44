#pragma once

#include <optional>

#include "core/data/GlobalData.h"

namespace players {

// The usage-information question: which button shows as chosen, and what an answer stores.
// Collection follows every answer at once, whether or not a player exists yet, so a "no" given
// before the first player is created already holds.
class UsageConsent {
public:
    // The highlighted answer: none on the first run, the stored one from the menu.
    static std::optional<bool> Highlighted(const core::GlobalData& global, bool firstRun);

    // Opening the screen: the answer it starts from (false on the first run).
    void Show(const core::GlobalData& global, bool firstRun);
    void Agree() { isAgree_ = true; }
    void Disagree() { isAgree_ = false; }
    bool IsAgree() const { return isAgree_; }

    // Collection on exactly when the stored answer is yes; at start-up and after every change of
    // the stored answer.
    static void ApplyCollection(const core::GlobalData& global);

    // Stores the answer shown (Back from the menu keeps the one it opened with) and switches
    // collection on or off. The caller saves and, with a current player, sets its properties.
    void Answer(core::GlobalData& global) const;

private:
    bool isAgree_ = false;
};

}  // namespace players
