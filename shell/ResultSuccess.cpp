/*
 * Runs the dialog for a caught critter on top of the panel that AwardPanel builds. Create
 * assembles the nodes and calls Init, which leaves the dialog hidden. Each use then goes through
 * Reset, which fills in the critter and folds the parts, and Show, which opens them in turn. The
 * OK button only calls host.hideResultSuccess; the owner is the one to call Hide.
 */
#include "shell/ResultSuccess.h"

#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UtilScreen.h"
#include "game/Critter.h"
#include "game/ScreenCritterHost.h"
#include "platform/ui/Label.h"

using collection::AwardPanel;
using platform::ui::UiBuilder;

namespace shell {

// Defined here because the unique_ptr member needs the complete CritterHost type, which the header
// only forward declares.
ResultSuccess::ResultSuccess() = default;
ResultSuccess::~ResultSuccess() = default;

ResultSuccess& ResultSuccess::Create(platform::scene::Node& parent) {
    AwardPanel::Parts parts = AwardPanel::Build(parent, "ResultSuccess");
    auto& screen = parts.root->AddComponent<ResultSuccess>();
    screen.parts_ = parts;
    UiBuilder dialog(*parts.dialog);
    // The creature stands on the holder, drawn larger than in the session: the dialog is its stage.
    screen.content_ = &UiBuilder(*parts.picture).Child("Content").Pos(0, -ContentHeight / 2).Size(0, 0).Node();
    // Two nodes keep two scales apart: content_ is the one that pops up from 0, while stage_ holds
    // the fixed factor of 2.
    screen.stage_ = &UiBuilder(*screen.content_).Child("Stage").Size(0, 0).Scale(CritterScale).Node();
    screen.name_ = AwardPanel::BuildNameBox(dialog);
    screen.Init();
    return screen;
}

void ResultSuccess::Init() {
    parts_.okButton->AddListener([this] {
        if (host.hideResultSuccess) host.hideResultSuccess();
    });
    ResetLocalize();
    Hide({}, true);
}

void ResultSuccess::ResetLocalize() {
    parts_.okButton->SetLabel(Util::GetLocalizeText("Play", "Get_Critter_Success_01"));
}

void ResultSuccess::Reset(const core::CritterData& critter, std::vector<platform::render::SpriteRef> sprites) {
    // Built on the first catch and reused after that. The host comes first because Build takes it
    // by reference.
    if (critter_ == nullptr) {
        critterHost_ = std::make_unique<game::ScreenCritterHost>();
        critter_ = &game::Critter::Build(*stage_, *critterHost_, Util::canvasSizeDelta);
        critter_->SetDefaultAnchoredPosition({0, 0});
    }
    critter_->GetNode().SetActive(true);
    critter_->Reset(critter, std::move(sprites), game::Critter::AttributeNormal);
    critter_->SetAnchoredPosition({0, 0});
    critter_->Appear([this] { critter_->Idle(); }, 0.0f);

    Util::SetText(*parts_.label, Util::GetLocalizeText("Play", "Get_Critter_Success"));
    Util::SetText(*name_.label, Util::GetReplaceText(Util::GetLocalizeText("Play", "Get_Critter_Name"), "CritterName",
                                                     Util::GetCritterName(critter)));
    AwardPanel::Layout(parts_, ContentHeight / 2, ContentHeight / 2, &name_);
    AwardPanel::ResetName(name_);
    // Show animates from this folded state; without it a second catch would start with the panel
    // already open.
    parts_.dialog->Rect().sizeDelta.y = AwardPanel::ClosedHeight;
    content_->Rect().localScale = {0, 0, 1};
    parts_.okButton->Reset();
}

void ResultSuccess::Show(std::function<void()> callback) {
    Util::PlayTweenAnimations(GetNode(), "Show");
    AwardPanel::Pop(*content_, 0.2f);
    // The name plate and the OK button wait until the panel is open, and the caller's callback
    // goes on to the button's Show.
    AwardPanel::Open(*parts_.dialog, 0.1f).OnComplete([this, callback = std::move(callback)] {
        core::SoundManager::Play("Se_Result_CritName");
        AwardPanel::RevealName(name_);
        parts_.okButton->Show(callback, AwardPanel::StepDuration);
    });
}

void ResultSuccess::Hide(std::function<void()> callback, bool soon) {
    Util::PlayTweenAnimations(
        GetNode(), "Hide",
        [this, callback = std::move(callback)] {
            // The critter leaves only after the hide animation. It is still null when Init hides
            // the dialog for the first time.
            if (critter_ != nullptr) critter_->Disappear();
            if (callback) callback();
        },
        soon);
}

}  // namespace shell
