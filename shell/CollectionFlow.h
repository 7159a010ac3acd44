#pragma once

namespace core {
struct CostumeData;
}

namespace shell {

class MainController;

// The album and the costume stage: their show and hide chains from and to home, and what those
// screens ask of the app (records, dialogs, the costume preview of the session's world).
class CollectionFlow {
public:
    explicit CollectionFlow(MainController& controller) : c_(controller) {}
    CollectionFlow(const CollectionFlow&) = delete;
    CollectionFlow& operator=(const CollectionFlow&) = delete;

    void Wire();
    void ShowCollectionCritters();
    void HideCollectionCritters();
    void ShowCollectionCostumes();
    void HideCollectionCostumes();
    // Saves the player, closes the curtains and ends the costume preview, then home: the back
    // button's way out, and the way home of a camera that stopped on the stage.
    void CloseCollectionCostumes();
    void RefreshCollectionCostumes(const core::CostumeData& costume);

private:
    // Where the album opens: at the latest catch, or where the player left it.
    void ResetCollectionCritters();
    void ChangeCostume(const core::CostumeData& costume);

    MainController& c_;
    // The player slot the album was last placed for (-1: none yet).
    int albumPlayerIndex_ = -1;
};

}  // namespace shell
