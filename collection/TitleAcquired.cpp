/*
 * Shows the award dialog for a new medal, with its picture on a shine and its name on a plate.
 * Create builds the parts and hides the screen, Reset fills it for one medal, and Show plays the
 * opening before it reveals the name and the OK button. Closing goes through the host callback.
 */
#include "collection/TitleAcquired.h"

#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UtilAssets.h"
#include "core/ui/UtilScreen.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

using platform::ui::UiBuilder;

namespace collection {
TitleAcquired& TitleAcquired::Create(platform::scene::Node& parent) {
    AwardPanel::Parts parts = AwardPanel::Build(parent, "TitleAcquired");
    auto& screen = parts.root->AddComponent<TitleAcquired>();
    screen.parts_ = parts;
    UiBuilder dialog(*parts.dialog);
    UiBuilder shine = UiBuilder(*parts.picture)
                          .Child("Shine")
                          .Size(MedalSize * 1.15f, MedalSize * 1.15f)
                          .Image("Award/Shine.png")
                          .PreserveAspect()
                          .NoRaycast();
    shine.Child("Title")
        .Size(MedalSize, MedalSize)
        .Image(platform::Color::White())
        .PreserveAspect()
        .NoRaycast()
        .Keep(screen.title_);
    // The name box has to exist before Init, because Init calls Hide, which uses the name label.
    screen.name_ = AwardPanel::BuildNameBox(dialog);
    screen.Init();
    return screen;
}

void TitleAcquired::Init() {
    parts_.okButton->AddListener([this] {
        // Read at the press, so the host may be filled in after Create; an empty callback is
        // skipped.
        if (host.hideTitleAcquired) host.hideTitleAcquired();
    });
    ResetLocalize();
    Hide({}, true);
}

void TitleAcquired::ResetLocalize() { parts_.okButton->SetLabel(Util::GetLocalizeText("Play", "Get_Medal_00")); }

void TitleAcquired::Reset(const core::TitleData& title) {
    // Both references to the old sprite are dropped before the load, so this screen does not hold
    // two medal pictures at once. If the load fails, the sprite stays null and the picture is
    // hidden.
    title_->SetOverrideSprite(nullptr);
    titleSprite_.reset();
    Util::SpriteResult loaded = Util::GetTitleSprite(title.id);
    if (loaded) titleSprite_ = *loaded;
    title_->SetOverrideSprite(titleSprite_);
    title_->GetNode().SetActive(titleSprite_ != nullptr);

    Util::SetText(*parts_.label, Util::GetLocalizeText("Play", "Get_Medal"));
    Util::SetText(*name_.label, Util::GetReplaceText(Util::GetLocalizeText("Play", "Get_Medal_Name"), "AcquiredTitle",
                                                     Util::GetTitleName(title.id)));
    // Half the size of the shine, which is 1.15 times the medal and so reaches further out.
    AwardPanel::Layout(parts_, MedalSize * 1.15f / 2, MedalSize * 1.15f / 2, &name_);
    parts_.okButton->Reset();
    AwardPanel::ResetName(name_);
}

void TitleAcquired::Show(std::function<void()> callback) {
    Util::PlayTweenAnimations(GetNode(), "Show", [this, callback = std::move(callback)] {
        // Hide switched the label off, so it stays unseen during the opening animation and comes
        // back only once that has finished.
        name_.label->GetNode().SetActive(true);
        AwardPanel::RevealName(name_);
        parts_.okButton->Show(callback, AwardPanel::StepDuration);
    });
}

void TitleAcquired::Hide(std::function<void()> callback, bool soon) {
    name_.label->GetNode().SetActive(false);
    Util::PlayTweenAnimations(GetNode(), "Hide", std::move(callback), soon);
}

}  // namespace collection
