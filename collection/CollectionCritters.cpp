/*
 * Runs the album screen: it joins pages, list, card and buttons and animates the ways between
 * them. The navigator holds the position and status and answers each turn with a slide, which
 * Scroll plays by alternating two pages and two grounds. Create comes first, then the host is
 * filled in, then Init, Reset and Show; until Init has made the navigator, Reset, Show and the
 * turns do nothing. Changes of view switch input off at the start and on again in the callback of
 * their last animation, so a new path must keep that pair.
 */
#include "collection/CollectionCritters.h"

#include <algorithm>

#include "collection/AlbumPage.h"
#include "collection/AlbumProgress.h"
#include "collection/ArrowBounce.h"
#include "collection/CollectionChangeButton.h"
#include "collection/CollectionCritterDetail.h"
#include "collection/CollectionCritterList.h"
#include "collection/CollectionCritterPage.h"
#include "collection/CollectionCritterPageItem.h"
#include "collection/CollectionCritterTopBottom.h"
#include "collection/LandIcon.h"
#include "core/data/Catalogue.h"
#include "core/data/NewMarks.h"
#include "core/services/AnalyticsEventManager.h"
#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/SwipeManager.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UtilAssets.h"
#include "core/ui/UtilScreen.h"
#include "game/GameBalance.h"
#include "platform/base/Log.h"
#include "platform/render/SpriteCache.h"
#include "platform/scene/Node.h"
#include "platform/scene/Time.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LinearLayoutGroup.h"
#include "platform/ui/UiBuilder.h"

using platform::Color;
using platform::scene::Node;
using platform::tween::AlphaKind;
using platform::tween::Ease;
using platform::tween::NodeTweens;
using platform::tween::TweenProperty;
using platform::tween::Tweens;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace collection {
namespace {

constexpr float HeaderHeight = 230;
constexpr float FooterHeight = 180;
constexpr float LandIconSpacing = 2;
constexpr float ArrowBounceDistance = 5 * 2;

void PlaySE(std::string_view key) { core::SoundManager::Play(key); }

}  // namespace

CollectionCritters::CollectionCritters() = default;
CollectionCritters::~CollectionCritters() = default;

CollectionCritters& CollectionCritters::Create(Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("CollectionCritters");
    // The two animations are played by name in Show and Hide. They only fade the canvas group;
    // header, footer, arrows and stickers are moved separately by ShowUI and HideUI.
    root.Anchor(Anchor::Stretch)
        .Size(0, 0)
        .Image(Color::FromRgba255(214, 238, 250))
        .CanvasGroup()
        .Animation("Show", TweenProperty::CanvasGroupAlpha, {0, 0, 0}, {1, 0, 0}, 0.2f)
        .Animation("Hide", TweenProperty::CanvasGroupAlpha, {1, 0, 0}, {0, 0, 0}, 0.2f);
    auto& album = root.Node().AddComponent<CollectionCritters>();
    // Index 0 belongs to collection 1 and index 1 to collection 2, as with the headline sprites.
    album.headlineColors_ = {Color::FromRgba255(60, 200, 220), Color::FromRgba255(167, 123, 224)};
    // Init fetches this component from the node without a check, so it has to be added here.
    root.Node().AddComponent<core::SwipeManager>();

    UiBuilder pages = root.Child("Pages").Anchor(Anchor::Stretch).Size(0, 0);
    // Two pages are enough: one is in view and the other waits to slide in. The grounds below work
    // the same way, but with an index of their own.
    for (int i = 0; i < 2; ++i)
        album.pageList_[static_cast<size_t>(i)] =
            &CollectionCritterPage::Create(pages.Node(), "Page" + std::to_string(i));
    UiBuilder grounds = root.Child("Grounds").Anchor(Anchor::Stretch).Size(0, 0);
    for (int i = 0; i < 2; ++i)
        album.topBottomList_[static_cast<size_t>(i)] =
            &CollectionCritterTopBottom::Create(grounds.Node(), "TopBottom" + std::to_string(i));

    album.buttonL_ = &core::UIButton::CreateIcon(root.Node(), "ButtonL", "Album/Arrow.png", {96, 96});
    album.buttonL_->GetNode().Rect().anchoredPosition = {-300, -300};
    // Both arrows use one picture, turned half round for the left.
    album.buttonL_->GetNode().Rect().localRotationZ = 180;
    album.buttonR_ = &core::UIButton::CreateIcon(root.Node(), "ButtonR", "Album/Arrow.png", {96, 96});
    album.buttonR_->GetNode().Rect().anchoredPosition = {300, -300};

    // The header: back, the headline and the list button; the counter and the switch under them.
    UiBuilder header = root.Child("Header").Anchor(Anchor::StretchTop).Pivot(0.5f, 1.0f).Height(HeaderHeight);
    album.header_ = &header.Node();
    header.Child("Bar").Anchor(Anchor::Stretch).Inset(0, 40, 0, 0).Image(Color{1, 1, 1, 0.55f}).NoRaycast();
    album.backButton_ = &core::UIButton::CreateIcon(header.Node(), "Back", "Photo/Back.png", {88, 88});
    album.backButton_->GetNode().Rect().anchoredPosition = {-300, 40};
    UiBuilder headline = header.Child("Headline").Pos(0, 40).Size(430, 100).Image(Color::White()).NoRaycast();
    album.headlineImage_ = headline.Get<platform::ui::Image>();
    core::UIStyle::Text(headline.Child("Label").Anchor(Anchor::Stretch).Inset(40, 14, 40, 8), "", 44, Color::White())
        .NoRaycast()
        .Keep(album.headlineLabel_);
    UiBuilder counter = header.Child("Counter")
                            .Pos(0, -52)
                            .Size(260, 60)
                            .Image(core::UIStyle::ButtonSprite, Color::White())
                            .NoRaycast();
    core::UIStyle::Text(counter.Child("Label").Anchor(Anchor::Stretch).Size(-20, 0), "", 40)
        .NoRaycast()
        .Keep(album.critterNumLabel_);
    UiBuilder search = header.Adopt(core::UIButton::Create("Search", "", core::UIStyle::ColorIndexNormal, {176, 96}));
    search.Pos(262, 40);
    album.searchButton_ = search.Get<core::UIButton>();
    album.searchButtonImage_ = search.Get<platform::ui::Image>();
    // The label is found by name inside the button; without it the button simply keeps its layout.
    if (Node* label = search.Node().Find("Label")) album.searchLabel_ = label->GetComponent<platform::ui::Label>();
    search.Child("Icon")
        .Anchor(Anchor::Left)
        .Pos(8, 0)
        .Pivot(0.0f, 0.5f)
        .Size(60, 60)
        .Image("Album/Search.png")
        .NoRaycast();
    if (album.searchLabel_ != nullptr) {
        // Makes room for the icon, which covers 8 to 68 of the button's 176. A label stretched
        // across the button is cut to 100 and moved 30 to the right, so it runs from 68 to 168.
        album.searchLabel_->GetNode().Rect().anchoredPosition.x = 30;
        album.searchLabel_->GetNode().Rect().sizeDelta.x = -76;
        core::UIStyle::FitText(album.searchLabel_, 36);
    }
    album.collectionChangeButton_ = &CollectionChangeButton::Create(header.Node());
    album.collectionChangeButton_->GetNode().Rect().anchoredPosition = {290, -80};

    UiBuilder footer = root.Child("Footer")
                           .Anchor(Anchor::StretchBottom)
                           .Pivot(0.5f, 0.0f)
                           .Height(FooterHeight)
                           .Image(Color{1, 1, 1, 0.55f})
                           .NoRaycast();
    album.footer_ = &footer.Node();
    UiBuilder icons = footer.Child("LandIcons").Anchor(Anchor::Stretch).Size(0, 0).HorizontalLayout(LandIconSpacing);
    album.landIcons_ = &icons.Node();

    album.collectionCritterList_ = &CollectionCritterList::Create(root.Node());
    album.collectionCritterDetail_ = &CollectionCritterDetail::Create(root.Node());
    // Starts inactive and at alpha 0; CollectionChange fades it in to cover the swap of the pages.
    root.Child("Cover")
        .Anchor(Anchor::Stretch)
        .Size(0, 0)
        .Image(Color::White())
        .CanvasGroup(0.0f)
        .Active(false)
        .Keep(album.coverImage_);
    root.Node().SetActive(false);
    return album;
}

// Asked of the host at every call and never kept, so the callbacks handed out in Init follow a
// change of player. Null without a host callback or a player.
core::PlayerData* CollectionCritters::Player() const { return host.player ? host.player() : nullptr; }

void CollectionCritters::SetEnabled(bool enabled) const {
    if (host.setEnabled) host.setEnabled(enabled);
}

// Answers -1, never met, when there is no player or the id lies outside the saved list. With 100
// saved counts, ids 0 to 99 are read and id 100 gives -1, so a shorter list needs no repair before
// the album opens.
int32_t CollectionCritters::SnagNum(int32_t critterId) const {
    const core::PlayerData* player = Player();
    if (player == nullptr || critterId < 0 || static_cast<size_t>(critterId) >= player->critterNumList.size())
        return -1;
    return player->critterNumList[static_cast<size_t>(critterId)];
}

// Marks are kept by player index, so one player's new creatures don't show for another.
bool CollectionCritters::IsNewCritterId(int32_t critterId) const {
    const core::PlayerData* player = Player();
    return host.marks != nullptr && player != nullptr && host.marks->IsNewCritterId(player->index, critterId);
}

void CollectionCritters::RemoveNewCritterId(int32_t critterId) {
    if (const core::PlayerData* player = Player(); host.marks != nullptr && player != nullptr)
        host.marks->RemoveNewCritterId(player->index, critterId);
}

// Without a catalogue the second collection counts as locked.
bool CollectionCritters::IsCollection2Unlocked() const {
    const core::PlayerData* player = Player();
    return host.catalogue != nullptr && host.catalogue->IsSnagNewGenerationCritter(player, 2, 1);
}

// Needs the host filled in. Without a catalogue it stops before the navigator exists, and the
// checks on the navigator elsewhere then keep the album still. It is meant for one call: a second
// would add the land icons and the button listeners again.
void CollectionCritters::Init() {
    if (host.catalogue == nullptr) {
        platform::Log::Error("album: no catalogue");
        return;
    }
    const core::Catalogue& catalogue = *host.catalogue;
    navigator_.emplace(catalogue.LandDataListByCollection(1), catalogue.LandDataListByCollection(2));
    roster_.emplace(catalogue);
    const std::array<std::string_view, 2> headlines{"Album/Headline1.png", "Album/Headline2.png"};
    for (size_t i = 0; i < headlines.size(); ++i) {
        auto loaded = platform::render::SpriteCache::Shared().Load(headlines[i]);
        // A headline that fails to load is logged and left empty; the album still opens.
        if (loaded) headlineSprites_[i] = *loaded;
        else platform::Log::Warning("album: " + loaded.error());
    }
    // The icons are made once, from the lands of collection 1. For the other collection they are
    // not rebuilt but given new lands by position.
    for (const auto& land : navigator_->Lands(1)) {
        LandIcon& icon = LandIcon::Create(*landIcons_);
        icon.Init(land, [this](LandIcon& tapped) { SelectLand(tapped); });
        landIconList_.push_back(&icon);
    }
    // The row of icons stands centred in the footer.
    const auto count = static_cast<float>(landIconList_.size());
    // Half of what the icons and the gaps between them leave free, and 0 when the row is wider
    // than the canvas. Five icons of 100, for example, would take 508 with their four gaps,
    // leaving a padding of 106 on a canvas of 720.
    if (auto* row = landIcons_->GetComponent<platform::ui::LinearLayoutGroup>())
        row->paddingStart =
            std::max(0.0f, (Util::canvasSizeDelta.x - count * LandIcon::Width - (count - 1) * LandIconSpacing) / 2);
    // Both pages get a copy of this host. Its creature list is a pointer into the catalogue's
    // tables, so the catalogue has to outlive the pages.
    CollectionCritterPage::Host pageHost{
        .critters = &catalogue.GetTables().critterDataList,
        .snagNum = [this](int32_t id) { return SnagNum(id); },
        .isNewCritter = [this](int32_t id) { return IsNewCritterId(id); },
        .collection2Unlocked = [this] { return IsCollection2Unlocked(); },
        .itemClicked = [this](CollectionCritterPageItem& item) { ShowCollectionCritterDetail(item, DetailDuration); }};
    for (auto* page : pageList_) page->Init(pageHost);
    for (auto* holder : topBottomList_) holder->Init();
    // Swipes and arrow buttons end in the same two methods, so they obey the same rules.
    GetNode().GetComponent<core::SwipeManager>()->Init([this] { ScrollLeft(); }, [this] { ScrollRight(); });

    collectionCritterList_->Init({.close = [this] { HideCollectionCritterList(); },
                                  .listToDetail = [this](const core::CritterData& critter) { ListToDetail(critter); },
                                  .icons =
                                      [this](int32_t rosterNumber) {
                                          // Icons are loaded on first use and kept by roster
                                          // number. A failed load leaves the entry empty, so the
                                          // next request tries again and logs again.
                                          auto& icon = iconSprites_[rosterNumber];
                                          if (!icon) {
                                              Util::SpriteResult loaded = Util::GetCritterIconSprite(rosterNumber);
                                              if (loaded) icon = *loaded;
                                              else platform::Log::Warning("album: " + loaded.error());
                                          }
                                          return icon;
                                      },
                                  .snagNum = [this](int32_t id) { return SnagNum(id); },
                                  .isNewCritter = [this](int32_t id) { return IsNewCritterId(id); }});
    collectionCritterDetail_->Init(
        {.catalogue = host.catalogue,
         .close = [this] { HideCollectionCritterDetail(); },
         .critterNumList = [this]() -> const std::vector<int32_t>* {
             // Looked up at each call, so the card reads the counts of the current player, or null
             // when there is none.
             const core::PlayerData* player = Player();
             return player ? &player->critterNumList : nullptr;
         },
         .isCritterCompleted = [this] { return host.catalogue->IsCritterCompleted(Player()); },
         .removeNewCritter = [this](int32_t id) { RemoveNewCritterId(id); },
         .setEnabled = [this](bool on) { SetEnabled(on); }});
    searchButton_->AddListener([this] { ShowCollectionCritterList(); });
    backButton_->AddListener([this] {
        if (host.hideCollectionCritters) host.hideCollectionCritters();
    });
    buttonL_->AddListener([this] { ScrollLeft(); });
    buttonR_->AddListener([this] { ScrollRight(); });
    collectionChangeButton_->Init([this] { CollectionChange(); });
    // Made before the Hide below, whose end pauses it. ShowUI sets it going again.
    arrowSequence_ = ArrowBounce(buttonL_->GetNode(), buttonR_->GetNode(), ArrowBounceDistance);
    core::UIStyle::FitText(headlineLabel_, 44);
    core::UIStyle::FitText(critterNumLabel_, 40);
    ResetLocalize();
    // Brings everything to its hidden place at once, so the first Show has somewhere to start
    // from.
    Hide({}, true);
}

void CollectionCritters::ResetLocalize() {
    Util::SetText(*headlineLabel_, Util::GetLocalizeText("Roster", "Roster"));
    searchButton_->SetLabel(Util::GetLocalizeText("Roster", "Roster_02"));
    collectionCritterList_->ResetLocalize();
    collectionCritterDetail_->ResetLocalize();
}

void CollectionCritters::ApplyCollectionLook() {
    // Collections count from 1 and looks from 0: collection 1 takes look 0, collection 2 takes
    // look 1.
    const size_t look = navigator_->collectionIndex() >= 2 ? 1 : 0;
    headlineImage_->SetSprite(headlineSprites_[look]);
    searchButtonImage_->SetColor(headlineColors_[look]);
}

// Sets the position before Prepare or Show: at the given creature, or else where the player left
// off. With neither, the navigator stays where it is. Page and ground 0 become the front ones,
// whichever were in front before.
void CollectionCritters::Reset(const core::CritterData* critterData) {
    if (!navigator_) return;
    collectionCritterList_->Reset();
    pageIndex_ = topBottomIndex_ = 0;
    const core::PlayerData* player = Player();
    if (critterData != nullptr) {
        const bool unlocked = IsCollection2Unlocked();
        // A copy, because the place of the special creature may be changed below and the caller's
        // data must stay as it is.
        core::CritterData at = *critterData;
        // While the second collection is locked its special creature stands on a page of the
        // first: the album opens there, where the child can see it.
        if (!unlocked && at.id == core::Catalogue::PindleId) {
            at.collectionId = 1;
            at.landId = AlbumPage::SpecialLandId;
            at.page = AlbumPage::SpecialPage;
        }
        navigator_->ResetToCritter(at, unlocked);
    } else if (player != nullptr) navigator_->ResetFromPlayer(*player);
    // Puts back what an earlier slide left behind: both pairs stand in the centre and only number
    // 0 is active, in step with the two indexes set above.
    for (int i = 0; i < 2; ++i) {
        Node& page = pageList_[static_cast<size_t>(i)]->GetNode();
        Node& ground = topBottomList_[static_cast<size_t>(i)]->GetNode();
        page.Rect().anchoredPosition = ground.Rect().anchoredPosition = {0, 0};
        page.SetActive(i == 0);
        ground.SetActive(i == 0);
    }
    ApplyCollectionLook();
    // Repeated on every Reset, since the second collection may have been unlocked since the last
    // one.
    ReformatCritterDataList();
    const auto& lands = navigator_->Lands(navigator_->collectionIndex());
    // Icon k takes land k of the current collection. The loop ends with the shorter list, so a
    // difference in length is harmless to the indexes.
    for (size_t k = 0; k < landIconList_.size() && k < lands.size(); ++k) landIconList_[k]->CollectionChange(lands[k]);
    collectionChangeButton_->CollectionChange(navigator_->collectionIndex());
}

void CollectionCritters::ReformatCritterDataList() { roster_->Reformat(IsCollection2Unlocked()); }

// Fills the front page first, then fades the album in and lets the controls follow. Input goes off
// here and nothing on this path turns it on again: that falls to `action`, which the back button
// gets for the end of its own appearance.
void CollectionCritters::Show(std::function<void()> action) {
    if (!navigator_) return;
    SetEnabled(false);
    navigator_->status = State::MAIN;
    backButton_->Reset();
    searchButton_->Reset();
    collectionChangeButton_->Reset();
    header_->Rect().anchoredPosition = {0, 0};
    ResetLandIcons(true);
    ResetLand();
    // The page shown holds its own pictures now.
    openingPictures_.reset();
    Util::PlayTweenAnimations(GetNode(), "Show", [this, action = std::move(action)]() mutable {
        ShowUI({}, UiDuration);
        searchButton_->Show({}, UiDuration);
        backButton_->Show(std::move(action), UiDuration);
    });
}

// Writes the position into the player's data and asks the host to save. Does nothing before Init
// or without a player.
void CollectionCritters::SavePosition() {
    core::PlayerData* player = Player();
    if (player == nullptr || !navigator_) return;
    navigator_->SavePosition(*player);
    if (host.savePlayer) host.savePlayer();
}

// Saves the position before anything moves. `action` runs last, after the fade and after HideUI;
// with `soon` both happen without animation.
void CollectionCritters::Hide(std::function<void()> action, bool soon) {
    SavePosition();
    // A jump still waiting for its pictures would otherwise start from Update while the album is
    // hidden. The pictures and music read ahead are let go with it.
    pendingJump_.reset();
    neighbourPictures_ = {};
    openingPictures_.reset();
    openingMusic_.reset();
    Util::PlayTweenAnimations(
        GetNode(), "Hide",
        [this, soon, action = std::move(action)]() mutable { HideUI(std::move(action), soon ? 0.0f : UiDuration); },
        soon);
}

// Goes one step back from the present view. Both card states share a call, because closing the
// card itself tells whether to return to the list. From the main view the host is asked to leave;
// the album doesn't hide itself.
void CollectionCritters::Escape() {
    switch (status()) {
        case State::LIST_TO_DETAIL:
        case State::DETAIL: HideCollectionCritterDetail(); break;
        case State::LIST: HideCollectionCritterList(); break;
        case State::MAIN:
            if (host.hideCollectionCritters) host.hideCollectionCritters();
            break;
    }
}

// Fills whichever page and ground are in front now, so a caller that turns the page must flip the
// indexes first. The ground ignores a land it already shows, which makes the call cheap within one
// land.
void CollectionCritters::ResetLand() {
    const core::LandData* land = navigator_->ShownLand();
    if (land == nullptr) return;
    topBottomList_[static_cast<size_t>(topBottomIndex_)]->Reset(land->landId);
    CollectionCritterPage& page = *pageList_[static_cast<size_t>(pageIndex_)];
    page.Reset(*land, navigator_->landDataPage(), navigator_->collectionIndex());
    ReadNeighbours();
}

// Lists what a page of the current collection will load. The front page is only asked for the list
// and doesn't change. The ground's pictures are wanted only when the land changes too.
std::vector<std::string> CollectionCritters::PagePictureKeys(const core::LandData& land, int32_t page,
                                                             bool withGround) const {
    std::vector<std::string> keys = FrontPage().PictureKeys(land, page, navigator_->collectionIndex());
    if (withGround) {
        keys.push_back(Util::LandTopKey(land.landId));
        keys.push_back(Util::LandBottomKey(land.landId));
    }
    return keys;
}

void CollectionCritters::ReadNeighbours() {
    // A turn fills its page in one frame: the pages either side are read ahead, and the one
    // just left stays in memory for a turn back.
    for (const int direction : {-1, 1}) {
        const AlbumNavigator::Neighbour next = navigator_->NeighbourPage(direction);
        // No neighbour on this side, so its slot keeps what it held.
        if (next.land == nullptr) continue;
        // Slot 0 is for the left and slot 1 for the right. The handle is stored because it keeps
        // the pictures in memory; the next turn replaces it.
        neighbourPictures_[direction > 0 ? 1 : 0] =
            platform::render::SpriteCache::Shared().Prefetch(PagePictureKeys(*next.land, next.page, next.landChanged));
    }
}

// Reads the opening page, its neighbours and the music before Show, so it belongs after Reset,
// which sets the position. Show lets go of the pictures once the page holds them, PlayBGM of the
// music once it plays.
void CollectionCritters::Prepare() {
    if (!navigator_) return;
    const core::LandData* land = navigator_->ShownLand();
    if (land == nullptr) return;
    openingPictures_ =
        platform::render::SpriteCache::Shared().Prefetch(PagePictureKeys(*land, navigator_->landDataPage(), true));
    ReadNeighbours();
    core::SoundManager* sound = core::SoundManager::Instance();
    // An empty key means no music is chosen, for example without a player; then there is nothing
    // to read.
    if (const std::string music = BgmKey(); sound != nullptr && !music.empty())
        openingMusic_ = sound->PrefetchBGM(music);
}

void CollectionCritters::ResetLandIcons(bool soon) {
    for (size_t i = 0; i < landIconList_.size(); ++i) {
        // Icon order is the order of the lands, so the land's index also finds its icon. Only that
        // icon is given the page.
        const bool selected = static_cast<int32_t>(i) == navigator_->landDataIndex();
        landIconList_[i]->Select(selected, soon);
        if (selected) landIconList_[i]->SetPage(navigator_->landDataPage(), soon);
    }
}

// The music depends on the player's progress, the collection and the balance, with default values
// when the host has no balance. An empty key tells PlayBGM to leave the present music alone.
std::string CollectionCritters::BgmKey() const {
    const core::PlayerData* player = Player();
    if (player == nullptr || host.catalogue == nullptr) return {};
    static const game::GameBalance DefaultBalance;
    const game::GameBalance& balance = host.balance != nullptr ? *host.balance : DefaultBalance;
    return AlbumProgress(*host.catalogue, *player).BgmKey(navigator_->collectionIndex(), balance.RosterBgm);
}

void CollectionCritters::PlayBGM() {
    const std::string key = BgmKey();
    if (key.empty()) return;
    bgmKey_ = key;
    core::SoundManager::PlayMusic(bgmKey_, false, 1.0f, true, 0.6f);
    // Released only after the music has been started, so that it is still in memory when it is
    // asked for.
    openingMusic_.reset();
}

// Brings in stickers, arrows, header and footer and starts the music. `action` runs when the
// footer arrives, or before returning when the duration is 0. HideUI is its counterpart, and each
// undoes what the other set.
void CollectionCritters::ShowUI(std::function<void()> action, float duration) {
    PlayBGM();
    const core::PlayerData* player = Player();
    // Without a player or a catalogue the counter keeps its text and the collection switch stays
    // hidden.
    std::optional<AlbumProgress> progress;
    if (player != nullptr && host.catalogue != nullptr) progress.emplace(*host.catalogue, *player);
    if (progress) Util::SetText(*critterNumLabel_, progress->CounterText(navigator_->collectionIndex()));
    buttonL_->GetNode().SetActive(true);
    buttonR_->GetNode().SetActive(true);
    arrowSequence_.Play();
    const bool switchShown = progress && progress->ShowsCollectionSwitch();
    collectionChangeButton_->Show(switchShown, progress && progress->ShowsNewBadge(), {}, UiDuration);
    FrontPage().ShowCritters(duration);
    buttonL_->Show({}, duration);
    buttonR_->Show({}, duration);
    // Stops a hide that is still under way; otherwise two tweens would pull the same position in
    // opposite directions.
    Tweens::Kill(*header_);
    Tweens::Kill(*footer_);
    if (duration <= 0) {
        header_->Rect().anchoredPosition.y = 0;
        footer_->Rect().anchoredPosition.y = 0;
        if (action) action();
        return;
    }
    NodeTweens::DOAnchorPosY(*header_, 0, duration).SetUpdate(true);
    // Header and footer move for the same time, and only the footer carries the callback, so
    // `action` runs once.
    NodeTweens::DOAnchorPosY(*footer_, 0, duration).SetUpdate(true).OnComplete(std::move(action));
}

void CollectionCritters::HideUI(std::function<void()> action, float duration,
                                const CollectionCritterPageItem* excludeItem) {
    // The stickers take nine tenths of the time, so they are gone before the end: 0.45 s of 0.5 s.
    // The excluded one is left to its own animation.
    FrontPage().HideCritters(0.9f * duration, excludeItem);
    Tweens::Kill(*header_);
    Tweens::Kill(*footer_);
    // The caller's action comes last. It may call ShowUI straight away, and the arrows switched
    // off here must not undo that.
    auto done = [this, action = std::move(action)] {
        buttonL_->GetNode().SetActive(false);
        buttonR_->GetNode().SetActive(false);
        arrowSequence_.Pause();
        if (action) action();
    };
    buttonL_->Hide({}, duration);
    buttonR_->Hide({}, duration);
    if (duration <= 0) {
        header_->Rect().anchoredPosition.y = HeaderHiddenY;
        footer_->Rect().anchoredPosition.y = FooterHiddenY;
        done();
        return;
    }
    NodeTweens::DOAnchorPosY(*header_, HeaderHiddenY, duration).SetUpdate(true);
    NodeTweens::DOAnchorPosY(*footer_, FooterHiddenY, duration).SetUpdate(true).OnComplete(std::move(done));
}

void CollectionCritters::ScrollLeft(bool soon) {
    if (!navigator_) return;
    // The navigator has already moved when it returns a slide; the slide only tells how to show
    // the move. No slide means there is nothing to show.
    const std::optional<AlbumSlide> slide = navigator_->ScrollLeft(soon);
    if (!slide) return;
    if (slide->playSound) PlaySE("Se_Ui_CheckOn");
    Scroll(*slide);
}

void CollectionCritters::ScrollRight(bool soon) {
    if (!navigator_) return;
    const std::optional<AlbumSlide> slide = navigator_->ScrollRight(soon);
    if (!slide) return;
    if (slide->playSound) PlaySE("Se_Ui_CheckOn");
    Scroll(*slide);
}

// An icon can lead far from the present page, where the neighbours read ahead don't help. If the
// pictures are not in memory the slide is put off and Update starts it, so the page doesn't have
// to load them all as it begins to move.
void CollectionCritters::SelectLand(LandIcon& icon) {
    if (!navigator_) return;
    const std::optional<AlbumSlide> slide = navigator_->SelectLand(icon.GetLandData().landId);
    if (!slide) return;
    PlaySE("Se_Ui_CheckOn");
    // The navigator already stands on the chosen land, so this is the target and not the land
    // being left.
    const core::LandData* land = navigator_->ShownLand();
    if (slide->soon || land == nullptr) {
        Scroll(*slide);
        return;
    }
    std::vector<std::string> keys = PagePictureKeys(*land, navigator_->landDataPage(), slide->landChanged);
    if (AllLoaded(keys)) {
        Scroll(*slide);
        return;
    }
    // The navigator is ahead of the screen until the slide starts, so no other turn may come in
    // between. Scroll turns input on again when it ends.
    SetEnabled(false);
    std::shared_ptr<const void> pictures = platform::render::SpriteCache::Shared().Prefetch(keys);
    pendingJump_ = PendingJump{*slide, std::move(keys), std::move(pictures)};
}

// True only when each key is in use in the cache; one missing picture is enough to wait.
bool CollectionCritters::AllLoaded(const std::vector<std::string>& keys) {
    return std::all_of(keys.begin(), keys.end(), [](const std::string& key) {
        return platform::render::SpriteCache::Shared().UseCount(key) > 0;
    });
}

void CollectionCritters::Update() {
    if (!pendingJump_) return;
    // Real time, so the wait passes at the same pace even when game time is slowed or stopped.
    // Past the limit the slide starts with whatever has been loaded.
    pendingJump_->waited += platform::scene::Time::unscaledDeltaTime;
    // A picture that cannot be read ahead (not a PNG, or failing) is left to the page's own load.
    if (!AllLoaded(pendingJump_->keys) && pendingJump_->waited < MostJumpWaitSec) return;
    // Copied out, because the reset below destroys it. The reset comes before Scroll so that the
    // next frame doesn't start the same jump again.
    const AlbumSlide slide = pendingJump_->slide;
    // Held until the page's own load has taken them from the cache.
    const std::shared_ptr<const void> pictures = std::move(pendingJump_->pictures);
    pendingJump_.reset();
    Scroll(slide);
}

// Shows a move the navigator has already made: the back page is filled with the new position and
// slides in while the front one slides out. Used for turns, jumps to a land and, without
// animation, for the switch of collections.
void CollectionCritters::Scroll(const AlbumSlide& slide) {
    // A slide still under way ends where it was going before the next one starts.
    scrollSequence_.Kill(true);
    SetEnabled(false);
    ResetLandIcons(false);
    const float width = Util::canvasSizeDelta.x;
    const auto direction = static_cast<float>(slide.direction);
    // Taken before the flip below, after which FrontPage and FrontTopBottom answer with the
    // incoming ones.
    CollectionCritterPage& oldPage = FrontPage();
    CollectionCritterTopBottom& oldGround = FrontTopBottom();
    pageIndex_ ^= 1;
    CollectionCritterPage& newPage = FrontPage();
    // The new page starts one canvas width away on the side of the direction. For a width of 720
    // and direction 1 it goes from 720 to 0 while the old one goes from 0 to -720; direction -1
    // mirrors this.
    newPage.GetNode().Rect().anchoredPosition = {width * direction, 0};
    newPage.GetNode().SetActive(true);
    CollectionCritterTopBottom* newGround = nullptr;
    // Within one land the ground is neither flipped nor moved, so the pages slide past a still
    // ground.
    if (slide.landChanged) {
        topBottomIndex_ ^= 1;
        newGround = &FrontTopBottom();
        newGround->GetNode().Rect().anchoredPosition = {width * direction, 0};
        newGround->GetNode().SetActive(true);
    }
    // Comes after the flip, as it fills the front page, and before the movement, so the page is
    // complete when it comes into view.
    ResetLand();
    auto finish = [this, &oldPage, &oldGround, newGround] {
        oldPage.GetNode().SetActive(false);
        if (newGround != nullptr) oldGround.GetNode().SetActive(false);
        // During a switch of collections the turns made behind the cover also end here. Input must
        // stay off then, until the switch itself is over.
        if (!switching_) SetEnabled(true);
    };
    const float d = slide.soon ? 0.0f : 0.2f;
    // Without animation the same end positions are set directly and `finish` runs before
    // returning, so the caller can go on with the new page at once.
    if (d <= 0) {
        oldPage.GetNode().Rect().anchoredPosition.x = -width * direction;
        newPage.GetNode().Rect().anchoredPosition.x = 0;
        if (newGround != nullptr) {
            oldGround.GetNode().Rect().anchoredPosition.x = -width * direction;
            newGround->GetNode().Rect().anchoredPosition.x = 0;
        }
        finish();
        return;
    }
    scrollSequence_ = Tweens::CreateSequence();
    // All parts run side by side for the same 0.2 s, so page and ground move as one; `finish`
    // follows them.
    scrollSequence_.Append(NodeTweens::DOAnchorPosX(oldPage.GetNode(), -width * direction, d).SetEase(Ease::OutQuad))
        .Join(NodeTweens::DOAnchorPosX(newPage.GetNode(), 0, d).SetEase(Ease::OutQuad));
    if (newGround != nullptr)
        scrollSequence_
            .Join(NodeTweens::DOAnchorPosX(oldGround.GetNode(), -width * direction, d).SetEase(Ease::OutQuad))
            .Join(NodeTweens::DOAnchorPosX(newGround->GetNode(), 0, d).SetEase(Ease::OutQuad));
    scrollSequence_.AppendCallback(std::move(finish));
    scrollSequence_.SetUpdate(true);
}

// Switches between the two collections in a chain of callbacks: hide the controls, change the
// data, raise the cover, turn the pages behind it, lower it and show the controls again.
// `switching_` holds from the start to the last callback and keeps the turns from giving input
// back early.
void CollectionCritters::CollectionChange() {
    core::PlayerData* player = Player();
    if (player == nullptr || host.catalogue == nullptr) return;
    const AlbumProgress progress(*host.catalogue, *player);
    if (!progress.CanChangeCollection()) {
        if (host.showMessage) {
            core::MessageDialog::Message message;
            message.str = Util::GetLocalizeText("Roster", "Roster_New_None");
            host.showMessage(std::move(message));
        }
        return;
    }
    // Recorded and saved at the first switch only.
    if (!player->isDoneCritterCollectionChange) {
        player->isDoneCritterCollectionChange = true;
        if (host.savePlayer) host.savePlayer();
    }
    switching_ = true;
    SetEnabled(false);
    PlaySE("Se_Ui_Click01");
    Tweens::DelayedCall(
        *this, 0.2f,
        [this] {
            HideUI(
                [this] {
                    // Asked for again, because this runs after a delay and an animation, and the
                    // host may have no player by then.
                    core::PlayerData* player = Player();
                    if (player == nullptr) {
                        switching_ = false;
                        SetEnabled(true);
                        return;
                    }
                    navigator_->ChangeCollection(*player);
                    ApplyCollectionLook();
                    if (host.savePlayer) host.savePlayer();
                    const auto& lands = navigator_->Lands(navigator_->collectionIndex());
                    // The same icons now stand for the lands of the other collection.
                    for (size_t k = 0; k < landIconList_.size() && k < lands.size(); ++k)
                        landIconList_[k]->CollectionChange(lands[k]);
                    collectionChangeButton_->Show(AlbumProgress(*host.catalogue, *player).ShowsCollectionSwitch(),
                                                  false, {}, 0.0f);
                    collectionChangeButton_->CollectionChange(navigator_->collectionIndex());
                    // The stickers change while they are hidden, at scale 0, and the picture stays
                    // until the cover is up.
                    FrontPage().CollectionChange(navigator_->landDataPage(), navigator_->collectionIndex());

                    coverImage_->SetActive(true);
                    // The cover needs 0.3 s to close. Then come a turn right, 0.3 s of waiting, a
                    // turn left, another 0.15 s and 0.3 s to open: 1.05 s in all before the
                    // controls return. Each turn goes through Scroll and so fills its page,
                    // picture included, for the new collection.
                    auto sequence = Tweens::CreateSequence();
                    sequence.Append(NodeTweens::DOFade(*coverImage_, 1, 0.3f, AlphaKind::CanvasGroup))
                        .AppendCallback([this] { ScrollRight(true); })
                        .AppendInterval(0.3f)
                        .AppendCallback([this] {
                            ScrollLeft(true);
                            // A turn leaves the stickers at full size. They go back to 0 here so
                            // that ShowUI can grow them once the cover is gone.
                            FrontPage().HideCritters(0);
                        })
                        .AppendInterval(0.15f)
                        .Append(NodeTweens::DOFade(*coverImage_, 0, 0.3f, AlphaKind::CanvasGroup))
                        .AppendCallback([this] {
                            coverImage_->SetActive(false);
                            ShowUI(
                                [this] {
                                    // Cleared before input comes back, so that later turns end
                                    // normally again.
                                    switching_ = false;
                                    SetEnabled(true);
                                },
                                UiDuration);
                        });
                    sequence.SetUpdate(true);
                    sequence.SetTarget(GetNode());
                },
                UiDuration);
        },
        true);
}

void CollectionCritters::ShowCollectionCritterList() {
    SetEnabled(false);
    PlaySE("Se_Ui_Click01");
    // Set before the animations, so Escape already knows which view is on its way.
    navigator_->status = State::LIST;
    core::AnalyticsEventManager::ShowCollectionCritterList();
    Tweens::DelayedCall(
        *this, 0.2f,
        [this] {
            HideUI(
                [this] {
                    // The list opens only after the controls have left, with the roster of the
                    // collection shown at that moment. Input returns when the list is in place.
                    collectionCritterList_->Show(roster_->Of(navigator_->collectionIndex()),
                                                 navigator_->collectionIndex(), [this] { SetEnabled(true); });
                },
                UiDuration);
        },
        true);
}

void CollectionCritters::HideCollectionCritterList() {
    SetEnabled(false);
    PlaySE("Se_Ui_Cancel");
    navigator_->status = State::MAIN;
    // One after the other: the list leaves, the controls return, and only then is input given
    // back.
    collectionCritterList_->Hide([this] { ShowUI([this] { SetEnabled(true); }, UiDuration); });
}

// Opens the card of a tapped sticker. An item without a creature changes nothing, neither status
// nor input.
void CollectionCritters::ShowCollectionCritterDetail(CollectionCritterPageItem& item, float duration) {
    const core::CritterData* critter = item.GetCritterData();
    if (critter == nullptr) return;
    SetEnabled(false);
    PlaySE("Se_Ui_Click01");
    navigator_->status = State::DETAIL;
    // A copy, since the card opens later and the item may be refilled before that.
    const core::CritterData shown = *critter;
    // The tapped sticker is spared, as it plays its own exit. The controls leave in half the time:
    // with 0.6 s they are gone after 0.3 s and the card opens at 0.6 s.
    HideUI({}, duration / 2, &item);
    Tweens::DelayedCall(
        *this, duration,
        [this, shown] {
            collectionCritterDetail_->Show(
                navigator_->collectionIndex(), roster_->Of(navigator_->collectionIndex()), [this] { SetEnabled(true); },
                shown);
        },
        true);
}

// Opens a card from the list. The controls are already hidden, so only the list has to leave. The
// status records where the card came from, and closing it then leads back to the list.
void CollectionCritters::ListToDetail(const core::CritterData& critterData) {
    SetEnabled(false);
    PlaySE("Se_Ui_Click01");
    navigator_->status = State::LIST_TO_DETAIL;
    // Copied, as the list that owns the creature is hidden before the card is shown.
    const core::CritterData shown = critterData;
    collectionCritterList_->Hide([this, shown] {
        collectionCritterDetail_->Show(
            navigator_->collectionIndex(), roster_->Of(navigator_->collectionIndex()), [this] { SetEnabled(true); },
            shown);
    });
}

// The way back from a card opened in the list; the creature is passed along to the list. The
// pointer is to the callback's own copy and lasts only as long as the callback does.
void CollectionCritters::DetailToList(const core::CritterData& critterData) {
    SetEnabled(false);
    PlaySE("Se_Ui_Click01");
    navigator_->status = State::LIST;
    const core::CritterData shown = critterData;
    collectionCritterDetail_->Hide([this, shown] {
        collectionCritterList_->Show(
            roster_->Of(navigator_->collectionIndex()), navigator_->collectionIndex(), [this] { SetEnabled(true); },
            &shown);
    });
}

// A card opened from the list returns to the list and one opened from a page returns to the page,
// where ShowUI reads the new marks afresh.
void CollectionCritters::HideCollectionCritterDetail() {
    if (status() == State::LIST_TO_DETAIL) {
        if (const core::CritterData* shown = collectionCritterDetail_->GetCritterData()) DetailToList(*shown);
        return;
    }
    SetEnabled(false);
    PlaySE("Se_Ui_Cancel");
    navigator_->status = State::MAIN;
    collectionCritterDetail_->Hide([this] { ShowUI([this] { SetEnabled(true); }, UiDuration); });
}

}  // namespace collection
