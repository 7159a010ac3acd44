/*
 * Shows the award dialog for a newly won sticker, built on the shared AwardPanel parts. Create
 * builds the nodes and leaves the screen hidden. Reset then loads the picture and message and
 * folds the dialog shut, and Show opens it from that state, so Reset comes before each Show. The
 * OK button reports to the host, which decides when to hide the screen.
 */
#include "collection/StampAcquired.h"

#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UtilAssets.h"
#include "core/ui/UtilScreen.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

using platform::ui::UiBuilder;

namespace collection {
StampAcquired& StampAcquired::Create(platform::scene::Node& parent) {
    AwardPanel::Parts parts = AwardPanel::Build(parent, "StampAcquired");
    auto& screen = parts.root->AddComponent<StampAcquired>();
    screen.parts_ = parts;
    UiBuilder shadow = UiBuilder(*parts.picture)
                           .Child("Shadow")
                           .Size(ShadowSize, ShadowSize)
                           .Image("Award/Shine.png")
                           .PreserveAspect()
                           .NoRaycast();
    screen.shadow_ = &shadow.Node();
    shadow.Child("Stamp")
        .Size(StampUnits, StampUnits)
        .Image(platform::Color::White())
        .PreserveAspect()
        .NoRaycast()
        .Keep(screen.stamp_);
    // Init uses the button in parts_, so the parts are stored before this call.
    screen.Init();
    return screen;
}

// In collection 1 a dateNum of 1 or less gives "GetSeal_First" and 2 gives "GetSeal". Collection 3
// gives an empty label, which Reset takes as no new text.
std::string_view StampAcquired::MessageLabel(const core::StampData& stamp) {
    if (stamp.collectionId == 1) return stamp.dateNum <= 1 ? "GetSeal_First" : "GetSeal";
    if (stamp.collectionId == 2) return "GetSeal_02";
    return {};
}

void StampAcquired::Init() {
    // The host callback is looked up at the press, so it can be set after Create.
    parts_.okButton->AddListener([this] {
        if (host.hideStampAcquired) host.hideStampAcquired();
    });
    ResetLocalize();
    Hide({}, true);
}

void StampAcquired::ResetLocalize() { parts_.okButton->SetLabel(Util::GetLocalizeText("Play", "GetSeal_OK")); }

void StampAcquired::Reset(const core::StampData& stamp) {
    Util::SheetResult sheet = Util::GetStampSprites(stamp.id);
    // Takes the first sprite, the art as drawn. Keeping it in a member holds it after the local
    // sheet is gone; a failed or empty sheet gives null, which hides the picture below.
    stampSprite_ = sheet && !sheet->empty() ? sheet->front() : nullptr;
    stamp_->SetOverrideSprite(stampSprite_);
    stamp_->GetNode().SetActive(stampSprite_ != nullptr);
    if (stampSprite_) {
        // A 320 pixel frame is shown at 120 units, so one of 240 pixels becomes 240 * 120 / 320 =
        // 90.
        const float size = stampSprite_->Rect().width * StampUnits / StampPixels;
        stamp_->GetNode().Rect().sizeDelta = {size, size};
    }
    parts_.dialog->Rect().sizeDelta.y = AwardPanel::ClosedHeight;
    shadow_->Rect().localScale = {0, 0, 1};
    AwardPanel::Clear(*parts_.label);
    parts_.okButton->Reset();
    // A sticker of a collection without a message keeps the text it had.
    if (const std::string_view label = MessageLabel(stamp); !label.empty())
        Util::SetText(*parts_.label, Util::GetLocalizeText("Play", label));
    AwardPanel::Layout(parts_, ShadowSize / 2, ShadowSize / 2, nullptr);
}

void StampAcquired::Show(std::function<void()> callback) {
    Util::PlayTweenAnimations(GetNode(), "Show");
    AwardPanel::Pop(*shadow_, 0.2f);
    // The message and button wait until the dialog has opened. The callback goes to the button's
    // own Show, so it is not called from here.
    AwardPanel::Open(*parts_.dialog, 0.1f).OnComplete([this, callback = std::move(callback)] {
        AwardPanel::FadeIn(*parts_.label);
        parts_.okButton->Show(callback, AwardPanel::StepDuration);
    });
}

void StampAcquired::Hide(std::function<void()> callback, bool soon) {
    Util::PlayTweenAnimations(GetNode(), "Hide", std::move(callback), soon);
}

}  // namespace collection
