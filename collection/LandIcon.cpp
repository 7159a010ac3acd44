/*
 * Shows one land as a tappable icon with a row of page dots below it. Create builds the nodes,
 * Init ties them to a land and a click callback, and CollectionChange later swaps the land data
 * and the dots while picture and ground colour stay. Select grows the icon and fades the dots in
 * or out, and SetPage marks the current page's dot with the ground colour that Init read.
 */
#include "collection/LandIcon.h"

#include "core/ui/UIStyle.h"
#include "core/ui/UtilScreen.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiBuilder.h"

using platform::tween::AlphaKind;
using platform::tween::Ease;
using platform::tween::NodeTweens;
using platform::tween::Tweens;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace collection {
namespace {

constexpr float DotSmall = 8 * 1.5f;
constexpr float DotLarge = 12 * 1.5f;

}  // namespace

LandIcon& LandIcon::Create(platform::scene::Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("LandIcon");
    root.Size(Width, 150);
    auto& icon = root.Node().AddComponent<LandIcon>();
    UiBuilder main = root.Child("Main").Pos(0, 16).Size(84, 84);
    icon.main_ = &main.Node();
    main.Child("Ground").Pos(0, -34).Size(80, 26).Image(core::UIStyle::CircleSprite).NoRaycast().Keep(icon.ground_);
    main.Child("Icon")
        .Anchor(Anchor::Stretch)
        .Size(0, 0)
        .Image(platform::Color::White())
        .PreserveAspect()
        .Keep(icon.icon_)
        .Button();
    UiBuilder dots = root.Child("Dots").Anchor(Anchor::Bottom).Pos(0, 16).Size(Width, DotLarge).CanvasGroup(0.0f);
    icon.dots_ = &dots.Node();
    // One dot more than MaxPages is built so that a page number is also its index in dotList_. Dot
    // 0 is switched off below and the loops elsewhere start at 1.
    for (int i = 0; i <= MaxPages; ++i) {
        UiBuilder dot = dots.Child("Dot" + std::to_string(i))
                            .Pos((static_cast<float>(i) - 2.0f) * 24.0f, 0)
                            .Size(DotSmall, DotSmall)
                            .Image(core::UIStyle::CircleSprite)
                            .NoRaycast();
        icon.dotList_.push_back(&dot.Node());
    }
    icon.dotList_[0]->SetActive(false);
    return icon;
}

// Each call adds another click listener, so an icon should be initialised once; use
// CollectionChange for later data.
void LandIcon::Init(const core::LandData& landData, ClickCallback callback) {
    iconSprite_.Set(Util::GetLandIconSprite(landData.landId));
    icon_->SetSprite(iconSprite_.Get());
    groundColor_ = Util::ParseHtmlColor(landData.color);
    ground_->SetColor(groundColor_);
    icon_->GetNode().GetComponent<platform::ui::Button>()->onClick.AddListener([this, callback = std::move(callback)] {
        if (callback) callback(*this);
    });
    CollectionChange(landData);
}

void LandIcon::CollectionChange(const core::LandData& landData) {
    landData_ = landData;
    // The dots sit centred under the icon for the land's page count.
    const float offset = (static_cast<float>(landData.page) + 1.0f) / 2.0f;
    for (int i = 1; i <= MaxPages; ++i) {
        dotList_[static_cast<size_t>(i)]->SetActive(i <= landData.page);
        // Two pages give an offset of 1.5 and dots at -12 and 12; three pages give 2 and dots at
        // -24, 0 and 24.
        dotList_[static_cast<size_t>(i)]->Rect().anchoredPosition = {(static_cast<float>(i) - offset) * 24.0f, 0};
    }
}

void LandIcon::Select(bool on, bool soon) {
    // A fade-out still running would switch the dots off when it completes, even if the icon had
    // been selected again meanwhile.
    Tweens::Kill(*main_);
    Tweens::Kill(*dots_);
    auto* group = dots_->GetComponent<platform::ui::CanvasGroup>();
    if (soon) {
        main_->Rect().localScale = on ? platform::Vec3{SelectedScale, SelectedScale, 1} : platform::Vec3{1, 1, 1};
        group->alpha = on ? 1.0f : 0.0f;
        dots_->SetActive(on);
        return;
    }
    if (on) {
        dots_->SetActive(true);
        NodeTweens::DOFade(*dots_, 1.0f, 0.3f, AlphaKind::CanvasGroup);
        NodeTweens::DOScale(*main_, SelectedScale, 0.3f).SetEase(Ease::OutBack);
        return;
    }
    // The dots stay active until the fade has finished, so ShownDots still counts them during it.
    NodeTweens::DOFade(*dots_, 0.0f, 0.2f, AlphaKind::CanvasGroup).OnComplete([this] { dots_->SetActive(false); });
    NodeTweens::DOScale(*main_, 1.0f, 0.2f).SetEase(Ease::OutQuad);
}

// A page outside 1 to MaxPages, such as 0, leaves every dot small and white.
void LandIcon::SetPage(int32_t page, bool soon) {
    for (int i = 1; i <= MaxPages; ++i) {
        platform::scene::Node& dot = *dotList_[static_cast<size_t>(i)];
        auto* image = dot.GetComponent<platform::ui::Image>();
        const bool current = i == page;
        const float side = current ? DotLarge : DotSmall;
        image->SetColor(current ? groundColor_ : platform::Color::White());
        Tweens::Kill(dot);
        if (soon) dot.Rect().sizeDelta = {side, side};
        else NodeTweens::DOSizeDelta(dot, {side, side}, 0.2f);
    }
}

int LandIcon::ShownDots() const {
    if (!dots_->ActiveSelf()) return 0;
    int shown = 0;
    for (int i = 1; i <= MaxPages; ++i) shown += dotList_[static_cast<size_t>(i)]->ActiveSelf() ? 1 : 0;
    return shown;
}

float LandIcon::MainScale() const { return main_->Rect().localScale.x; }

}  // namespace collection
