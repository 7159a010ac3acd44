/*
 * Presents an awarded costume on a mannequin together with its name and a message. Create
 * assembles the nodes, wires the OK button through Init and leaves the dialog hidden. Reset then
 * loads one costume and returns the animated parts to their closed state, and Show plays from that
 * state, so Reset has to come before Show. The OK button just calls the host's hook; closing the
 * dialog is left to Hide.
 */
#include "collection/CostumeAcquired.h"

#include <algorithm>
#include <cstdio>

#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UtilScreen.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

using platform::ui::UiBuilder;

namespace collection {
namespace {

// Costume rows place the picture in the units of the camera overlay; the dialog shows it at
// this fraction of them, and the row's scale 40 is the picture's own size.
constexpr float PlaceFactor = 0.3f;
constexpr float ScaleUnit = 40.0f;

}  // namespace

CostumeAcquired& CostumeAcquired::Create(platform::scene::Node& parent) {
    AwardPanel::Parts parts = AwardPanel::Build(parent, "CostumeAcquired");
    auto& screen = parts.root->AddComponent<CostumeAcquired>();
    screen.parts_ = parts;
    UiBuilder dialog(*parts.dialog);
    UiBuilder mannequin = UiBuilder(*parts.picture)
                              .Child("Mannequin")
                              .Size(MannequinSize, MannequinSize)
                              .Image("Award/Mannequin.png")
                              .PreserveAspect()
                              .NoRaycast();
    screen.mannequin_ = &mannequin.Node();
    mannequin.Child("Costume")
        .Size(CostumeSize, CostumeSize)
        .Image(platform::Color::White())
        .PreserveAspect()
        .NoRaycast()
        .Keep(screen.costume_);
    screen.name_ = AwardPanel::BuildNameBox(dialog);
    // Init reads parts_, so it has to follow the assignments above.
    screen.Init();
    return screen;
}

// A messageId of 0 means "not set": with nameId 7 the label is Get_Costume_07, while messageId 5
// gives Get_Costume_05 whatever the costume.
std::string CostumeAcquired::MessageLabel(const core::CostumeData& costume, int messageId) {
    char label[32];
    std::snprintf(label, sizeof label, "Get_Costume_%02d", messageId != 0 ? messageId : costume.nameId);
    return label;
}

void CostumeAcquired::Init() {
    parts_.okButton->AddListener([this] {
        // The hook is looked up at the tap, so the host may be filled in after Create.
        if (host.hideCostumeAcquired) host.hideCostumeAcquired();
    });
    ResetLocalize();
    Hide({}, true);
}

void CostumeAcquired::ResetLocalize() { parts_.okButton->SetLabel(Util::GetLocalizeText("Play", "Get_Costume_OK")); }

void CostumeAcquired::Reset(const core::CostumeData& costume, int messageId) {
    // A picture that does not load shows nothing rather than the previous award's costume.
    if (!costumeSprite_.Set(Util::GetCostumeSprite(costume.id, costume.acquired))) costumeSprite_.Release();
    costume_->SetOverrideSprite(costumeSprite_.Get());
    // The image was built as a plain white box, so without a sprite its node is switched off.
    costume_->GetNode().SetActive(costumeSprite_.Get() != nullptr);
    auto& rect = costume_->GetNode().Rect();
    // An x of 50 in the row lands 15 units from the centre, and a row scale of 60 gives a local
    // scale of 1.5.
    rect.anchoredPosition = {static_cast<float>(costume.x) * PlaceFactor, static_cast<float>(costume.y) * PlaceFactor};
    const float scale = static_cast<float>(costume.scale) / ScaleUnit;
    rect.localScale = {scale, scale, 1.0f};

    Util::SetText(*parts_.label, Util::GetLocalizeText("Play", MessageLabel(costume, messageId)));
    Util::SetText(*name_.label, Util::GetReplaceText(Util::GetLocalizeText("Play", "Get_Costume_Name"),
                                                     "AcquiredCostume", Util::GetCostumeName(costume)));
    // The costume may stand out of the mannequin's box (a tall hat): the picture is both.
    const float costumeHalf = costumeSprite_.Get() != nullptr ? CostumeSize * scale / 2 : 0.0f;
    // The two values are how far the picture reaches above and below its centre. With a costume at
    // y 60 and scale 1.5 its half height is 90, so the top is max(95, 150) = 150 and the bottom
    // max(95, 30) = 95.
    AwardPanel::Layout(parts_, std::max(MannequinSize / 2, rect.anchoredPosition.y + costumeHalf),
                       std::max(MannequinSize / 2, costumeHalf - rect.anchoredPosition.y), &name_);

    AwardPanel::ResetName(name_);
    parts_.dialog->Rect().sizeDelta.y = AwardPanel::ClosedHeight;
    mannequin_->Rect().localScale = {0, 0, 1};
    AwardPanel::Clear(*parts_.label);
    parts_.okButton->Reset();
}

void CostumeAcquired::Show(std::function<void()> callback) {
    Util::PlayTweenAnimations(GetNode(), "Show");
    AwardPanel::Pop(*mannequin_, 0.2f);
    // Message, name and OK button wait until the dialog has opened, and the callback goes on to
    // the OK button's own Show.
    AwardPanel::Open(*parts_.dialog, 0.1f).OnComplete([this, callback = std::move(callback)] {
        AwardPanel::FadeIn(*parts_.label);
        AwardPanel::RevealName(name_);
        parts_.okButton->Show(callback, AwardPanel::StepDuration);
    });
}

void CostumeAcquired::Hide(std::function<void()> callback, bool soon) {
    Util::PlayTweenAnimations(GetNode(), "Hide", std::move(callback), soon);
}

}  // namespace collection
