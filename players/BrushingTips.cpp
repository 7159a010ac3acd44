/*
 * Builds a dialog that shows pictures with a tip each, one page at a time, and asks the host to
 * close it from the last page or the back button. Create only assembles the nodes, so Init has to
 * follow: it supplies the host, the button listeners and the sprites, whose number then serves as
 * the page count. The 1-based page_ selects both the text keys and the sprite, and ResetPage
 * brings the view in line with it. Show starts again at page 1, and Next slides the old page out
 * and the new one in.
 */
#include "players/BrushingTips.h"

#include <string>

#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UtilScreen.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/render/SpriteCache.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "players/SettingsHost.h"
#include "players/SettingsKit.h"

using platform::tween::Ease;
using platform::tween::NodeTweens;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace players {

namespace {

constexpr float DialogWidth = 620.0f;
constexpr float DialogHeight = 940.0f;
constexpr float SlideDuration = 0.2f;
constexpr const char* Document = "BrushTips";

// Page 2 gives "Brush_Tips_Page2", the key of the tip; ResetPage adds a suffix to the same key for
// the button's text.
std::string PageLabel(int page) { return "Brush_Tips_Page" + std::to_string(page); }

}  // namespace

BrushingTips& BrushingTips::Create(platform::scene::Node& parent) {
    UiBuilder frame = UiBuilder(parent).Adopt(core::UIStyle::DialogFrame("BrushingTips", DialogWidth, DialogHeight));
    BrushingTips& tips = frame.Node().AddComponent<BrushingTips>();
    UiBuilder dialog(*frame.Node().Find("Dialog"));
    tips.dialog_ = &dialog.Node();
    const platform::Vec2 sparkles[] = {{-270, 430}, {265, 400}, {-250, -60}, {260, -30}};
    for (size_t i = 0; i < std::size(sparkles); ++i) {
        UiBuilder fx = dialog.Child("Fx" + std::to_string(i));
        fx.Pos(sparkles[i].x, sparkles[i].y)
            .Size(70, 70)
            .Image("UI/Sparkle.png", core::UIStyle::ButtonColor(core::UIStyle::ColorIndexSub))
            .NoRaycast();
        tips.fxList_.push_back(&fx.Node());
    }
    UiBuilder heading = dialog.Child("Heading");
    heading.Anchor(Anchor::Top).Pos(0, -60).Size(520, 80);
    core::UIStyle::Text(heading, "", 46.0f, core::UIStyle::ButtonColor(core::UIStyle::ColorIndexNormal)).NoRaycast();
    tips.headingLabel_ = heading.Get<platform::ui::Label>();
    SettingsKit::FitText(*tips.headingLabel_, 46.0f);
    UiBuilder window = dialog.Child("Window");
    // The mask hides a page that has slid away. The window is 580 wide and a slide moves the
    // content by 620, so at either end of it nothing of the page is left inside.
    window.Pos(0, 60).Size(DialogWidth - 40, 640).Image(platform::Color::Clear()).Mask().NoRaycast();
    UiBuilder content = window.Child("Content");
    content.Anchor(Anchor::Stretch).Size(0, 0);
    tips.content_ = &content.Node();
    UiBuilder thumb = content.Child("Thumb");
    thumb.Anchor(Anchor::Top).Pos(0, -30).Size(440, 330).Image(platform::Color::White()).PreserveAspect().NoRaycast();
    tips.thumb_ = thumb.Get<platform::ui::Image>();
    UiBuilder message = content.Child("Message");
    message.Anchor(Anchor::Top).Pos(0, -390).Size(520, 230);
    core::UIStyle::Text(message, "", 36.0f).NoRaycast();
    tips.messageLabel_ = message.Get<platform::ui::Label>();
    tips.nextButton_ = &SettingsKit::TextButton(dialog, "Next", core::UIStyle::ColorIndexNormal, {320, 100});
    tips.nextButton_->GetNode().Rect().anchoredPosition = {70, -370};
    UiBuilder back = dialog.Adopt(core::UIButton::Create("Back", "", core::UIStyle::ColorIndexWhite, {100, 100}));
    back.Pos(-210, -370);
    back.Child("Arrow")
        .Anchor(Anchor::Stretch)
        .Inset(20, 20, 20, 20)
        .Image("Home/Back.png", core::UIStyle::Ink())
        .PreserveAspect()
        .NoRaycast();
    tips.backButton_ = back.Get<core::UIButton>();
    return tips;
}

void BrushingTips::Init(SettingsHost& host) {
    host_ = &host;
    // The size of this list is the page count, so old entries have to go before the pages are
    // added.
    thumbList_.clear();
    for (int page = 1; page <= PageCount; ++page) {
        auto sprite = platform::render::SpriteCache::Shared().Load("Tips/Tip" + std::to_string(page) + ".png");
        if (!sprite) platform::Log::Warning("BrushingTips: " + sprite.error());
        // A picture that fails to load still takes a place, so page 3 keeps index 2 and the count
        // stays at PageCount.
        thumbList_.push_back(sprite ? *sprite : platform::render::SpriteRef{});
    }
    nextButton_->AddListener([this] { Next(); });
    backButton_->AddListener([this] { Back(); });
    backButton_->Reset();
    Hide({}, true);
}

void BrushingTips::ResetLocalize() {
    Util::SetText(*headingLabel_, Util::GetLocalizeText(Document, "BrushTipsTitle"));
    ResetPage();
}

// With five pages, page 4 labels the button from "Brush_Tips_Page4_Next" and page 5 from
// "Brush_Tips_Page5_OK". The range check keeps the index valid when the list is still empty; the
// picture is then left as it was.
void BrushingTips::ResetPage() {
    const int pages = static_cast<int>(thumbList_.size());
    Util::SetText(*messageLabel_, Util::GetLocalizeText(Document, PageLabel(page_)));
    if (page_ >= 1 && page_ <= pages) thumb_->SetSprite(thumbList_[static_cast<size_t>(page_ - 1)]);
    nextButton_->SetLabel(Util::GetLocalizeText(Document, PageLabel(page_) + (page_ < pages ? "_Next" : "_OK")));
}

// Being active is not enough: at an x scale of 0.3 the button counts as gone, and Escape moves on
// instead of closing.
bool BrushingTips::BackVisible() const {
    return backButton_->GetNode().ActiveSelf() && backButton_->GetNode().Rect().localScale.x > 0.5f;
}

// The action runs after the "Show" animation. Without a back button it is called directly;
// otherwise it is handed on to that button's own Show.
void BrushingTips::Show(std::function<void()> action, bool first) {
    page_ = 1;
    backButton_->GetNode().SetActive(!first);
    backButton_->Reset();
    nextButton_->GetNode().Rect().localScale = {1, 1, 1};
    nextButton_->SetInteractable(true);
    content_->Rect().anchoredPosition = {0, 0};
    ResetPage();
    core::SoundManager::Play("Se_Ui_Notice");
    Util::PlayTweenAnimations(GetNode(), "Show", [this, first, action = std::move(action)]() mutable {
        if (first) {
            if (action) action();
            return;
        }
        backButton_->Show(std::move(action), 0.3f);
    });
    // The sequence of an earlier showing is stopped first, or two sets of tweens would scale the
    // same sparkles.
    sequence_.Kill();
    sequence_ = platform::tween::Tweens::CreateSequence();
    platform::Random& random = platform::Random::Cosmetic();
    for (platform::scene::Node* fx : fxList_) {
        fx->Rect().localScale = {0, 0, 0};
        // Starts differ by up to 0.1 s and lengths run from 1 to 2 s, so the last sparkle settles
        // within 2.1 s.
        sequence_.Insert(random.Range(0.0f, 0.1f), NodeTweens::DOScale(*fx, 1.0f, random.Range(1.0f, 2.0f))
                                                       .SetEase(Ease::OutElastic, 1.0f, 0.5f));
    }
}

void BrushingTips::Hide(std::function<void()> action, bool soon) {
    Util::PlayTweenAnimations(GetNode(), "Hide", std::move(action), soon);
}

void BrushingTips::Escape() {
    if (BackVisible()) Back();
    else Next();
}

void BrushingTips::Next() {
    const int pages = static_cast<int>(thumbList_.size());
    if (page_ >= pages) {
        core::SoundManager::Play("Se_Ui_Click01");
        host_->HideBrushingTips();
        return;
    }
    // The host is enabled again only when the second slide ends, 0.4 s later, so both completion
    // callbacks must stay in the chain.
    host_->SetEnabled(false);
    core::SoundManager::Play("Se_Ui_CheckOn");
    page_ += 1;
    if (page_ == pages && backButton_->GetNode().ActiveSelf()) backButton_->Hide({}, 0.2f);
    // The content leaves to -620, changes its page out of sight, jumps to +620 and comes back to
    // 0. Calling ResetPage earlier would swap the picture in full view.
    NodeTweens::DOAnchorPosX(*content_, -DialogWidth, SlideDuration).SetEase(Ease::InQuad).OnComplete([this] {
        ResetPage();
        content_->Rect().anchoredPosition.x = DialogWidth;
        NodeTweens::DOAnchorPosX(*content_, 0.0f, SlideDuration).OnComplete([this] { host_->SetEnabled(true); });
    });
}

void BrushingTips::Back() {
    core::SoundManager::Play("Se_Ui_Cancel");
    host_->HideBrushingTips();
}

}  // namespace players
