#include "platform/ui/DemoScene.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/scene/Scene.h"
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
#include "platform/ui/Mask.h"
#include "platform/ui/PagedScrollView.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/RecyclingListDataSource.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TimePicker.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace platform::ui {

namespace {

const Color Normal = Color::FromRgba255(60, 200, 220);
const Color Sub = Color::FromRgba255(250, 200, 0);
const Color Caution = Color::FromRgba255(250, 60, 60);
const Color DarkGray = Color::FromRgba255(60, 60, 60);
const Color Panel = Color::FromRgba255(235, 240, 245);

// A node placed by its centre, in units from the parent's lower-left corner.
scene::Node& Place(scene::Node& parent, const std::string& name, Vec2 center, Vec2 size) {
    scene::Node& node = parent.CreateChild(name);
    node.Rect().anchorMin = node.Rect().anchorMax = {0.0f, 0.0f};
    node.Rect().sizeDelta = size;
    node.Rect().anchoredPosition = center;
    return node;
}

scene::Node& Stretch(scene::Node& parent, const std::string& name) {
    scene::Node& node = parent.CreateChild(name);
    node.Rect().anchorMin = {0.0f, 0.0f};
    node.Rect().anchorMax = {1.0f, 1.0f};
    node.Rect().sizeDelta = {0.0f, 0.0f};
    return node;
}

Image& Fill(scene::Node& node, Color color) {
    auto& image = node.AddComponent<Image>();
    image.color = color;
    return image;
}

Label& Text(scene::Node& parent, const std::string& text, float size, Color color,
            TextAnchor alignment = TextAnchor::MiddleCenter) {
    auto& label = Stretch(parent, "Label").AddComponent<Label>();
    label.SetFontSize(size);
    label.color = color;
    label.alignment = alignment;
    label.raycastTarget = false;
    label.SetText(text);
    return label;
}

Button& MakeButton(scene::Node& parent, const std::string& name, Vec2 center, Vec2 size, Color color,
                   const std::string& text) {
    scene::Node& node = Place(parent, name, center, size);
    Fill(node, color);
    Text(node, text, 28.0f, Color::White());
    return node.AddComponent<Button>();
}

// A 4 x 4 checkerboard of two colours, for the image and the rotated image.
render::SpriteRef Checkerboard() {
    constexpr int Size = 64;
    std::vector<uint8_t> rgba(Size * Size * 4);
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            const bool dark = ((x / 16) + (y / 16)) % 2 == 0;
            uint8_t* p = &rgba[(size_t(y) * Size + size_t(x)) * 4];
            p[0] = dark ? 60 : 250;
            p[1] = dark ? 60 : 200;
            p[2] = dark ? 60 : 0;
            p[3] = 255;
        }
    }
    auto texture = render::Texture::Create(Size, Size, std::move(rgba));
    return texture.ok() ? render::Sprite::FromTexture(std::move(texture).value()) : nullptr;
}

// The demo list's rows: a hundred numbered cells.
class DemoRows : public scene::Component, public RecyclingListDataSource {
public:
    ListCell* prefab = nullptr;
    int GetNumberOfCells(RecyclingListView&) override { return 100; }
    float GetCellViewSize(RecyclingListView&, int) override { return 56.0f; }
    ListCell* GetCellView(RecyclingListView& list, int dataIndex, int) override {
        ListCell* cell = list.GetCellView(*prefab);
        if (cell == nullptr) return nullptr;
        if (auto* label = cell->GetNode().GetComponentInChildren<Label>(true)) {
            label->SetText("Row " + std::to_string(dataIndex + 1));
        }
        if (auto* image = cell->GetNode().GetComponent<Image>()) image->color = dataIndex % 2 == 0 ? Panel : Color::White();
        return cell;
    }
};

void BuildButtons(scene::Node& demo) {
    scene::Node& row = Place(demo, "Buttons", {360.0f, 1180.0f}, {680.0f, 90.0f});
    auto& layout = row.AddComponent<HorizontalLayoutGroup>();
    layout.spacing = 20.0f;
    layout.paddingStart = 10.0f;
    const std::pair<const char*, Color> buttons[] = {{"Blue", Normal}, {"Yellow", Sub}, {"Red", Caution}};
    for (const auto& [name, color] : buttons) {
        Button& button = MakeButton(row, name, {}, {200.0f, 80.0f}, color, name);
        button.onClick.AddListener([&button] {
            button.GetNode().Rect().localScale = button.GetNode().Rect().localScale.x < 1.0f ? Vec3::One() : Vec3(0.9f, 0.9f, 1.0f);
        });
    }
    layout.Arrange();
}

void BuildToggles(scene::Node& demo) {
    scene::Node& row = Place(demo, "Toggles", {360.0f, 1080.0f}, {680.0f, 70.0f});
    auto& group = row.AddComponent<ToggleGroup>();
    for (int i = 0; i < 3; ++i) {
        scene::Node& node = Place(row, "Toggle" + std::to_string(i), {60.0f + 120.0f * float(i), 35.0f}, {60.0f, 60.0f});
        Fill(node, DarkGray);
        auto& toggle = node.AddComponent<Toggle>();
        scene::Node& check = Place(node, "Check", {30.0f, 30.0f}, {40.0f, 40.0f});
        Fill(check, Sub).raycastTarget = false;
        toggle.graphic = &check;
        toggle.SetIsOnWithoutNotify(i == 0);
        toggle.SetGroup(&group);
    }
    // A free toggle beside the group.
    scene::Node& free = Place(row, "Switch", {500.0f, 35.0f}, {120.0f, 60.0f});
    Fill(free, DarkGray);
    auto& toggle = free.AddComponent<Toggle>();
    scene::Node& knob = Place(free, "Knob", {90.0f, 30.0f}, {50.0f, 50.0f});
    Fill(knob, Normal).raycastTarget = false;
    toggle.graphic = &knob;
}

void BuildSliderAndField(scene::Node& demo) {
    scene::Node& track = Place(demo, "Slider", {200.0f, 990.0f}, {320.0f, 30.0f});
    Fill(track, DarkGray);
    auto& slider = track.AddComponent<Slider>();
    scene::Node& fill = Stretch(track, "Fill");
    Fill(fill, Normal).raycastTarget = false;
    scene::Node& handle = track.CreateChild("Handle");
    handle.Rect().sizeDelta = {36.0f, 50.0f};
    Fill(handle, Color::White()).raycastTarget = false;
    slider.fillRect = &fill;
    slider.handleRect = &handle;
    slider.SetMaxValue(5.0f);
    slider.SetWholeNumbers(true);
    slider.SetValueWithoutNotify(3.0f);
    scene::Node& level = Place(demo, "SliderValue", {410.0f, 990.0f}, {80.0f, 50.0f});
    Label& levelLabel = Text(level, "3", 32.0f, Color::White());
    slider.onValueChanged.AddListener([&levelLabel](float value) { levelLabel.SetText(std::to_string(int(value))); });

    scene::Node& box = Place(demo, "TextField", {580.0f, 990.0f}, {260.0f, 60.0f});
    Fill(box, Color::White());
    auto& field = box.AddComponent<InputField>();
    scene::Node& textNode = Stretch(box, "Text");
    auto& text = textNode.AddComponent<Label>();
    text.SetFontSize(30.0f);
    text.color = DarkGray;
    text.alignment = TextAnchor::MiddleLeft;
    text.raycastTarget = false;
    field.textComponent = &text;
    scene::Node& hint = Stretch(box, "Placeholder");
    Label& hintLabel = Text(hint, "0000-0000", 30.0f, Color(0.6f, 0.6f, 0.6f), TextAnchor::MiddleLeft);
    (void)hintLabel;
    field.placeholder = &hint;
    scene::Node& caret = textNode.CreateChild("Caret");
    caret.Rect().sizeDelta = {3.0f, 40.0f};
    Fill(caret, DarkGray).raycastTarget = false;
    field.caret = &caret;
    field.characterLimit = 19;
    field.onValidateInput = [](const std::string&, int, char32_t c) -> char32_t {
        return (c >= U'0' && c <= U'9') || c == U'-' ? c : 0;
    };
}

void BuildScrollAndList(scene::Node& demo) {
    // A scroll view of a long rich-text label.
    scene::Node& view = Place(demo, "ScrollView", {180.0f, 800.0f}, {320.0f, 260.0f});
    Fill(view, Panel);
    view.AddComponent<Mask>();
    auto& scroll = view.AddComponent<ScrollView>();
    scroll.horizontal = false;
    scene::Node& content = view.CreateChild("Content");
    content.Rect().anchorMin = {0.0f, 1.0f};
    content.Rect().anchorMax = {1.0f, 1.0f};
    content.Rect().pivot = {0.5f, 1.0f};
    content.Rect().sizeDelta = {0.0f, 700.0f};
    std::string lines;
    for (int i = 1; i <= 16; ++i) {
        lines += (i % 3 == 0 ? "<color=#FA3C3C>" : "<color=#3CC8DC>") + std::string("Line ") + std::to_string(i) +
                 "</color> of the scroll view\n";
    }
    Text(content, lines, 26.0f, DarkGray, TextAnchor::UpperLeft);
    scroll.SetContent(&content);

    // The recycling list.
    scene::Node& listNode = Place(demo, "List", {540.0f, 800.0f}, {320.0f, 260.0f});
    Fill(listNode, Color::White());
    listNode.AddComponent<Mask>();
    auto& list = listNode.AddComponent<RecyclingListView>();
    list.spacing = 4.0f;
    scene::Node& row = listNode.CreateChild("RowTemplate");
    Fill(row, Panel);
    Text(row, "Row", 26.0f, DarkGray);
    row.AddComponent<Button>();
    auto& rows = listNode.AddComponent<DemoRows>();
    rows.prefab = &row.AddComponent<ListCell>();
    row.SetActive(false);
    list.SetDataSource(&rows);
    list.ReloadData(0.0f);
}

void BuildPagesAndGrid(scene::Node& demo) {
    scene::Node& pages = Place(demo, "Pages", {180.0f, 560.0f}, {320.0f, 180.0f});
    Fill(pages, DarkGray);
    pages.AddComponent<Mask>();
    auto& paged = pages.AddComponent<PagedScrollView>();
    scene::Node& content = pages.CreateChild("Content");
    const Color colors[] = {Normal, Sub, Caution};
    for (int i = 0; i < 3; ++i) {
        scene::Node& page = content.CreateChild("Page" + std::to_string(i));
        Fill(page, colors[i]);
        Text(page, "Page " + std::to_string(i + 1), 36.0f, Color::White());
    }
    paged.SetContent(&content);
    Button& previous = MakeButton(demo, "PreviousPage", {50.0f, 440.0f}, {80.0f, 50.0f}, DarkGray, "<");
    Button& next = MakeButton(demo, "NextPage", {310.0f, 440.0f}, {80.0f, 50.0f}, DarkGray, ">");
    previous.onClick.AddListener([&paged] { paged.PreviousPage(); });
    next.onClick.AddListener([&paged] { paged.NextPage(); });
    scene::Node& pageLabel = Place(demo, "PageIndex", {180.0f, 440.0f}, {160.0f, 50.0f});
    Label& index = Text(pageLabel, "1 / 3", 28.0f, Color::White());
    paged.onPageCentred.AddListener([&index](int page) { index.SetText(std::to_string(page + 1) + " / 3"); });

    scene::Node& grid = Place(demo, "Grid", {540.0f, 530.0f}, {320.0f, 240.0f});
    auto& layout = grid.AddComponent<GridLayoutGroup>();
    layout.cellSize = {70.0f, 70.0f};
    layout.spacing = {12.0f, 12.0f};
    layout.columns = 4;
    layout.paddingLeft = 6.0f;
    for (int i = 0; i < 12; ++i) {
        scene::Node& cell = grid.CreateChild("Cell" + std::to_string(i));
        Fill(cell, colors[i % 3]);
        Text(cell, "<sprite=" + std::to_string(i % 10) + ">", 30.0f, Color::White());
    }
    layout.Arrange();
}

void BuildPictures(scene::Node& demo) {
    render::SpriteRef board = Checkerboard();
    scene::Node& image = Place(demo, "Image", {90.0f, 300.0f}, {120.0f, 120.0f});
    Fill(image, Color::White()).SetSprite(board);
    scene::Node& rotated = Place(demo, "RotatedImage", {250.0f, 300.0f}, {120.0f, 120.0f});
    rotated.Rect().localRotationZ = 30.0f;
    Fill(rotated, Color::White()).SetSprite(board);

    // A mask showing only the middle of a larger striped panel.
    scene::Node& mask = Place(demo, "Mask", {420.0f, 300.0f}, {120.0f, 120.0f});
    mask.AddComponent<Mask>();
    scene::Node& wide = Place(mask, "Wide", {60.0f, 60.0f}, {300.0f, 300.0f});
    Fill(wide, Caution);
    scene::Node& stripe = Place(wide, "Stripe", {150.0f, 150.0f}, {300.0f, 40.0f});
    Fill(stripe, Color::White());

    scene::Node& sparks = Place(demo, "Particles", {600.0f, 300.0f}, {120.0f, 120.0f});
    auto& emitter = sparks.AddComponent<ParticleEmitter>();
    emitter.startColor = Sub;
    emitter.startColorMax = Normal;
    emitter.rateOverTime = 30.0f;
    emitter.startSpeed = {60.0f, 120.0f};
    emitter.startSize = {10.0f, 18.0f};
    emitter.spread = 180.0f;
}

void BuildTexts(scene::Node& demo) {
    scene::Node& title = Place(demo, "RichText", {360.0f, 160.0f}, {680.0f, 80.0f});
    Text(title, "<color=#3CC8DC>Bright</color><color=#FAC800>brush</color> widgets <sprite=1><sprite=2><sprite=3>",
         40.0f, Color::White());

    scene::Node& status = Place(demo, "PickedDate", {580.0f, 60.0f}, {260.0f, 60.0f});
    Label& picked = Text(status, "Nothing picked", 28.0f, Color::White());
    scene::Node& pickers = Stretch(demo, "Pickers");
    auto& datePicker = pickers.AddComponent<DatePicker>();
    Button& open = MakeButton(demo, "PickDate", {120.0f, 60.0f}, {200.0f, 70.0f}, Normal, "Pick a date");
    open.onClick.AddListener([&datePicker, &picked] {
        const DateTime today = DateTime::FromCivil(2026, 1, 1);
        const Status shown = datePicker.Show(DateTime::FromCivil(2015, 6, 1), DateTime::FromCivil(1900, 1, 1), today,
                                             [&picked](std::optional<DateTime> date) {
                                                 if (!date) {
                                                     picked.SetText("Cancelled");
                                                     return;
                                                 }
                                                 char text[32];
                                                 std::snprintf(text, sizeof text, "%04d-%02d-%02d", date->Year(),
                                                               date->Month(), date->Day());
                                                 picked.SetText(text);
                                             });
        if (!shown.ok()) picked.SetText(shown.error());
    });

    auto& timePicker = Stretch(demo, "TimePickers").AddComponent<TimePicker>();
    Button& openTime = MakeButton(demo, "PickTime", {340.0f, 60.0f}, {200.0f, 70.0f}, Sub, "Pick a time");
    openTime.onClick.AddListener([&timePicker, &picked] {
        const Status shown = timePicker.Show(19, 30, [&picked](std::optional<TimePicker::TimeOfDay> time) {
            if (!time) {
                picked.SetText("Cancelled");
                return;
            }
            char text[16];
            std::snprintf(text, sizeof text, "%02d:%02d", time->hour, time->minute);
            picked.SetText(text);
        });
        if (!shown.ok()) picked.SetText(shown.error());
    });
}

}  // namespace

void BuildDemoScene(scene::Scene& scene) {
    scene::Node& root = scene.Root();
    if (root.GetComponentInChildren<Canvas>(true) == nullptr) root.AddComponent<Canvas>();
    if (root.GetComponentInChildren<EventSystem>(true) == nullptr) root.CreateChild("EventSystem").AddComponent<EventSystem>();

    scene::Node& demo = Stretch(root, "Demo");
    Fill(demo, Color::FromRgba255(30, 34, 40)).raycastTarget = false;
    BuildButtons(demo);
    BuildToggles(demo);
    BuildSliderAndField(demo);
    BuildScrollAndList(demo);
    BuildPagesAndGrid(demo);
    BuildPictures(demo);
    BuildTexts(demo);
}

}  // namespace platform::ui
