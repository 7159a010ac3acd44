/*
 * Builds a page that shows the platform's widgets working together, using UiBuilder for the nodes
 * and plain component calls for the rest. BuildDemoScene makes sure a canvas and an event system
 * exist, then runs one builder per group of widgets under a shared "Demo" node. Widgets talk
 * through callbacks that hold raw pointers or references to labels and components of the same
 * page, so those targets must be created before the callback and live as long as it can run.
 */
#include "platform/ui/DemoScene.h"

#include <cstdio>
#include <string>

#include "platform/scene/Scene.h"
#include "platform/tween/AnimationSet.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/LinearLayoutGroup.h"
#include "platform/ui/ListCell.h"
#include "platform/ui/PagedScrollView.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/RecyclingListDataSource.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TimePicker.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UiBuilder.h"

namespace platform::ui {

namespace {

using tween::TweenProperty;

const Color Normal = Color::FromRgba255(60, 200, 220);
const Color Sub = Color::FromRgba255(250, 200, 0);
const Color Caution = Color::FromRgba255(250, 60, 60);
const Color DarkGray = Color::FromRgba255(60, 60, 60);
const Color Backdrop = Color::FromRgba255(222, 238, 246);
const Color Track = Color::FromRgba255(205, 218, 228);
const Color Row = Color::FromRgba255(236, 244, 249);
// Catches the pointer (scrolling) and lets the card behind show.
const Color Clear = Color(1, 1, 1, 0);

constexpr const char* PanelPicture = "UI/Panel.png";
constexpr const char* ButtonPicture = "UI/Button.png";
constexpr const char* CirclePicture = "UI/Circle.png";
constexpr const char* BarPicture = "UI/Bar.png";
constexpr const char* HeadingPicture = "UI/Heading.png";

// A node placed by its centre, in units from the parent's lower-left corner.
UiBuilder Place(UiBuilder parent, std::string name, Vec2 center, Vec2 size) {
    // The pivot sits in the middle, so Pos gives the centre: {360, 1035} with size {704, 262}
    // covers x 8 to 712 and y 904 to 1166.
    return parent.Child(std::move(name))
        .Anchor(Anchor::BottomLeft)
        .Pivot(0.5f, 0.5f)
        .Pos(center.x, center.y)
        .Size(size.x, size.y);
}

// Position, picture, behaviour and text in one step. The returned builder still points at the
// button, so callers can add listeners later, as BuildButtons does.
UiBuilder RoundButton(UiBuilder parent, std::string name, Vec2 center, Vec2 size, Color color, std::string text,
                      std::function<void()> onClick = {}) {
    return Place(parent, std::move(name), center, size)
        .Image(ButtonPicture, color)
        .Button(std::move(onClick))
        .Label(std::move(text), 28.0f);
}

// The demo list's rows: a hundred numbered cells.
class DemoRows : public scene::Component, public RecyclingListDataSource {
public:
    // Not owned. It must be set before the list asks for cells, because GetCellView dereferences
    // it without a test.
    ListCell* prefab = nullptr;
    int GetNumberOfCells(RecyclingListView&) override { return 100; }
    float GetCellViewSize(RecyclingListView&, int) override { return 56.0f; }
    ListCell* GetCellView(RecyclingListView& list, int dataIndex, int) override {
        ListCell* cell = list.GetCellView(*prefab);
        if (cell == nullptr) return nullptr;
        if (auto* label = cell->GetNode().GetComponentInChildren<Label>(true)) {
            // A recycled cell may still show another row, so text and colour are both written on
            // each request. Indices start at 0: index 0 reads "Row 1".
            label->SetText("Row " + std::to_string(dataIndex + 1));
        }
        if (auto* image = cell->GetNode().GetComponent<Image>())
            image->color = dataIndex % 2 == 0 ? Row : Color::White();
        return cell;
    }
};

// White rounded cards behind each group of widgets, drawn first.
void BuildCards(UiBuilder demo) {
    // Stretched over the whole page, so the centres below are in the same units as those of the
    // widgets the cards sit behind.
    UiBuilder cards = demo.Child("Cards").Anchor(Anchor::Stretch);
    Place(cards, "Controls", {360, 1035}, {704, 262}).Image(PanelPicture).NoRaycast();
    Place(cards, "Lists", {360, 760}, {704, 276}).Image(PanelPicture).NoRaycast();
    Place(cards, "Pictures", {360, 258}, {704, 216}).Image(PanelPicture).NoRaycast();
}

void BuildHeading(UiBuilder demo) {
    // Tied to the top edge, so it follows when the canvas grows taller, while what Place puts down
    // is measured from the lower-left corner.
    demo.Child("Heading")
        .Anchor(Anchor::Top)
        .Pos(0, -18)
        .Size(690, 84)
        .Image(HeadingPicture, Normal)
        .NoRaycast()
        .Label("Brightbrush widgets", 38.0f);
}

void BuildButtons(UiBuilder demo) {
    UiBuilder row = Place(demo, "Buttons", {360, 1105}, {680, 90}).HorizontalLayout(20, 20);
    const std::pair<const char*, Color> buttons[] = {{"Blue", Normal}, {"Yellow", Sub}, {"Red", Caution}};
    for (const auto& [name, color] : buttons) {
        // The centre is left at zero because the row's layout decides where the button goes; the
        // size is what counts here.
        UiBuilder button = RoundButton(row, name, {}, {200, 80}, color, name);
        scene::Node& node = button.Node();
        // Capturing `node` by reference binds to the node itself, not to the local name, so it
        // stays good after the loop. The listener belongs to a button on that same node.
        button.Get<Button>()->onClick.AddListener([&node] {
            // Each click flips between the two sizes: at scale 1 the test fails and the button
            // shrinks to 0.9; at 0.9 it passes and the button returns to 1.
            node.Rect().localScale = node.Rect().localScale.x < 1.0f ? Vec3::One() : Vec3(0.9f, 0.9f, 1.0f);
        });
    }
    // Places the buttons now that all three exist, so the row is already laid out for the first
    // frame.
    row.Get<HorizontalLayoutGroup>()->Arrange();
}

void BuildToggles(UiBuilder demo) {
    UiBuilder row = Place(demo, "Toggles", {360, 1015}, {680, 70}).ToggleGroup();
    auto* group = row.Get<ToggleGroup>();
    for (int i = 0; i < 3; ++i) {
        // The centres fall at 60, 180 and 300, so the last toggle ends at 332, well clear of the
        // switch, which starts at 440. The first one starts on.
        UiBuilder toggle = Place(row, "Toggle" + std::to_string(i), {60.0f + 120.0f * float(i), 35}, {64, 64})
                               .Image(ButtonPicture, Track)
                               .Toggle(i == 0, {}, group);
        toggle.Check(Place(toggle, "Check", {32, 36}, {40, 40}).Image(CirclePicture, Sub));
    }
    // A free toggle beside the group.
    UiBuilder free = Place(row, "Switch", {500, 35}, {120, 60}).Image(BarPicture, Track).Toggle(false);
    free.Check(Place(free, "Knob", {90, 30}, {50, 50}).Image(CirclePicture, Normal));
}

void BuildSliderAndField(UiBuilder demo) {
    // Keep fills this pointer before the slider's callback copies it. Building the label after the
    // slider would leave the callback with null.
    Label* level = nullptr;
    // The text is written by hand to match the slider's starting value of 3; after that the
    // slider's callback keeps it up to date.
    Place(demo, "SliderValue", {410, 945}, {80, 50}).Label("3", 32.0f, DarkGray).Keep(level);
    UiBuilder track = Place(demo, "Slider", {200, 945}, {320, 30})
                          .Image(BarPicture, Track)
                          .Slider(0, 5, 3, true, [level](float value) { level->SetText(std::to_string(int(value))); });
    UiBuilder fill = track.Child("Fill").Anchor(Anchor::Stretch).Image(BarPicture, Normal);
    UiBuilder handle = track.Child("Handle").Size(44, 44).Image(CirclePicture, Color::White());
    // Fill and handle are children of the track and must be built before they can be handed over
    // as its moving parts.
    track.SliderParts(fill, handle);

    UiBuilder box = Place(demo, "TextField", {575, 945}, {250, 62}).Image(ButtonPicture, Row);
    // The field is added directly, so its text, placeholder and caret are built as child nodes and
    // wired to it by hand below.
    auto& field = box.Node().AddComponent<InputField>();
    UiBuilder text = box.Child("Text")
                         .Anchor(Anchor::Stretch)
                         .Inset(22, 0, 16, 0)
                         .Label("", 30.0f, DarkGray, TextAnchor::MiddleLeft);
    field.textComponent = &text.Made<Label>();
    UiBuilder hint = box.Child("Placeholder").Anchor(Anchor::Stretch).Inset(22, 0, 16, 0);
    hint.Child("Label")
        .Anchor(Anchor::Stretch)
        .Label("0000-0000", 30.0f, Color(0.6f, 0.6f, 0.6f), TextAnchor::MiddleLeft);
    // The placeholder is the wrapping node, not the label inside it, so switching this node off
    // hides the hint as a whole.
    field.placeholder = &hint.Node();
    field.caret = &text.Child("Caret").Size(3, 40).Image(DarkGray).NoRaycast().Node();
    field.characterLimit = 19;
    // The whole test is evaluated before the ?:, so digits and the dash come back unchanged and
    // any other character becomes 0: '7' stays '7', 'a' gives 0.
    field.onValidateInput = [](const std::string&, int, char32_t c) -> char32_t {
        return (c >= U'0' && c <= U'9') || c == U'-' ? c : 0;
    };
}

void BuildScrollAndList(UiBuilder demo) {
    // A scroll view of a long rich-text label.
    UiBuilder view = Place(demo, "ScrollView", {186, 760}, {320, 236}).Image(Clear).Mask();
    auto& scroll = view.Node().AddComponent<ScrollView>();
    // Leaves vertical scrolling. The content is 700 high in a view of 236, so 464 units lie
    // outside it at a time.
    scroll.horizontal = false;
    UiBuilder content = view.Child("Content").Anchor(Anchor::StretchTop).Height(700);
    std::string lines;
    for (int i = 1; i <= 16; ++i) {
        // Every third line, from 3 to 15, takes the red tag and the others the blue one. The
        // std::string in the middle is needed, since two character pointers cannot be added.
        lines += (i % 3 == 0 ? "<color=#FA3C3C>" : "<color=#3CC8DC>") + std::string("Line ") + std::to_string(i) +
                 "</color> of the scroll view\n";
    }
    content.Child("Label")
        .Anchor(Anchor::Stretch)
        .Inset(8, 0, 8, 8)
        .Label(lines, 26.0f, DarkGray, TextAnchor::UpperLeft);
    scroll.SetContent(&content.Node());

    // The recycling list.
    UiBuilder listNode = Place(demo, "List", {538, 760}, {316, 236}).Image(Clear).Mask();
    auto& list = listNode.Node().AddComponent<RecyclingListView>();
    // With rows of 56 this puts their starts 60 units apart, so about four of the hundred fit the
    // view of 236 at once.
    list.spacing = 4.0f;
    UiBuilder row = listNode.Child("RowTemplate").Image(Row).Button().Label("Row", 26.0f, DarkGray);
    // The data source sits on the list's own node, so the pointer given to SetDataSource refers to
    // a component that belongs with the list.
    auto& rows = listNode.Node().AddComponent<DemoRows>();
    rows.prefab = &row.Node().AddComponent<ListCell>();
    // The template is a real child of the list; left active it would be drawn as a stray row.
    row.Active(false);
    // The prefab is already set at this point, and the reload comes last, because loading asks the
    // source for its cells.
    list.SetDataSource(&rows);
    list.ReloadData(0.0f);
}

void BuildPagesAndGrid(UiBuilder demo) {
    UiBuilder pages = Place(demo, "Pages", {182, 535}, {340, 170}).Mask();
    auto& paged = pages.Node().AddComponent<PagedScrollView>();
    UiBuilder content = pages.Child("Content");
    const Color colors[] = {Normal, Sub, Caution};
    for (int i = 0; i < 3; ++i)
        content.Child("Page" + std::to_string(i))
            .Image(PanelPicture, colors[i])
            .Label("Page " + std::to_string(i + 1), 36.0f);
    // Handed over once all three pages are in place under it.
    paged.SetContent(&content.Node());
    // The buttons reach the view through a reference, which is sound as long as the view stays in
    // the scene with them; the same goes for the next button.
    RoundButton(demo, "PreviousPage", {52, 412}, {84, 56}, DarkGray, "<", [&paged] { paged.PreviousPage(); });
    RoundButton(demo, "NextPage", {312, 412}, {84, 56}, DarkGray, ">", [&paged] { paged.NextPage(); });
    Label* index = nullptr;
    // Built before the listener that copies the pointer. The first text is written by hand because
    // the listener runs only when a page is centred.
    Place(demo, "PageIndex", {182, 412}, {160, 50}).Label("1 / 3", 28.0f, DarkGray).Keep(index);
    // Pages count from 0, so page 1 shows "2 / 3". The total is fixed text and has to change with
    // the loop above.
    paged.onPageCentred.AddListener([index](int page) { index->SetText(std::to_string(page + 1) + " / 3"); });

    // Four cells of 72 with three gaps of 12 take 324 across, 332 with the left padding, out of
    // 340. Twelve cells make three rows, 240 high, which fills the node exactly.
    UiBuilder grid = Place(demo, "Grid", {538, 505}, {340, 240}).Grid({72, 72}, {12, 12}, 4);
    grid.Get<GridLayoutGroup>()->paddingLeft = 8.0f;
    // Colours repeat after three cells and sprites after ten, so cells 10 and 11 show sprites 0
    // and 1 again.
    for (int i = 0; i < 12; ++i)
        grid.Child("Cell" + std::to_string(i))
            .Image(ButtonPicture, colors[i % 3])
            .Label("<sprite=" + std::to_string(i % 10) + ">", 30.0f);
    // Runs after the padding is set and the cells exist, since both decide the positions.
    grid.Get<GridLayoutGroup>()->Arrange();
}

void BuildPictures(UiBuilder demo) {
    Place(demo, "Image", {78, 300}, {100, 100}).Image(PanelPicture, Sub);
    Place(demo, "RotatedImage", {198, 300}, {100, 100}).Rotation(30).Image(ButtonPicture, Caution);

    // A mask showing only the middle of a larger striped panel.
    UiBuilder mask = Place(demo, "Mask", {318, 300}, {100, 100}).Mask();
    // Centred in the mask and three times its size, it reaches from -100 to 200 on both axes, so
    // the mask shows the middle third each way. The stripe runs through its centre and is cut at
    // both sides.
    UiBuilder wide = Place(mask, "Wide", {50, 50}, {300, 300}).Image(Caution);
    Place(wide, "Stripe", {150, 150}, {300, 36}).Image(Color::White());

    auto& emitter = Place(demo, "Particles", {438, 300}, {100, 100}).Node().AddComponent<ParticleEmitter>();
    emitter.startColor = Sub;
    emitter.startColorMax = Normal;
    emitter.rateOverTime = 30.0f;
    emitter.startSpeed = {60.0f, 120.0f};
    emitter.startSize = {10.0f, 18.0f};
    emitter.spread = 180.0f;

    // A dial three quarters round, over its track.
    UiBuilder dial = Place(demo, "RadialFill", {600, 300}, {120, 120}).Image(CirclePicture, Track);
    // Siblings are drawn in order: the fill covers the track, then the hole covers the middle. A
    // hole of 78 in a dial of 120 leaves a ring 21 wide.
    dial.Child("Fill")
        .Anchor(Anchor::Stretch)
        .Image(CirclePicture, Normal)
        .Fill(FillMethod::Radial360, FillOrigin::Top, 0.75f)
        .NoRaycast();
    dial.Child("Hole").Size(78, 78).Image(CirclePicture).NoRaycast().Label("75%", 26.0f, DarkGray);

    // A bar filled to 60 percent.
    UiBuilder bar = Place(demo, "BarFill", {190, 196}, {320, 44}).Image(BarPicture, Track);
    bar.Child("Fill")
        .Anchor(Anchor::Stretch)
        .Image(BarPicture, Sub)
        .Fill(FillMethod::Horizontal, FillOrigin::Left, 0.6f)
        .NoRaycast();

    // A group whose alpha breathes between full and a quarter.
    UiBuilder fade = Place(demo, "Fade", {530, 196}, {300, 64})
                         .CanvasGroup()
                         .Animation("Breathe", TweenProperty::CanvasGroupAlpha, {1, 0, 0}, {0.25f, 0, 0}, 1.2f, 0.0f,
                                    tween::Ease::InOutQuad);
    // Animation has added this component to the node; the loop settings it does not take are set
    // here, before Play starts it.
    auto& breathe = fade.Made<tween::TweenAnimation>();
    // Repeats without end. With Yoyo each pass runs back the way the last one came, so a full
    // breath takes two passes of 1.2 seconds.
    breathe.loops = -1;
    breathe.loopType = tween::LoopType::Yoyo;
    // The picture and its label belong to the group's subtree, so the one animated alpha fades
    // both.
    fade.Image(ButtonPicture, Normal).Label("Fading group", 28.0f);
    tween::AnimationSet::Play(fade.Node(), "Breathe");
}

void BuildTexts(UiBuilder demo) {
    Place(demo, "RichText", {360, 112}, {680, 60})
        .Label("<color=#3CC8DC>Bright</color><color=#FAC800>brush</color> widgets <sprite=1><sprite=2><sprite=3>",
               40.0f, DarkGray);

    Label* picked = nullptr;
    Place(demo, "PickedDate", {580, 44}, {260, 60}).Label("Nothing picked", 28.0f, DarkGray).Keep(picked);
    // One picker serves all presses of its button. It gets a stretched node of its own, so it has
    // the whole page to open over.
    auto& datePicker = demo.Child("Pickers").Anchor(Anchor::Stretch).Node().AddComponent<DatePicker>();
    RoundButton(demo, "PickDate", {120, 44}, {210, 70}, Normal, "Pick a date", [&datePicker, picked] {
        // A fixed date, not the clock's, so the latest date that can be picked is the same on
        // every run.
        const DateTime today = DateTime::FromCivil(2026, 1, 1);
        const Status shown = datePicker.Show(DateTime::FromCivil(2015, 6, 1), DateTime::FromCivil(1900, 1, 1), today,
                                             [picked](std::optional<DateTime> date) {
                                                 // An empty answer means the user cancelled, so it
                                                 // must be tested before the date is read.
                                                 if (!date) {
                                                     picked->SetText("Cancelled");
                                                     return;
                                                 }
                                                 char text[32];
                                                 std::snprintf(text, sizeof text, "%04d-%02d-%02d", date->Year(),
                                                               date->Month(), date->Day());
                                                 picked->SetText(text);
                                             });
        // A refused Show never calls the callback, so the reason goes into the same label here;
        // otherwise the press would seem to do nothing.
        if (!shown.ok()) picked->SetText(shown.error());
    });

    auto& timePicker = demo.Child("TimePickers").Anchor(Anchor::Stretch).Node().AddComponent<TimePicker>();
    RoundButton(demo, "PickTime", {345, 44}, {210, 70}, Sub, "Pick a time", [&timePicker, picked] {
        // Opens at 19:30 and answers like the date picker: a time when confirmed, nothing when
        // cancelled.
        const Status shown = timePicker.Show(19, 30, [picked](std::optional<TimePicker::TimeOfDay> time) {
            if (!time) {
                picked->SetText("Cancelled");
                return;
            }
            char text[16];
            std::snprintf(text, sizeof text, "%02d:%02d", time->hour, time->minute);
            picked->SetText(text);
        });
        if (!shown.ok()) picked->SetText(shown.error());
    });
}

}  // namespace

// Adds the page under the scene's root. A canvas or event system already in the tree is kept, so a
// scene that has its own does not get a second one.
void BuildDemoScene(scene::Scene& scene) {
    scene::Node& root = scene.Root();
    if (root.GetComponentInChildren<Canvas>(true) == nullptr) root.AddComponent<Canvas>();
    if (root.GetComponentInChildren<EventSystem>(true) == nullptr)
        root.CreateChild("EventSystem").AddComponent<EventSystem>();

    // Drawn complete from the first frame, so tools that look at one frame see the whole page.
    UiBuilder demo = UiBuilder(root).Child("Demo").Anchor(Anchor::Stretch).Image(Backdrop).NoRaycast();
    // The order of these calls is the drawing order, as siblings are drawn in the order they were
    // added: the cards must come first or they would cover the widgets.
    BuildCards(demo);
    BuildHeading(demo);
    BuildButtons(demo);
    BuildToggles(demo);
    BuildSliderAndField(demo);
    BuildScrollAndList(demo);
    BuildPagesAndGrid(demo);
    BuildPictures(demo);
    BuildTexts(demo);
}

}  // namespace platform::ui
