/*
 * Builds and drives one screen that serves as both the title page and the menu page, by sliding,
 * scaling and fading parts of a single node tree. Create builds the tree inactive; Init must
 * follow, since the later steps reach players, tables and other screens through host. Show then
 * leads to ShowEnter for the title or to ShowUI for the shelf, the menu buttons and the footer,
 * and HideUI clears both. Presses run through pointerStatus or the settings gauge to calls on the
 * host. Steps are chained by tween completions, so new movements first kill the old ones on their
 * nodes.
 */
#include "shell/Home.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "core/data/Catalogue.h"
#include "core/data/Util.h"
#include "core/services/AnalyticsEventManager.h"
#include "core/services/BuildVersionManager.h"
#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/ScrollSnapSelector.h"
#include "core/ui/TitleIcon.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UtilScreen.h"
#include "game/Critter.h"
#include "game/CritterHost.h"
#include "game/GameBalance.h"
#include "game/ScreenCritterHost.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/WhenAll.h"
#include "platform/render/SpriteCache.h"
#include "platform/scene/Time.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LinearLayoutGroup.h"
#include "platform/ui/PressRelay.h"
#include "platform/ui/UiBuilder.h"
#include "shell/HomePlayerSelectorItem.h"
#include "shell/HomeRules.h"

using platform::Color;
using platform::Vec2;
using platform::scene::Node;
using platform::tween::Ease;
using platform::tween::NodeTweens;
using platform::tween::TweenProperty;
using platform::tween::Tweens;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace shell {
namespace {

// The shelf is 160 units wider than a page, which leaves 80 on each side for the arrows, placed 40
// in from the edges.
constexpr float ShelfWidth = 660.0f;
constexpr float ShelfHeight = 210.0f;
constexpr float ShelfPageWidth = 500.0f;
constexpr float MedalSize = 112.0f;
constexpr float FooterHeight = 360.0f;
constexpr float PartnerScale = 1.6f;
// The resting height of a button face over the bottom of its base. A press takes the face down to
// 0, where it covers the side; ShowUI and RaiseButton bring it back to this same value.
constexpr float ButtonRaisedY = 20.0f;
constexpr Color SettingsGaugeColor = Color::FromRgba255(60, 200, 220);
constexpr Color SettingsGaugeFullColor = Color::FromRgba255(250, 60, 60);

void PlaySE(std::string_view key) { core::SoundManager::Play(key); }

// A medal, a partner or a player icon: a picture on a white disc.
UiBuilder IconOnDisc(UiBuilder parent, std::string name, float size, std::string_view picture, Color disc) {
    UiBuilder node = parent.Child(std::move(name)).Size(size, size);
    // The disc still takes raycasts while the picture on it does not, so a press on the picture
    // reaches the disc's node, where Build puts the settings relay.
    node.Image(core::UIStyle::CircleSprite, disc);
    // Insets of 14 % leave 72 % of the size to the picture: on the 112-unit settings disc, about
    // 15.7 on each side and 80.6 across.
    node.Child("Icon")
        .Anchor(Anchor::Stretch)
        .Inset(size * 0.14f, size * 0.14f, size * 0.14f, size * 0.14f)
        .Image(picture)
        .PreserveAspect()
        .NoRaycast();
    return node;
}

// A menu button: a base that scales in and out, a darker side under it, and the face that sinks
// onto the side while pressed.
struct MenuButton {
    // Scaled by ShowButtons and HideButtons, so the side and the face grow and shrink together;
    // the press movement touches only the two below.
    Node* base;
    Node* side;
    Node* face;
};

MenuButton BuildMenuButton(UiBuilder parent, std::string name, Vec2 pos, Vec2 size, Color color,
                           std::string_view picture) {
    // The base is taller than the asked size by the raise. For the start button, 150 high, the
    // base is 170: the side fills 0 to 150 and the resting face 20 to 170.
    UiBuilder base = parent.Child(name + "Base").Pos(pos.x, pos.y).Size(size.x, size.y + ButtonRaisedY);
    const Color dark = Color::Lerp(color, Color::Black(), 0.28f);
    // The pivot is on the bottom edge, so scaling the side in y flattens it downwards instead of
    // towards its middle.
    UiBuilder side = base.Child("Side")
                         .Anchor(Anchor::StretchBottom)
                         .Pivot(0.5f, 0.0f)
                         .Height(size.y)
                         .Image(core::UIStyle::ButtonSprite, dark)
                         .NoRaycast();
    UiBuilder face = base.Child(std::move(name))
                         .Anchor(Anchor::Bottom)
                         .Pivot(0.5f, 0.0f)
                         .Pos(0, ButtonRaisedY)
                         .Size(size.x, size.y)
                         .Image(core::UIStyle::ButtonSprite, color);
    face.Child("Icon")
        .Anchor(Anchor::Left)
        .Pivot(0.0f, 0.5f)
        .Pos(size.y * 0.12f, 0)
        .Size(size.y * 0.8f, size.y * 0.8f)
        .Image(picture)
        .PreserveAspect()
        .NoRaycast();
    return {&base.Node(), &side.Node(), &face.Node()};
}

// The badge hangs on the face and so sinks with it. It starts inactive and stays so until
// UpdateButtonsNew finds something new to show.
Node* NewBadge(Node& face) {
    return &UiBuilder(face)
                .Child("New")
                .Anchor(Anchor::TopRight)
                .Pos(-4, -4)
                .Size(62, 62)
                .Image("Home/New.png")
                .NoRaycast()
                .Active(false)
                .Node();
}

}  // namespace

// The night runs over midnight, hence "or" between the two tests. The wake-up hour counts as day
// and the sleep hour as night: if they were 7 and 21, hours 21 to 6 would be night and 7 to 20
// day.
bool Home::IsSleepTime(int localHour) {
    return localHour < game::GameBalance::WakeUpHour || localHour >= game::GameBalance::SleepHour;
}

// Defaulted here, where game::ScreenCritterHost is a complete type, as destroying the object made
// for critterHost_ requires.
Home::~Home() = default;

// Returns the screen built but inactive and without a host. Init is what connects it and makes it
// active.
Home& Home::Create(Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("Home").Anchor(Anchor::Stretch);
    root.CanvasGroup(1.0f);
    Home& home = root.Node().AddComponent<Home>();
    home.group_ = root.Get<platform::ui::CanvasGroup>();
    home.Build(root.Node());
    root.Node().SetActive(false);
    return home;
}

// Creates the nodes and keeps pointers to them. The callbacks set here reach host only when they
// fire, so Build itself can run before Init.
void Home::Build(Node& rootNode) {
    UiBuilder root(rootNode);
    // Until the canvas has been measured its width is not above 0, and the reference size stands
    // in. Init then corrects the header's height and the enter button's position.
    const Vec2 canvas = Util::canvasSizeDelta.x > 0 ? Util::canvasSizeDelta : platform::ReferenceCanvas;
    root.Child("Background").Anchor(Anchor::Stretch).Image("Home/Background.png").NoRaycast().Keep(background_);

    // Title page: the header slides down with the logos and the small print; enter and data
    // transfer come in after it.
    UiBuilder head = root.Child("Header").Anchor(Anchor::StretchTop).Pivot(0.5f, 1.0f).Height(canvas.y);
    // The header is as tall as the canvas and hangs from its top edge, so moving it up by its own
    // height, as HideEnter does, takes it wholly out of view.
    header = &head.Node();
    head.Child("Logo")
        .Anchor(Anchor::Top)
        .Pos(0, -110)
        .Size(460, 460)
        .Image("Home/Logo0.png")
        .PreserveAspect()
        .NoRaycast()
        .Keep(logo);
    // Plain white until ShowEnter lays the critter logo over it as an override sprite.
    head.Child("Icon")
        .Anchor(Anchor::Center)
        .Pos(0, 20)
        .Size(300, 300)
        .Image(Color::White())
        .PreserveAspect()
        .NoRaycast()
        .Keep(icon);
    core::UIStyle::Text(head.Child("Version").Anchor(Anchor::Bottom).Pos(0, 96).Size(640, 40), "", 26.0f)
        .NoRaycast()
        .Keep(versionLabel);
    core::UIStyle::Text(head.Child("RightsNotice").Anchor(Anchor::Bottom).Pos(0, 56).Size(640, 36), "", 24.0f)
        .NoRaycast()
        .Keep(rightsNoticeLabel);

    UiBuilder enterButton =
        root.Adopt(core::UIButton::Create("Enter", "", core::UIStyle::ColorIndexNormal, {480, 120}));
    // The button sits at 135/640 of the canvas height: on a canvas 1280 high, 270 above the
    // bottom.
    enterButton.Anchor(Anchor::Bottom).Pos(0, canvas.y * 135.0f / 640.0f);
    // ShowHeader and HideEnter play these two by name, so the names must match theirs. Each begins
    // at the scale where the other ends.
    enterButton.Animation("Show", TweenProperty::Scale, {0, 0, 1}, {1, 1, 1}, 0.3f, 0.0f, Ease::OutBack);
    enterButton.Animation("Hide", TweenProperty::Scale, {1, 1, 1}, {0, 0, 1}, 0.2f, 0.0f, Ease::InBack);
    enter = &enterButton.Node();
    if (Node* label = enter->Find("Label")) enterLabel = label->GetComponent<platform::ui::Label>();
    core::UIStyle::FitText(enterLabel, 46.0f, 24.0f);

    UiBuilder migration =
        root.Adopt(core::UIButton::Create("Migration", "", core::UIStyle::ColorIndexWhite, {300, 76}));
    // With the pivot on its left edge, x = 0 is the shown position and x = minus its width puts it
    // just past the screen's left edge; HideEnter relies on this.
    migration.Anchor(Anchor::TopLeft).Pivot(0.0f, 0.5f).Pos(0, -70);
    migrationButton = migration.Get<core::UIButton>();
    if (Node* label = migration.Node().Find("Label"))
        core::UIStyle::FitText(label->GetComponent<platform::ui::Label>(), 30.0f, 18.0f);

    // Menu page.
    UiBuilder bar = root.Adopt(core::UIStyle::Heading("Heading", "", canvas.x - 30.0f));
    heading = &bar.Node();
    if (Node* label = heading->Find("Label")) headingLabel = label->GetComponent<platform::ui::Label>();
    core::UIStyle::FitText(headingLabel, core::UIStyle::HeadingHeight * 0.45f);
    UiBuilder back = bar.Adopt(core::UIButton::Create("Back", "", core::UIStyle::ColorIndexNormal, {76, 76}));
    back.Anchor(Anchor::Left).Pos(48, 0);
    back.Child("Arrow")
        .Anchor(Anchor::Stretch)
        .Inset(14, 14, 14, 14)
        .Image("Home/Back.png")
        .PreserveAspect()
        .NoRaycast();
    backButton = back.Get<core::UIButton>();

    UiBuilder shelf = root.Child("TitleBox")
                          .Pos(0, ShelfY)
                          .Size(ShelfWidth, ShelfHeight)
                          .Image(core::UIStyle::PanelSprite, Color{1, 1, 1, 0.92f});
    titleBox = &shelf.Node();
    // The view is one page wide and masks the rest, so of the pages laid side by side in the
    // content only the part scrolled into it can be seen.
    UiBuilder view = shelf.Child("Scroll").Size(ShelfPageWidth, ShelfHeight).Image(Color::Clear()).Mask();
    scrollSnap = &view.Node().AddComponent<core::ScrollSnapSelector>();
    scrollSnap->horizontalPages = ShelfPages;
    scrollSnap->verticalPages = 1;
    scrollSnap->vertical = false;
    scrollSnap->UpdatePerPage();
    UiBuilder content =
        view.Child("Content").Anchor(Anchor::Left).Pivot(0.0f, 0.5f).Size(ShelfPageWidth * ShelfPages, ShelfHeight);
    scrollSnap->SetContent(&content.Node());
    // Page n starts at 500 * n, so page 1 begins at 500, just where page 0 ends. The page and icon
    // lists are filled in the same order, which keeps their indexes equal.
    for (int page = 0; page < ShelfPages; ++page) {
        UiBuilder box = content.Child("Page" + std::to_string(page))
                            .Anchor(Anchor::Left)
                            .Pivot(0.0f, 0.5f)
                            .Pos(ShelfPageWidth * float(page), 0)
                            .Size(ShelfPageWidth, ShelfHeight);
        titleBoxes.push_back(&box.Node());
        // The owned medals stand together in the middle of the page.
        UiBuilder icons = box.Child("Icons").Size(ShelfPageWidth, MedalSize).HorizontalLayout(8.0f);
        icons.Made<platform::ui::HorizontalLayoutGroup>().fitContent = true;
        titleIconsList.push_back(&icons.Node());
    }
    // Only the sign of x matters: it picks the side. Both arrows use the same picture, turned by
    // 180 degrees on the right.
    const auto arrow = [&shelf](std::string name, float x, float rotation) {
        UiBuilder button =
            shelf.Adopt(core::UIButton::Create(std::move(name), "", core::UIStyle::ColorIndexNormal, {56, 56}));
        button.Anchor(x < 0 ? Anchor::Left : Anchor::Right).Pos(x < 0 ? 40.0f : -40.0f, 0);
        button.Child("Arrow")
            .Anchor(Anchor::Stretch)
            .Inset(10, 10, 10, 10)
            .Rotation(rotation)
            .Image("Home/Back.png")
            .PreserveAspect()
            .NoRaycast();
        return button.Get<core::UIButton>();
    };
    leftTitleButton = arrow("Left", -1.0f, 0.0f);
    rightTitleButton = arrow("Right", 1.0f, 180.0f);
    // A child of the shelf and not of the masked view, so the balloon can rise past the view's
    // edge without being cut.
    UiBuilder balloon =
        shelf.Child("TitleBalloon").Size(380, 96).CanvasGroup(0.0f).Image("UI/Bubble.png").NoRaycast().Active(false);
    titleBalloon = &balloon.Node();
    core::UIStyle::Text(balloon.Child("Label").Anchor(Anchor::Stretch).Inset(16, 18, 16, 8), "", 30.0f)
        .NoRaycast()
        .Keep(titleBalloonLabel);
    core::UIStyle::FitText(titleBalloonLabel, 30.0f);

    UiBuilder group = root.Child("Buttons").Anchor(Anchor::Stretch);
    buttons = &group.Node();
    const MenuButton start = BuildMenuButton(group, "GameStart", {0, -20}, {560, 150},
                                             core::UIStyle::ButtonColor(core::UIStyle::ColorIndexNormal),
                                             "Home/IconBrush.png");
    gameStartBase = start.base;
    gameStartSide = start.side;
    gameStartButton = start.face;
    // The icon on this 150-high button reaches from 18 to 138 from the left (0.12 and 0.8 of the
    // height), so the text starts at 140.
    core::UIStyle::Text(UiBuilder(*gameStartButton).Child("Label").Anchor(Anchor::Stretch).Inset(140, 10, 30, 10), "",
                        60.0f, Color::White())
        .NoRaycast()
        .Keep(gameStartLabel);
    core::UIStyle::FitText(gameStartLabel, 60.0f);
    const MenuButton album = BuildMenuButton(group, "CollectionCritters", {-145, -190}, {270, 140},
                                             core::UIStyle::ButtonColor(core::UIStyle::ColorIndexSub),
                                             "Home/IconAlbum.png");
    collectionCrittersBase = album.base;
    collectionCrittersButton = album.face;
    collectionCrittersNew = NewBadge(*album.face);
    const MenuButton costumes = BuildMenuButton(group, "CollectionCostumes", {145, -190}, {270, 140},
                                                Color::FromRgba255(255, 130, 160), "Home/IconCostume.png");
    collectionCostumesBase = costumes.base;
    collectionCostumesButton = costumes.face;
    collectionCostumesNew = NewBadge(*costumes.face);
    // The album and costume faces carry only their pictures: centre them.
    for (Node* face : {collectionCrittersButton, collectionCostumesButton})
        if (Node* picture = face->Find("Icon")) {
            // Anchors and pivot change together: with the pivot still on the left edge, position 0
            // would centre the picture's edge and not its middle.
            picture->Rect().anchorMin = picture->Rect().anchorMax = picture->Rect().pivot = {0.5f, 0.5f};
            picture->Rect().anchoredPosition = {0, 0};
        }

    UiBuilder foot = root.Child("Footer").Anchor(Anchor::StretchBottom).Pivot(0.5f, 0.0f).Height(FooterHeight);
    footer = &foot.Node();
    // A box without size acts as a point, 150 above the footer's bottom, from which the partner is
    // placed. Its scale applies to the partner's movements too: 100 units inside it cover 160 on
    // the footer.
    critterBox = &foot.Child("CritterBox").Anchor(Anchor::Bottom).Pos(0, 150).Size(0, 0).Scale(PartnerScale).Node();
    // With the pivot on the right edge, x = 0 shows the row and x = its own width puts it just
    // past the right edge, which is where HideFooter sends it.
    UiBuilder players = foot.Child("PlayerSelector")
                            .Anchor(Anchor::BottomRight)
                            .Pivot(1.0f, 0.5f)
                            .Pos(0, 250)
                            .Size(250, 110)
                            .HorizontalLayout(12.0f, 10.0f);
    players.Made<platform::ui::HorizontalLayoutGroup>().fitContent = true;
    playerSelector = &players.Node();
    UiBuilder settings = IconOnDisc(foot, "Settings", 112, "Home/IconSettings.png", Color::White());
    settings.Anchor(Anchor::BottomLeft).Pos(84, 84);
    settingsBox = &settings.Node();
    UiBuilder gaugeBar = foot.Child("SettingsBar")
                             .Anchor(Anchor::BottomLeft)
                             .Pos(170, 84)
                             .Size(40, 112)
                             .CanvasGroup(0.0f)
                             .Image("Home/Gauge.png", Color{0, 0, 0, 0.25f})
                             .NoRaycast();
    settingsBar = &gaugeBar.Node();
    // The pivot at the bottom makes the gauge fill upwards when ShowSettingsBar scales it from 0
    // to 1 in y.
    gaugeBar.Child("Gauge")
        .Anchor(Anchor::Stretch)
        .Pivot(0.5f, 0.0f)
        .Inset(5, 5, 5, 5)
        .Image("Home/Gauge.png", SettingsGaugeColor)
        .NoRaycast()
        .Keep(settingsGauge);
    // Its active flag is the one record that the settings button is being held. IsSettingsPressing
    // reads it, and the handlers for medals, players, the partner and the menu buttons do nothing
    // while it is set.
    settingsCover = &root.Child("SettingsCover").Anchor(Anchor::Stretch).Active(false).Node();

    // The relays of the pressable controls.
    Node* faces[] = {gameStartButton, collectionCrittersButton, collectionCostumesButton};
    // The loop index goes on as the button id, so this array must stay in the order that
    // ButtonFace gives for 0, 1 and 2.
    for (int i = 0; i < 3; ++i) {
        auto& relay = faces[i]->AddComponent<platform::ui::PressRelay>();
        relay.onDown = [this, i] { OnButtonDown(i); };
        relay.onExit = [this, i] { OnButtonExit(i); };
        relay.onClick = [this, i] { OnButtonClick(i); };
    }
    // Down starts the gauge and up stops it. Opening the settings follows from the gauge running
    // full, so there is no click handler here.
    auto& press = settingsBox->AddComponent<platform::ui::PressRelay>();
    press.onDown = [this] { ShowSettingsBar(); };
    press.onUp = [this] { HideSettingsBar(); };
}

// Gives null for an unknown id. The pointer handlers test for that; RaiseButton and the loops over
// 0 to 2 use the result directly and need a valid id.
Node* Home::ButtonFace(int button) const {
    switch (button) {
        case ButtonGameStart: return gameStartButton;
        case ButtonCollectionCritters: return collectionCrittersButton;
        case ButtonCollectionCostumes: return collectionCostumesButton;
        default: return nullptr;
    }
}

bool Home::IsSettingsPressing() const { return settingsCover->ActiveSelf(); }
bool Home::IsHomeActive() const { return GetNode().ActiveSelf(); }

// Asked anew each time and not kept, so the shelf follows a change of the current player.
bool Home::IsComplete() const { return core::Catalogue::IsCompleteCritterCollection155(host->CurrentPlayer()); }

// Connects the built tree to the host, and must come before the pages are shown. It is meant for a
// single call: each run builds another set of medals into the shelf pages and adds the listeners
// again.
void Home::Init(HomeHost& appHost) {
    host = &appHost;
    if (!critterHost_) critterHost_ = std::make_unique<game::ScreenCritterHost>();
    logoSpriteList.clear();
    // A logo that fails to load still takes its place in the list as null, so index 1 keeps
    // meaning Logo1 for ResetLocalize, which skips null entries.
    for (const char* key : {"Home/Logo0.png", "Home/Logo1.png"}) {
        platform::Result<platform::render::SpriteRef> sprite = platform::render::SpriteCache::Shared().Load(key);
        logoSpriteList.push_back(sprite ? *sprite : nullptr);
    }
    platform::Result<platform::render::SpriteRef> night =
        platform::render::SpriteCache::Shared().Load("Home/BackgroundNight.png");
    // A failed load is only logged. With nightSky_ left null, ResetSky hands over at night the
    // same null it uses by day.
    if (night) nightSky_ = *night;
    else platform::Log::Warning("Home: " + night.error());

    backButton->AddListener([this] { host->BackToTitle(); });
    backButton->SetColor(core::UIStyle::ColorIndexNormal);
    leftTitleButton->AddListener([this] {
        PlaySE("Se_Ui_CheckOn");
        PreviousTitlePage();
    });
    rightTitleButton->AddListener([this] {
        PlaySE("Se_Ui_CheckOn");
        NextTitlePage();
    });
    scrollSnap->AddValueChangedListener([this] { OnTitlePageCentred(); });
    // A drag takes over from a page turn begun by code. If the awaited page were kept,
    // OnTitlePageCentred would ignore the page the player drags to. The snap speed also goes back
    // to the glide, as ForceTitleScroll may have left it at 100.
    scrollSnap->onBeginDrag.AddListener([this] {
        pendingTitlePage_ = -1;
        scrollSnap->smooth = 10.0f;
    });

    // One list for each shelf page, with the same index as titleBoxes and titleIconsList.
    titleIconList.assign(titleBoxes.size(), {});
    for (const core::TitleData& row : host->GetCatalogue().GetTables().titleDataList) {
        // Collection ids count from 1, so id 1 goes on page 0. An id of 0 would wrap to a huge
        // page number here; the test below skips such a row with a warning, and the other medals
        // are still built.
        const size_t page = static_cast<size_t>(row.collectionId - 1);
        if (row.collectionId < 1 || page >= titleIconsList.size()) {
            platform::Log::Warning("Home: medal " + std::to_string(row.id) + " has no shelf page");
            continue;
        }
        core::TitleIcon& medal = core::TitleIcon::Build(*titleIconsList[page], MedalSize);
        medal.Init(row, [this](core::TitleIcon& clicked) { TitleClicked(clicked); });
        // Hidden until ResetTitleIcons finds the medal in a player's list.
        medal.SetActive(false);
        titleIconList[page].push_back(&medal);
    }

    if (auto* button = enter->GetComponent<core::UIButton>())
        button->AddListener([this] {
            PlaySE("Se_Ui_Click01");
            host->Enter();
        });
    migrationButton->AddListener([this] { host->EnterMigration(); });

    // Kept because OnSettingsGaugeFilled overwrites the gauge's colour; ShowSettingsBar puts this
    // one back for the next press.
    settingsGaugeColor = settingsGauge->color;
    // The app measures its canvas after the screens are built: the title page follows it here.
    if (Util::canvasSizeDelta.y > 0) header->Rect().sizeDelta.y = Util::canvasSizeDelta.y;
    enter->Rect().anchoredPosition.y = Util::canvasSizeDelta.y * 135.0f / 640.0f;

    // Both pages are sent out of view while the background becomes active at once. The first Show
    // therefore finds an active screen and goes straight to its page, without a fade.
    HideUI({}, true, false);
    ShowBackground({}, true);
}

void Home::ResetLocalize() {
    Util::SetText(*gameStartLabel, Util::GetLocalizeText("MainMenu", "Main_Menu"));
    Util::SetText(*enterLabel, Util::GetLocalizeText("Title", "Start"));
    migrationButton->SetLabel(Util::GetLocalizeText("Title", "Migration"));
    Util::SetText(*rightsNoticeLabel, Util::GetLocalizeText("Title", "RightsNotice"));
    Util::SetText(*headingLabel, Util::GetLocalizeText("MainMenu", "MainMenu_Bar"));
    Util::SetText(*versionLabel, Util::GetReplaceText(Util::GetLocalizeText("Title", "TitleVersion"), "Version",
                                                      core::BuildVersionManager::GetVersion()));
    // Logo1 is for Japanese and Logo0 for the other languages. If the chosen sprite did not load,
    // the logo stays as it is.
    const size_t logoIndex = Util::defaultLanguageData.language == "Japanese" ? 1 : 0;
    if (logoIndex < logoSpriteList.size() && logoSpriteList[logoIndex])
        logo->SetOverrideSprite(logoSpriteList[logoIndex]);
}

// ---- Showing and hiding the whole screen ----

void Home::Show(std::function<void()> action, bool titleMode) {
    // The action is handed down the chain and runs when the page has come in. It is moved out of
    // this lambda, which is therefore mutable and good for one call.
    auto next = [this, action = std::move(action), titleMode]() mutable {
        if (titleMode) ShowEnter(std::move(action));
        else ShowUI(std::move(action));
    };
    // An active screen starts its page at once; an inactive one fades in first, and the page
    // follows at the end of the fade.
    if (IsHomeActive()) next();
    else ShowBackground(std::move(next));
}

void Home::Hide(std::function<void()> action, bool soon) {
    fade_.Kill();
    // Switches the screen off first and then resets its parts through HideUI with soon set, so the
    // parts are not seen jumping. The next Show starts from hidden parts, and the action runs
    // after the reset.
    auto done = [this, action = std::move(action)]() mutable {
        GetNode().SetActive(false);
        HideUI(std::move(action), true);
    };
    if (soon) {
        group_->alpha = 0.0f;
        done();
        return;
    }
    fade_ = NodeTweens::DOFade(GetNode(), 0.0f, 0.4f, platform::tween::AlphaKind::CanvasGroup)
                .SetEase(Ease::InQuad)
                .OnComplete(std::move(done));
}

void Home::ShowBackground(std::function<void()> action, bool soon) {
    GetNode().SetActive(true);
    fade_.Kill();
    if (soon) {
        group_->alpha = 1.0f;
        if (action) action();
        return;
    }
    // The fade has only a target and no start value, so it goes on from the alpha that a Hide cut
    // short has left.
    fade_ = NodeTweens::DOFade(GetNode(), 1.0f, 0.4f, platform::tween::AlphaKind::CanvasGroup)
                .SetEase(Ease::OutQuad)
                .OnComplete(std::move(action));
}

// ---- Title page ----

void Home::ShowEnter(std::function<void()> action) {
    host->FetchIsMigrationCompleted();
    core::AnalyticsEventManager::SetScreenName("Title");
    const core::PlayerData* player = host->CurrentPlayer();
    // No current player gives the default number here; a player whose critter yields no positive
    // number gets the same default in the next statement.
    const int roster = player ? host->GetCatalogue().GetRosterNumber(player->critterId) : DefaultLogoRosterNumber;
    if (iconSprite_.Set(Util::GetCritterLogoSprite(roster > 0 ? roster : DefaultLogoRosterNumber)))
        icon->SetOverrideSprite(iconSprite_.Get());
    PrepareUI();
    ShowHeader(std::move(action));
}

// Works in two stages: the header slides in for 0.3 s, then the transfer and enter buttons come in
// together. Killing the header's tweens first keeps a slide from HideEnter from pulling against
// this one.
void Home::ShowHeader(std::function<void()> action) {
    Tweens::Kill(*header);
    header->SetActive(true);
    NodeTweens::DOAnchorPosY(*header, 0.0f, 0.3f).OnComplete([this, action = std::move(action)]() mutable {
        // The count matches the two reports below, one from the transfer button's slide and one
        // from the enter button's animation; the action runs after both.
        auto done = platform::WhenAll(2, std::move(action));
        Node& migration = migrationButton->GetNode();
        migration.SetActive(true);
        migration.Rect().localScale = {1, 1, 1};
        migrationButton->SetInteractable(true);
        NodeTweens::DOAnchorPosX(migration, 0.0f, 0.3f).OnComplete(done);
        if (auto* button = enter->GetComponent<core::UIButton>()) button->SetInteractable(true);
        Util::PlayTweenAnimations(*enter, "Show", done);
    });
}

// Header, transfer button and enter button each report once to the shared counter of 3, so a new
// branch must also call done exactly once or the action never runs. With soon set the two buttons
// jump, while the header slides for 0.2 s either way.
void Home::HideEnter(std::function<void()> action, bool soon) {
    auto done = platform::WhenAll(3, std::move(action));
    Tweens::Kill(*header);
    NodeTweens::DOAnchorPosY(*header, header->Rect().sizeDelta.y, 0.2f).OnComplete([this, done] {
        header->SetActive(false);
        done();
    });
    Node& migration = migrationButton->GetNode();
    Tweens::Kill(migration);
    const float hiddenX = -migration.Rect().sizeDelta.x;
    if (soon) {
        migration.Rect().anchoredPosition.x = hiddenX;
        done();
    } else {
        NodeTweens::DOAnchorPosX(migration, hiddenX, 0.2f).OnComplete(done);
    }
    Util::PlayTweenAnimations(*enter, "Hide", done, soon);
}

// ---- Menu page ----

void Home::ShowUI(std::function<void()> action) {
    const bool complete = IsComplete();
    // The first medal on page 0 stands for owning a medal at all. Its active flag comes from
    // ResetTitleIcons, which must therefore have run for the current player before this.
    const bool firstOwned = !titleIconList.empty() && !titleIconList[0].empty() && titleIconList[0][0]->IsActive();
    if (firstOwned || complete) {
        Tweens::Kill(*titleBox);
        // Ends a medal name left open on an earlier visit, so it does not come back in with the
        // shelf.
        titleBalloonSequence.Kill();
        titleBalloonRise_.Kill();
        titleBalloon->SetActive(false);
        titleBox->SetActive(true);
        titleBoxes[0]->SetActive(true);
        NodeTweens::DOAnchorPosY(*titleBox, ShelfY, 0.3f);
    }
    SetTitleScrollable(complete);
    // Both conditions can hold at once. The two deferred turns then run one after the other: the
    // first goes from page 0 to 1, and the second finds page 1 with a complete collection and does
    // nothing.
    if (complete) {
        const core::PlayerData* player = host->CurrentPlayer();
        if (isResetTitleIcons) ForceTitleScroll();
        if (player && !player->isDoneCritterNewGenerationSnagMessage) ForceTitleScroll();
    }

    // A click that opened another screen left its face down and the status at CLICK, which
    // OnButtonExit does not undo. The buttons are put back to rest here before they grow in.
    pointerStatus = PointerState::UP;
    for (int i = 0; i < 3; ++i) ButtonFace(i)->Rect().anchoredPosition = {0, ButtonRaisedY};
    gameStartSide->Rect().localScale = {1, 1, 1};
    UpdateButtonsNew();

    Tweens::Kill(*heading);
    heading->SetActive(true);
    NodeTweens::DOAnchorPosX(*heading, 0.0f, 0.3f);
    ShowButtons();
    ShowFooter(std::move(action));
    // Let go only now: ShowFooter has already asked for the partner's and the players' pictures,
    // as it does so before its first tween.
    preparedPictures_.reset();
}

// Gathers the cache keys of the pictures the footer will need and starts reading them ahead of
// time. ShowEnter calls it while the title is up, and the player change calls it during its pause;
// ShowUI drops the hold.
void Home::PrepareUI() {
    const core::Catalogue& catalogue = host->GetCatalogue();
    std::vector<std::string> keys;
    const core::PlayerData* current = host->CurrentPlayer();
    // Without a current player, or with a critter that has no row, only the other players' icons
    // are prepared.
    if (const core::CritterData* partner = current ? catalogue.GetCritterData(current->critterId) : nullptr) {
        keys.push_back(Util::CritterKey(partner->rosterNumber));
        keys.push_back(Util::CritterSleepKey(partner->rosterNumber));
    }
    for (const core::PlayerData& other : OtherPlayers())
        keys.push_back(Util::PlayerIconKey(catalogue.GetRosterNumber(other.critterId)));
    preparedPictures_ = platform::render::SpriteCache::Shared().Prefetch(std::move(keys));
}

void Home::ShowButtons() {
    backButton->Show();
    UpdateTitleArrowButtons();
    buttons->SetActive(true);
    // The bases grow from the zero scale that HideButtons leaves. A shrink still under way is
    // killed first, as its end would switch the whole group off.
    for (Node* base : {gameStartBase, collectionCrittersBase, collectionCostumesBase}) {
        Tweens::Kill(*base);
        NodeTweens::DOScale(*base, 1.0f, 0.3f).SetEase(Ease::OutBack);
    }
}

void Home::UpdateButtonsNew() {
    collectionCrittersNew->SetActive(host->GetNewCritterNum() > 0);
    collectionCostumesNew->SetActive(host->GetNewCostumeNum() > 0);
}

// Hides both pages, whichever is showing, so callers need not know which one is up. The action
// hangs on the footer alone: the other parts leave in 0.2 s or less beside it, and only the footer
// may take longer, when the partner walks off first.
void Home::HideUI(std::function<void()> action, bool soon, bool gameStart) {
    Tweens::Kill(*heading);
    Tweens::Kill(*titleBox);
    const float headingX = heading->Rect().sizeDelta.x;
    // Half the canvas plus half the shelf, measured from the centre, puts the shelf just above the
    // top edge: (1280 + 210) / 2 = 745 on a canvas 1280 high.
    const float shelfY = (Util::canvasSizeDelta.y + titleBox->Rect().sizeDelta.y) * 0.5f;
    if (soon) {
        heading->Rect().anchoredPosition.x = headingX;
        titleBox->Rect().anchoredPosition.y = shelfY;
    } else {
        NodeTweens::DOAnchorPosX(*heading, headingX, 0.2f);
        NodeTweens::DOAnchorPosY(*titleBox, shelfY, 0.2f);
    }
    HideEnter({}, soon);
    HideButtons({}, soon);
    HideSettingsBar(soon);
    // The heading and the shelf stay active until the footer has finished, so their own slides can
    // be seen to the end.
    HideFooter(
        [this, action = std::move(action)] {
            heading->SetActive(false);
            titleBox->SetActive(false);
            if (action) action();
        },
        soon, gameStart);
}

void Home::HideButtons(std::function<void()> action, bool soon) {
    Node* bases[] = {gameStartBase, collectionCrittersBase, collectionCostumesBase};
    for (Node* base : bases) Tweens::Kill(*base);
    rightTitleButton->Reset();
    leftTitleButton->Reset();
    if (soon) {
        backButton->Reset();
        for (Node* base : bases) base->Rect().localScale = {0, 0, 1};
        buttons->SetActive(false);
        if (action) action();
        return;
    }
    backButton->Hide();
    for (Node* base : bases) {
        platform::tween::TweenHandle shrink = NodeTweens::DOScale(*base, 0.0f, 0.2f).SetEase(Ease::OutQuad);
        // The three shrinks take the same time, so one of them carries the completion. This also
        // moves the action just once, though the line stands in a loop.
        if (base == gameStartBase)
            shrink.OnComplete([this, action = std::move(action)] {
                buttons->SetActive(false);
                if (action) action();
            });
    }
}

// ---- Footer: the partner, the other players, the settings button ----

void Home::ShowFooter(std::function<void()> action) {
    // The partner is built the first time the footer is shown and is then reused; ResetMyCritter
    // gives it the right critter on each visit.
    if (!myCritter) {
        myCritter = &game::Critter::Build(*critterBox, *critterHost_, Util::canvasSizeDelta);
        myCritterClickCostumeData = host->GetCatalogue().GetCostumeData(game::GameBalance::MyCritterClickCostumeId);
    }
    ResetMyCritter();
    // Must come before the slide below, whose completion reads otherPlayerCount_ to decide whether
    // the row of players comes in.
    ResetPlayerSelector();

    Tweens::Kill(*footer);
    Tweens::Kill(*playerSelector);
    Tweens::Kill(*settingsBox);
    footer->SetActive(true);
    // The footer rises first; then the player row slides in beside the settings button popping up.
    // Both take 0.3 s, and the action waits for the settings button, which is there even when no
    // other player is.
    NodeTweens::DOAnchorPosY(*footer, 0.0f, 0.3f).OnComplete([this, action = std::move(action)] {
        if (otherPlayerCount_ > 0) {
            playerSelector->SetActive(true);
            NodeTweens::DOAnchorPosX(*playerSelector, 0.0f, 0.3f);
        }
        NodeTweens::DOScale(*settingsBox, 1.0f, 0.3f).SetEase(Ease::OutBack).OnComplete(action);
    });
}

void Home::ResetMyCritter() {
    const core::PlayerData* player = host->CurrentPlayer();
    const core::CritterData* row = player ? host->GetCatalogue().GetCritterData(player->critterId) : nullptr;
    if (row == nullptr) {
        myCritter->Disappear();
        return;
    }
    const core::CritterData* shown = myCritter->GetCritterData();
    // Pictures are loaded again only when the critter differs from the one shown. Coming back to
    // the menu with the same partner only places it anew.
    if (shown == nullptr || shown->id != row->id) {
        critterSprites.clear();
        critterSleepSprite.reset();
        Util::SheetResult sheet = Util::GetCritterSprites(row->rosterNumber);
        // If the sheet cannot be read, the list stays empty from the clear above and the partner
        // is reset with no sprites; the failure is logged and the menu still opens.
        if (sheet) critterSprites = std::move(sheet).value();
        else platform::Log::Warning("Home: " + sheet.error());
        myCritter->Reset(*row, critterSprites, game::Critter::AttributeNormal, std::nullopt, 0);
        Util::SpriteResult sleeping = Util::GetCritterSleepSprite(row->rosterNumber);
        if (sleeping) critterSleepSprite = *sleeping;
        else platform::Log::Warning("Home: " + sleeping.error());
    }
    PlaceMyCritter();
}

void Home::ResetSky(bool night) {
    // A null override brings back the day picture that Build gave the background.
    background_->SetOverrideSprite(night ? nightSky_ : nullptr);
    // The small print stays readable on the night hill: light there, ink by day.
    const platform::Color print = night ? platform::Color::White() : core::UIStyle::Ink();
    for (platform::ui::Label* label : {versionLabel, rightsNoticeLabel})
        if (label != nullptr) label->color = print;
}

void Home::PlaceMyCritter() {
    myCritter->SetDefaultAnchoredPosition({0, 0});
    myCritter->GetNode().SetActive(true);
    // The hour is taken when the partner is placed, so sky and partner change between day and
    // night the next time the footer is shown, not while the menu stands open.
    const bool night = IsSleepTime(Util::UTCToLocal(platform::Clock::Current().UtcNow()).Hour());
    ResetSky(night);
    if (night) {
        myCritter->SetAnchoredPosition({0, 0});
        myCritter->Appear({}, 0.0f);
        // The partner sleeps on while the settings button is held. Otherwise it wakes, and its
        // random walk and usual click action begin only when the waking is over.
        myCritter->Sleep(critterSleepSprite, [this] {
            if (IsSettingsPressing()) return;
            myCritter->WakeUp([this] { SetDefaultCritterAction(); });
        });
        return;
    }
    // By day the partner starts low, at FooterHiddenY, and comes up to its place; its click action
    // is set at the end of that move.
    myCritter->SetAnchoredPosition({0, FooterHiddenY});
    myCritter->Appear({}, 0.0f);
    myCritter->Move(
        0, 0, [this] { SetDefaultCritterAction(); }, 15.0f);
}

void Home::SetDefaultCritterAction() {
    // Starts the count again whenever the partner settles in, so the clicks towards the costume
    // must all fall within one visit.
    myCritterClickCount = 0;
    myCritter->SetClickAction([this] { OnMyCritterClicked(); });
    myCritter->MoveRandom();
}

// Input is off from the click until the partner's reaction ends, so clicks cannot overlap. When
// the costume is awarded, the callback returns without turning input on again, and control passes
// to the host.
void Home::OnMyCritterClicked() {
    if (IsSettingsPressing()) return;
    host->SetEnabled(false);
    myCritter->Grad([this] {
        myCritter->MoveRandom();
        const core::PlayerData* player = host->CurrentPlayer();
        const core::CostumeData* costume = myCritterClickCostumeData;
        // A missing player or costume row counts as owned, so no award is tried. A costume list
        // too short to hold the id counts as not owned.
        const bool owned = player == nullptr || costume == nullptr ||
                           (static_cast<size_t>(costume->id) < player->costumeList.size() &&
                            player->costumeList[static_cast<size_t>(costume->id)]);
        // Only clicks by a player without the costume are counted, and the award comes on one
        // exact click: with special at 10, the tenth click awards it and the eleventh does not.
        if (!owned && ++myCritterClickCount == costume->special) {
            host->AwardCostume(*costume);
            return;
        }
        host->SetEnabled(true);
    });
}

void Home::ResetPlayerSelector() {
    // The two items are built once and reused. Three slots less the current player leave two
    // others at most.
    if (homePlayerSelectorItemList.empty())
        for (int i = 0; i < 2; ++i) {
            HomePlayerSelectorItem& item = HomePlayerSelectorItem::Build(*playerSelector, 100);
            item.Init([this](HomePlayerSelectorItem& clicked) { PlayerClicked(clicked); });
            homePlayerSelectorItemList.push_back(&item);
        }
    for (HomePlayerSelectorItem* item : homePlayerSelectorItemList) item->GetNode().SetActive(false);
    otherPlayerCount_ = 0;
    for (const core::PlayerData& other : OtherPlayers()) {
        // Without a current player there can be three others, one more than there are items; the
        // third gets no icon.
        if (otherPlayerCount_ >= int(homePlayerSelectorItemList.size())) break;
        HomePlayerSelectorItem& item = *homePlayerSelectorItemList[size_t(otherPlayerCount_++)];
        item.Reset(other, host->GetCatalogue().GetRosterNumber(other.critterId));
        item.GetNode().SetActive(true);
    }
}

// Returns copies in slot order, so the result stays usable after the host's players change.
std::vector<core::PlayerData> Home::OtherPlayers() const {
    const core::PlayerData* current = host->CurrentPlayer();
    std::vector<core::PlayerData> others;
    for (int slot = 0; slot < 3; ++slot) {
        if (current && current->index == slot) continue;
        core::PlayerData other = host->GetPlayerData(slot);
        // A negative index marks a slot that holds no player.
        if (other.index >= 0) others.push_back(std::move(other));
    }
    return others;
}

void Home::HideFooter(std::function<void()> action, bool soon, bool gameStart) {
    Tweens::Kill(*playerSelector);
    Tweens::Kill(*footer);
    Tweens::Kill(*settingsBox);
    const float rowX = playerSelector->Rect().sizeDelta.x;
    if (soon) {
        settingsBox->Rect().localScale = {0, 0, 1};
        playerSelector->Rect().anchoredPosition.x = rowX;
        footer->Rect().anchoredPosition.y = FooterHiddenY;
        EndHideFooter(std::move(action));
        return;
    }
    NodeTweens::DOScale(*settingsBox, 0.0f, 0.2f).SetEase(Ease::InBack);
    NodeTweens::DOAnchorPosX(*playerSelector, rowX, 0.2f);
    // Kept as a step of its own because it runs either at once or after the partner's walk.
    // Lowering the footer during the walk would take the partner down with it.
    auto lower = [this, action = std::move(action)]() mutable {
        NodeTweens::DOAnchorPosY(*footer, FooterHiddenY, 0.2f).OnComplete([this, action = std::move(action)]() mutable {
            EndHideFooter(std::move(action));
        });
    };
    if (gameStart && myCritter && myCritter->IsAlive() && !myCritter->IsSleeping()) {
        // The partner walks off to the right, towards the session.
        const float x = Util::canvasSizeDelta.x * 0.5f + myCritter->GetSpriteSizeRatio() * 120.0f;
        // Half the canvas plus room for the sprite: on a canvas 720 wide with a size ratio of 1, x
        // is 480. The footer goes down only when the move reports its end.
        myCritter->Move(x, -50.0f, std::move(lower), 30.0f);
        return;
    }
    lower();
}

// The common end of the instant and the animated hide. The nodes go off before the action runs, so
// the action can show the footer again without being undone.
void Home::EndHideFooter(std::function<void()> action) {
    playerSelector->SetActive(false);
    footer->SetActive(false);
    // Init hides the footer before the partner has been built, hence the test. Clearing the click
    // action lasts until SetDefaultCritterAction sets it again.
    if (myCritter) {
        myCritter->Disappear();
        myCritter->SetClickAction({});
    }
    if (action) action();
}

// ---- Medal shelf ----

void Home::ResetTitleIcons(const core::PlayerData& playerData) {
    for (std::vector<core::TitleIcon*>& page : titleIconList)
        for (core::TitleIcon* medal : page) {
            // The medal's id is the index into the player's list; a list too short to reach it
            // means the medal is not owned.
            const size_t id = static_cast<size_t>(medal->titleData().id);
            medal->SetActive(id < playerData.titleList.size() && playerData.titleList[id]);
        }
    // The turn is deferred, so the flag set after this call is already up when it runs. If no turn
    // is made then, the flag stays up and ShowUI tries again.
    ForceTitleScroll();
    isResetTitleIcons = true;
}

// Page 1 is open only with a complete collection. Otherwise dragging is locked, and a shelf left
// on page 1, for example by a change of player, goes back to page 0 without a glide.
void Home::SetTitleScrollable(bool complete) {
    titleBoxes[1]->SetActive(complete);
    scrollSnap->horizontal = complete;
    if (!complete && titlePageIndex != 0) {
        // Index, position and the member below must change together, or the arrows and the next
        // turn would start from a page that is not in view.
        scrollSnap->hIndex = 0;
        scrollSnap->SetHorizontalNormalizedPosition(0.0f);
        scrollSnap->forcePositionUpdate = true;
        titlePageIndex = 0;
    }
}

// Takes the shelf to the page that suits the collection: on to page 1 when complete, back to page
// 0 when not. On the right page already, it does nothing.
void Home::ForceTitleScroll() {
    const bool complete = IsComplete();
    // Waits about a frame, and no less than 1/60 s: a frame of 1/30 s waits 1/30 s, one of 1/120 s
    // waits 1/60 s. Completeness is fixed at the call, but the page is read when the wait is over.
    Tweens::DelayedCall(
        *this, std::max(platform::scene::Time::unscaledDeltaTime, 1.0f / 60.0f),
        [this, complete] {
            if (complete && titlePageIndex == 0) {
                // At this speed the page jumps. OnTitlePageCentred sets the speed back to 10 once
                // the page is reached.
                scrollSnap->smooth = 100.0f;
                NextTitlePage();
                isResetTitleIcons = false;
            } else if (titlePageIndex == 1 && !complete) {
                scrollSnap->smooth = 100.0f;
                PreviousTitlePage();
                isResetTitleIcons = false;
            }
        },
        true);
}

// Held within the shelf: on the last page this asks for the same page again, as PreviousTitlePage
// does on page 0.
void Home::NextTitlePage() { TurnTitlePage(std::min(titlePageIndex + 1, ShelfPages - 1)); }

void Home::PreviousTitlePage() { TurnTitlePage(std::max(titlePageIndex - 1, 0)); }

// A page turn by code: the view glides (or, at snap speed 100, jumps) to the page, which is the
// page in view from now on.
void Home::TurnTitlePage(int page) {
    pendingTitlePage_ = page;
    scrollSnap->hIndex = page;
    scrollSnap->forcePositionUpdate = true;
    titlePageIndex = page;
    UpdateTitleArrowButtons();
}

// Runs for drags and for turns by code. In a turn from page 0 to 1 the awaited page is 1: a report
// of 0 is dropped, and the report of 1 ends the wait. During a drag nothing is awaited, so each
// report counts.
void Home::OnTitlePageCentred() {
    // A page turn asked for by code passes the other page's index on its way; only its end counts.
    if (pendingTitlePage_ >= 0 && scrollSnap->hIndex != pendingTitlePage_) return;
    pendingTitlePage_ = -1;
    titlePageIndex = scrollSnap->hIndex;
    UpdateTitleArrowButtons();
    scrollSnap->smooth = 10.0f;
}

// Page 0 offers only the way right and page 1 only the way left. Without a complete collection
// there is no second page to go to, so neither arrow shows.
void Home::UpdateTitleArrowButtons() {
    const bool complete = IsComplete();
    if (complete && titlePageIndex == 0) {
        rightTitleButton->Show();
        leftTitleButton->Reset();
    } else if (complete && titlePageIndex == 1) {
        rightTitleButton->Reset();
        leftTitleButton->Show();
    } else {
        rightTitleButton->Reset();
        leftTitleButton->Reset();
    }
}

void Home::TitleClicked(core::TitleIcon& medal) {
    if (IsSettingsPressing()) return;
    // A balloon may still be up from the medal clicked before. Its sequence ends by switching the
    // balloon off, which would cut the new name short if it were left running.
    titleBalloonSequence.Kill();
    titleBalloonRise_.Kill();
    Tweens::Kill(*titleBalloon);
    titleBalloon->Rect().localScale = {0, 0, 1};
    Util::SetText(*titleBalloonLabel, Util::GetReplaceText(Util::GetLocalizeText("MainMenu", "MainMenu_MedalName"),
                                                           "AcquiredTitle", Util::GetTitleName(medal.titleData().id)));
    // Placed in world coordinates because the medal and the balloon have different parents: the
    // page's icon row and the shelf.
    titleBalloon->Rect().SetWorldPosition(medal.GetNode().Rect().WorldPosition());
    titleBalloon->GetComponent<platform::ui::CanvasGroup>()->alpha = 1.0f;
    titleBalloon->SetActive(true);
    PlaySE("Se_Ui_CheckOn");
    // Grows for 0.3 s, holds for 0.5 s and fades for 0.5 s, so the balloon goes off after 1.3 s.
    // The alpha was set back to 1 above because the last fade left it at 0.
    platform::tween::Sequence sequence = Tweens::CreateSequence();
    sequence.Append(NodeTweens::DOScale(*titleBalloon, 1.0f, 0.3f).SetEase(Ease::OutBack))
        .AppendInterval(0.5f)
        .Append(NodeTweens::DOFade(*titleBalloon, 0.0f, 0.5f, platform::tween::AlphaKind::CanvasGroup))
        .AppendCallback([this] { titleBalloon->SetActive(false); });
    sequence.SetTarget(*titleBalloon);
    titleBalloonSequence = sequence;
    // Runs beside the sequence and not in it: the rise takes the first 1.0 s, across the growing,
    // the hold and part of the fade. Its handle is kept so the next click can stop it.
    titleBalloonRise_ = NodeTweens::DOAnchorPosY(*titleBalloon, 210.0f, 1.0f).SetEase(Ease::OutQuad);
}

// ---- Menu buttons ----

void Home::OnButtonDown(int button) {
    Node* face = ButtonFace(button);
    if (face == nullptr || IsSettingsPressing()) return;
    PlaySE("Se_Ui_Button");
    // A press moves the status from UP to DOWN, leaving the button returns it to UP, and a click
    // sets CLICK. OnButtonClick accepts a click only if the press has not been dropped in between.
    pointerStatus = PointerState::DOWN;
    Tweens::Kill(*face);
    NodeTweens::DOAnchorPosY(*face, 0.0f, 0.1f);
    // Of the three sides only this one is kept in a member, so only the start button's side
    // flattens as its face comes down.
    if (button == ButtonGameStart) {
        Tweens::Kill(*gameStartSide);
        NodeTweens::DOScaleY(*gameStartSide, 0.0f, 0.1f);
    }
}

void Home::OnButtonExit(int button) {
    // After a click the face stays down while the chosen screen opens, so leaving the button no
    // longer raises it.
    if (ButtonFace(button) == nullptr || pointerStatus == PointerState::CLICK) return;
    pointerStatus = PointerState::UP;
    RaiseButton(button, 0.2f);
}

// Needs a valid button id, as the face is used without a test. It sets no status; callers put
// pointerStatus back to UP themselves.
void Home::RaiseButton(int button, float duration) {
    Node* face = ButtonFace(button);
    Tweens::Kill(*face);
    NodeTweens::DOAnchorPosY(*face, ButtonRaisedY, duration);
    if (button == ButtonGameStart) {
        Tweens::Kill(*gameStartSide);
        NodeTweens::DOScaleY(*gameStartSide, 1.0f, duration);
    }
}

void Home::OnButtonClick(int button) {
    if (ButtonFace(button) == nullptr || pointerStatus == PointerState::UP) return;
    pointerStatus = PointerState::CLICK;
    // Input goes off before the wait because a status of CLICK would let a second click through
    // the test above. The 0.1 s is also the time the face takes to sink.
    host->SetEnabled(false);
    Tweens::DelayedCall(
        *this, 0.1f,
        [this, button] {
            // ButtonFace has already ruled out unknown ids, so what is left for the last branch is
            // the costume button.
            if (button == ButtonGameStart) ClickGameStart();
            else if (button == ButtonCollectionCritters) ClickCollectionCritters();
            else host->ShowCollectionCostumes();
        },
        true);
}

void Home::ClickGameStart() {
    // The rest of the break between sessions; at 0 or below the session may start.
    const double remaining = host->GetIntervalTimeSpan();
    if (remaining <= 0) {
        PlaySE("Se_Ui_Button_Gamestart");
        host->GameStart();
        return;
    }
    // No session starts, so the button is put back to rest here; with the status at CLICK, leaving
    // the button would not raise it.
    pointerStatus = PointerState::UP;
    RaiseButton(ButtonGameStart, 0.2f);
    ShowMessage(Util::GetReplaceText(Util::GetLocalizeText("Play", "Break"), "TimeSpan",
                                     HomeRules::BreakText(remaining)),
                {}, core::MessageDialog::ThumbModeBrushing, core::MessageDialog::ButtonModeOk);
}

void Home::ClickCollectionCritters() {
    if (core::Catalogue::GetCritterCollectionNumById(host->CurrentPlayer(), 0, 0) > 0) {
        host->ShowCollectionCritters();
        return;
    }
    // Nothing collected yet. The button's status, its face and the input come back only when the
    // player confirms the message.
    ShowMessage(
        Util::GetLocalizeText("Roster", "Roster_None"),
        [this] {
            pointerStatus = PointerState::UP;
            RaiseButton(ButtonCollectionCritters, 0.2f);
            host->SetEnabled(true);
        },
        core::MessageDialog::ThumbModeSnag, core::MessageDialog::ButtonModeOk);
}

void Home::ShowMessage(std::string text, std::function<void()> okAction, std::string_view thumb, int buttonMode,
                       std::function<void()> cancelAction) {
    core::MessageDialog::Message message;
    message.str = std::move(text);
    message.okAction = std::move(okAction);
    message.cancelAction = std::move(cancelAction);
    message.buttonMode = buttonMode;
    // Copied into the message, so the text behind the view need not outlive this call.
    message.thumbMode = std::string(thumb);
    host->ShowMessageDialog(std::move(message));
}

// ---- Settings long press ----

void Home::ShowSettingsBar() {
    // Each press starts from a known state: a fade or fill left from the last one is stopped, and
    // the button's scale, the colour and the empty gauge are set again.
    isSettingsGaugeFilled = false;
    settingsCover->SetActive(true);
    settingsBarFade_.Kill();
    settingsGaugeFill_.Kill();
    settingsPop_.Kill();
    Tweens::Kill(*settingsBox);
    settingsBox->Rect().localScale = {1, 1, 1};
    settingsGauge->color = settingsGaugeColor;
    settingsGauge->GetNode().Rect().localScale = {1, 0, 1};
    settingsBar->SetActive(true);
    // The gauge begins to fill only after the 0.1 s fade, so the button must be held for
    // OpenSettingInterval plus 0.1 s before OnSettingsGaugeFilled runs.
    settingsBarFade_ =
        NodeTweens::DOFade(*settingsBar, 1.0f, 0.1f, platform::tween::AlphaKind::CanvasGroup).OnComplete([this] {
            settingsGaugeFill_ =
                NodeTweens::DOScaleY(settingsGauge->GetNode(), 1.0f, game::GameBalance::OpenSettingInterval)
                    .OnComplete([this] { OnSettingsGaugeFilled(); });
        });
}

void Home::OnSettingsGaugeFilled() {
    PlaySE("Se_Ui_Click01");
    // From here the press can no longer be taken back: HideSettingsBar returns early while this is
    // set, so letting go during the 0.2 s pop leaves the bar up.
    isSettingsGaugeFilled = true;
    host->SetEnabled(false);
    settingsGauge->color = SettingsGaugeFullColor;
    settingsBox->Rect().localScale = {0.8f, 0.8f, 1};
    settingsPop_ = NodeTweens::DOScale(*settingsBox, 1.0f, 0.2f).SetEase(Ease::OutQuad).OnComplete([this] {
        // Cleared before HideSettingsBar is called below, which would otherwise return without
        // hiding anything.
        isSettingsGaugeFilled = false;
        host->SetEnabled(true);
        HideSettingsBar();
        host->ShowSettings();
    });
}

void Home::HideSettingsBar(bool soon) {
    if (isSettingsGaugeFilled) return;
    // Taken off at once and not after the fade, so the other controls answer again as soon as the
    // button is let go.
    settingsCover->SetActive(false);
    settingsBarFade_.Kill();
    // Stopping the fill is what cancels a short press, as its completion is what opens the
    // settings.
    settingsGaugeFill_.Kill();
    auto* group = settingsBar->GetComponent<platform::ui::CanvasGroup>();
    if (soon) {
        group->alpha = 0.0f;
        settingsBar->SetActive(false);
        return;
    }
    settingsBarFade_ =
        NodeTweens::DOFade(*settingsBar, 0.0f, 0.1f, platform::tween::AlphaKind::CanvasGroup).OnComplete([this] {
            settingsBar->SetActive(false);
        });
}

// ---- Other players ----

void Home::PlayerClicked(HomePlayerSelectorItem& item) {
    if (IsSettingsPressing()) return;
    // A copy goes into the callbacks. They run after the dialog and the hide, by when the item may
    // have been filled with another player.
    const core::PlayerData player = item.playerData();
    ShowMessage(
        Util::GetLocalizeText("SaveData", "SaveDataChange"),
        [this, player] {
            // Once confirmed, input stays off and the music fades while the menu leaves; the
            // change itself waits for the end of HideUI.
            host->SetEnabled(false);
            core::SoundManager::StopMusic(core::SoundManager::MusicFadeOut);
            HideUI(
                [this, player] {
                    // The old partner and icons are out of view by now. This must come before
                    // PrepareUI, which picks its pictures by the current player.
                    host->SetCurrentPlayer(player);
                    // The new player's partner and icons are read in the pause before home
                    // comes back for them.
                    PrepareUI();
                    Tweens::DelayedCall(
                        *this, 0.5f, [this] { host->BackToHome(); }, true);
                },
                false, false);
        },
        core::MessageDialog::ThumbModeNone, core::MessageDialog::ButtonModeOkCancel);
}

void Home::OnApplicationPause(bool paused) {
    // Acts only on the return to the app, where a press that was under way is dropped.
    if (paused) return;
    // Does nothing while the menu buttons are out of view. A button already clicked stays down,
    // since OnButtonExit ignores the CLICK status.
    if (buttons->ActiveInHierarchy())
        for (int i = 0; i < 3; ++i) OnButtonExit(i);
    if (IsSettingsPressing()) HideSettingsBar();
}

}  // namespace shell
