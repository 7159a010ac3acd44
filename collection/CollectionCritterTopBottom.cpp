/*
 * Lays out the pictures above and below the album page and swaps them when the land changes. Init
 * sizes both for the canvas and forgets the land, so the next Reset loads again; repeated Resets
 * to one land cost nothing.
 */
#include "collection/CollectionCritterTopBottom.h"

#include "core/ui/UtilScreen.h"
#include "platform/scene/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiBuilder.h"

using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace collection {
namespace {

constexpr platform::Vec2 TopSize{720, 260};
constexpr platform::Vec2 BottomSize{720, 560};

}  // namespace

CollectionCritterTopBottom& CollectionCritterTopBottom::Create(platform::scene::Node& parent, std::string name) {
    UiBuilder root = UiBuilder(parent).Child(std::move(name));
    root.Anchor(Anchor::Stretch).Size(0, 0);
    auto& holder = root.Node().AddComponent<CollectionCritterTopBottom>();
    root.Child("Top").Size(TopSize.x, TopSize.y).Image(platform::Color::White()).NoRaycast().Keep(holder.top_);
    root.Child("Bottom")
        .Size(BottomSize.x, BottomSize.y)
        .Image(platform::Color::White())
        .NoRaycast()
        .Keep(holder.bottom_);
    return holder;
}

bool CollectionCritterTopBottom::UsesTop() const {
    const platform::Vec2 canvas = Util::canvasSizeDelta;
    // On a canvas 720 wide the top appears from just above 1440: 1560 has it, 1280 doesn't.
    return canvas.y > 2 * canvas.x;
}

void CollectionCritterTopBottom::Init() {
    const platform::Vec2 canvas = Util::canvasSizeDelta;
    // Never narrower than authored; the height keeps the proportions. A canvas 900 wide gives a
    // top of 900 x 325 and a bottom of 900 x 700.
    const float width = std::max(canvas.x, TopSize.x);
    top_->GetNode().Rect().sizeDelta = {width, TopSize.y * width / TopSize.x};
    // Both offsets follow the width, not the height: for 720 they are 670 and -660.
    top_->GetNode().Rect().anchoredPosition = {0, canvas.x - 50};
    top_->GetNode().SetActive(UsesTop());
    bottom_->GetNode().Rect().sizeDelta = {width, BottomSize.y * width / BottomSize.x};
    bottom_->GetNode().Rect().anchoredPosition = {0, 60 - canvas.x};
    landId_ = -1;
}

void CollectionCritterTopBottom::Reset(int32_t landId) {
    if (landId == landId_) return;
    landId_ = landId;
    ResetBottom(landId);
    // The top's picture is loaded only where it is shown.
    if (UsesTop()) ResetTop(landId);
}

void CollectionCritterTopBottom::ResetTop(int32_t landId) {
    topSprite_.Set(Util::GetLandTopSprite(landId));
    top_->SetSprite(topSprite_.Get());
}

void CollectionCritterTopBottom::ResetBottom(int32_t landId) {
    bottomSprite_.Set(Util::GetLandBottomSprite(landId));
    bottom_->SetSprite(bottomSprite_.Get());
}

}  // namespace collection
