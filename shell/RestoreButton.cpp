/*
 * Builds the restore button and runs its two questions. Create makes the UI button, its icon and
 * the slot sprites; the caller then sets the host and calls Init, which attaches the tap handler
 * and decides whether the node is active. Show refreshes the caption and the icon before the
 * button animates in. A tap leads through two dialogs, and only the OK of the second reaches
 * host.rollback, with the prefix picked when the first one opened.
 */
#include "shell/RestoreButton.h"

#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIStyle.h"
#include "platform/base/Log.h"
#include "platform/render/SpriteCache.h"
#include "platform/scene/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiBuilder.h"

using platform::scene::Node;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace shell {
namespace {

// Indexed by snapshot slot, so the order here has to match the order of the flags that
// UpdateSpanner walks.
constexpr std::array<std::string_view, 3> SpannerKeys{"UI/RestoreSlate.png", "UI/RestoreIvory.png",
                                                      "UI/RestoreCoral.png"};
constexpr platform::Vec2 ButtonSize{360, 96};

}  // namespace

RestoreButton& RestoreButton::Create(Node& parent, platform::Vec2 position) {
    UiBuilder node = UiBuilder(parent).Adopt(
        core::UIButton::Create("RestoreButton", "", core::UIStyle::ColorIndexWhite, ButtonSize));
    node.Pos(position.x, position.y);
    RestoreButton& restore = node.Node().AddComponent<RestoreButton>();
    restore.button = node.Get<core::UIButton>();
    // The icon stands from 16 to 88 (a left anchor pivots on the left edge); the words begin at 96.
    node.Child("Icon")
        .Anchor(Anchor::Left)
        .Pos(16, 0)
        .Size(72, 72)
        .Image(platform::Color::White())
        .PreserveAspect()
        .NoRaycast()
        .Keep(restore.image);
    // The words sit in the button's own "Label" child. If there is none, label stays null and Show
    // skips the caption.
    if (Node* text = node.Node().Find("Label")) {
        restore.label = text->GetComponent<platform::ui::Label>();
        text->Rect().SetOffsetMin({96, 0});
        text->Rect().SetOffsetMax({-16, 0});
        // A long translation shrinks to stay on one line; 34 is the largest size it may take.
        restore.label->SetAutoSize(true);
        restore.label->SetWordWrap(false);
        restore.label->fontSizeMax = 34;
        restore.label->SetFontSize(34);
    }
    for (std::string_view key : SpannerKeys) {
        platform::Result<platform::render::SpriteRef> sprite = platform::render::SpriteCache::Shared().Load(key);
        if (!sprite) platform::Log::Warning("RestoreButton: " + sprite.error());
        // A failed load still takes its place as a null, so the later icons keep their slot index.
        restore.spanners.push_back(sprite ? *sprite : nullptr);
    }
    restore.Reset();
    return restore;
}

void RestoreButton::Init() {
    button->AddListener([this] { ShowRestoreDialog(); });
    Reload();
}

void RestoreButton::Reload() {
    // The host function is tested first because calling an empty std::function throws; without it
    // the button is simply inactive.
    GetNode().SetActive(host.globalData && core::RollbackSnapshots::HasOffer(host.globalData()));
}

void RestoreButton::Reset() { button->Reset(); }

void RestoreButton::Show(std::function<void()> action) {
    if (label != nullptr) Util::SetText(*label, Util::GetLocalizeText("SaveData", "SaveDataRestore_Button"));
    if (host.globalData) UpdateSpanner(host.globalData().isRollbackables);
    button->Show(std::move(action), ShowDuration);
}

void RestoreButton::Hide(std::function<void()> action) { button->Hide(std::move(action), HideDuration); }

void RestoreButton::UpdateSpanner(const std::vector<bool>& flags) {
    // Later slots overwrite earlier ones: flags {true, false, true} set icon 0, then icon 2, and
    // icon 2 stays. With no flag set the icon is left as it was.
    for (size_t slot = 0; slot < flags.size() && slot < spanners.size(); ++slot)
        if (flags[slot] && spanners[slot]) image->SetOverrideSprite(spanners[slot]);
}

void RestoreButton::ShowRestoreDialog() {
    if (!host.showMessageDialog) return;
    // Taken once and captured by value, so both questions and the restore speak of the same
    // snapshot even if the offers change in between.
    const std::string prefix = host.globalData ? core::RollbackSnapshots::OfferedPrefix(host.globalData())
                                               : std::string();
    host.showMessageDialog({
        .str = Util::GetLocalizeText("SaveData", "SaveDataRestore"),
        .okAction =
            [this, prefix] {
                host.showMessageDialog({
                    .str = Util::GetLocalizeText("SaveData", "SaveDataRestoreDoubleCheck"),
                    .okAction =
                        [this, prefix] {
                            if (host.rollback) host.rollback(prefix);
                        },
                    .buttonMode = core::MessageDialog::ButtonModeCancelOk,
                    .thumbMode = std::string(core::MessageDialog::ThumbModeCaution),
                    .okStr = Util::GetLocalizeText("SaveData", "SaveDataRestoreDoubleCheck_Yes"),
                    .cancelStr = Util::GetLocalizeText("SaveData", "SaveDataRestoreDoubleCheck_No"),
                    .isDangerMode = true,
                });
            },
        .buttonMode = core::MessageDialog::ButtonModeOkCancel,
        .thumbMode = std::string(core::MessageDialog::ThumbModeCaution),
        .okStr = Util::GetLocalizeText("SaveData", "SaveDataRestore_Yes"),
        .cancelStr = Util::GetLocalizeText("SaveData", "SaveDataRestore_No"),
        .isDangerMode = true,
    });
}

}  // namespace shell
