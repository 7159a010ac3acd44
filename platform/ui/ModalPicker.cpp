/*
 * Shows a modal panel of columns, each with a value and two step buttons, and ends in one
 * confirmed or cancelled answer. Open builds the panel when needed, shows it above its siblings,
 * fills in fonts and texts and captures the back key. Each way out, whether a button, the back
 * key, disabling or destroying, goes through Close, which undoes this and calls Answer. showing_
 * tells whether an answer is still due.
 */
#include "platform/ui/ModalPicker.h"

#include "platform/scene/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiBuilder.h"

namespace platform::ui {

namespace {

constexpr float ColumnWidth = 150.0f;
constexpr float PanelHeight = 420.0f;

const Color Ink = Color::FromRgba255(60, 60, 60);
const Color Accent = Color::FromRgba255(60, 200, 220);
const Color Quiet = Color::FromRgba255(220, 226, 232);

// A rounded button from the pack; its text takes the picker's font when the panel opens.
UiBuilder PanelButton(UiBuilder parent, const char* name, Vec2 center, Vec2 size, Color color, std::string text,
                      float textSize, Color ink) {
    return parent.Child(name)
        .Pos(center.x, center.y)
        .Size(size.x, size.y)
        .Image("UI/Button.png", color)
        .Button()
        .Label(std::move(text), textSize, ink);
}

// Finds the text by the child name "Label"; a null button or a missing child gives null.
Label* LabelOf(Button* button) {
    scene::Node* holder = button != nullptr ? button->GetNode().Find("Label") : nullptr;
    return holder != nullptr ? holder->GetComponent<Label>() : nullptr;
}

}  // namespace

Button* ModalPicker::StepButton(int column, bool up) const {
    if (column < 0 || column >= static_cast<int>(columns_.size())) return nullptr;
    return up ? columns_[column].up.Get() : columns_[column].down.Get();
}

Button* ModalPicker::OkButton() const { return ok_.Get(); }

Button* ModalPicker::CancelButton() const { return cancel_.Get(); }

std::string ModalPicker::ColumnLabelText(int column) const {
    if (column < 0 || column >= static_cast<int>(columns_.size())) return {};
    const Label* label = columns_[column].value.Get();
    return label != nullptr ? label->GetText() : std::string{};
}

// The panel is kept between openings and built again only when the number of columns differs, so
// whatever may change from one opening to the next has to be set here and not in Build.
Status ModalPicker::Open(int columns) {
    if (showing_) return Error{"a picker is already open"};
    if (!IsActiveAndEnabled()) return Error{"the picker is not active"};
    if (root_.Get() == nullptr || static_cast<int>(columns_.size()) != columns) {
        if (scene::Node* old = root_.Get()) old->SetActive(false);
        // Has to come before Build, which takes the column count from columns_ and fills its
        // entries in place.
        columns_.resize(columns);
        Build();
    }
    showing_ = true;
    root_->SetActive(true);
    root_->SetAsLastSibling();
    ApplyTexts();
    RefreshLabels();
    if (EventSystem* events = EventSystem::Current()) backCapture_ = events->CaptureBackKey([this] { Cancel(); });
    return Status::Ok();
}

void ModalPicker::Build() {
    UiBuilder root = UiBuilder(GetNode()).Child("PickerPanel").Anchor(Anchor::Stretch).Layer(sortingLayer);
    root_ = &root.Node();
    // The backdrop takes every touch outside the panel.
    root.Child("Backdrop").Anchor(Anchor::Stretch).Image(Color(0.0f, 0.0f, 0.0f, 0.55f));

    const int count = static_cast<int>(columns_.size());
    // Three columns give 150 * 3 + 60 = 510; one column would give 210 and is raised to 360, which
    // leaves room for the two lower buttons.
    const float width = std::max(ColumnWidth * float(count) + 60.0f, 360.0f);
    UiBuilder panel = root.Child("Panel").Size(width, PanelHeight).Image("UI/Panel.png");
    for (int i = 0; i < count; ++i) {
        // Centres the columns on the panel: three stand at -150, 0 and 150, two at -75 and 75.
        const float x = (float(i) - float(count - 1) * 0.5f) * ColumnWidth;
        UiBuilder column = panel.Child("Column" + std::to_string(i)).Pos(x, 40.0f).Size(ColumnWidth - 10.0f, 300.0f);
        Column& entry = columns_[i];
        entry.node = &column.Node();
        const Vec2 stepSize{ColumnWidth - 30.0f, 70.0f};
        UiBuilder up = PanelButton(column, "Up", {0.0f, 105.0f}, stepSize, Accent, "+", 48.0f, Color::White());
        UiBuilder value = column.Child("Value").Size(ColumnWidth - 10.0f, 80.0f).Label("", 44.0f, Ink);
        UiBuilder down = PanelButton(column, "Down", {0.0f, -105.0f}, stepSize, Accent, "-", 48.0f, Color::White());
        // The listener keeps the index, not a reference to the entry, since a later resize of
        // columns_ may move the entries. All columns are refreshed, so a step that alters another
        // column's text shows as well.
        up.Get<Button>()->onClick.AddListener([this, i] { Step(i, 1), RefreshLabels(); });
        down.Get<Button>()->onClick.AddListener([this, i] { Step(i, -1), RefreshLabels(); });
        entry.value = value.Get<Label>();
        entry.up = up.Get<Button>();
        entry.down = down.Get<Button>();
    }
    // A quarter of the width to each side of the centre: in a panel 360 wide the buttons stand at
    // -90 and 90, and at 150 wide they keep 30 between them.
    const float half = width * 0.25f;
    UiBuilder cancel = PanelButton(panel, "Cancel", {-half, -160.0f}, {150.0f, 64.0f}, Quiet, "", 32.0f, Ink);
    UiBuilder ok = PanelButton(panel, "Ok", {half, -160.0f}, {150.0f, 64.0f}, Accent, "", 32.0f, Color::White());
    cancel.Get<Button>()->onClick.AddListener([this] { Cancel(); });
    ok.Get<Button>()->onClick.AddListener([this] { Confirm(); });
    cancel_ = cancel.Get<Button>();
    ok_ = ok.Get<Button>();
    // Every language's word fits its button: the text shrinks rather than spill.
    for (Button* button : {cancel_.Get(), ok_.Get()}) {
        Label* label = LabelOf(button);
        label->GetNode().Rect().sizeDelta.x = -28.0f;
        label->SetAutoSize(true);
        // Without wrapping the fit has to shrink a long text towards fontSizeMin instead of
        // breaking it into lines.
        label->SetWordWrap(false);
        label->fontSizeMax = 32.0f;
        label->fontSizeMin = 16.0f;
    }
}

// Runs on each Open, so a new font, okText or cancelText takes effect at the next opening even
// when the panel is reused. The first two entries of the list must stay ok and cancel, as they are
// read by index at the end.
void ModalPicker::ApplyTexts() {
    std::vector<Label*> labels{LabelOf(ok_.Get()), LabelOf(cancel_.Get())};
    for (const Column& column : columns_)
        labels.insert(labels.end(), {column.value.Get(), LabelOf(column.up.Get()), LabelOf(column.down.Get())});
    // The picker's own font comes first, then the system font. If neither exists this is null,
    // which SetFont ignores, so the labels keep the font they have.
    const render::FontRef shown = font ? font : render::Font::System().value_or(nullptr);
    for (Label* label : labels)
        if (label != nullptr) label->SetFont(shown);
    if (Label* ok = labels[0]) ok->SetText(okText);
    if (Label* cancel = labels[1]) cancel->SetText(cancelText);
}

void ModalPicker::RefreshLabels() {
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
        if (Label* label = columns_[i].value.Get()) label->SetText(ColumnText(i));
    }
}

void ModalPicker::Confirm() { Close(true); }

void ModalPicker::Cancel() { Close(false); }

// The test lets only the first call through, so one opening is answered once even if disabling and
// destroying follow each other.
void ModalPicker::Close(bool confirmed) {
    if (!showing_) return;
    // Closed before answering, so the answer may open the next picker.
    showing_ = false;
    // The capture is released and cleared before Answer, because an Open made from there stores a
    // new one in backCapture_ that must survive.
    if (EventSystem* events = EventSystem::Current()) events->ReleaseBackKey(backCapture_);
    backCapture_ = 0;
    if (scene::Node* root = root_.Get()) root->SetActive(false);
    Answer(confirmed);
}

// Disabling an open picker counts as cancelling, so whoever waits for the answer still gets one.
void ModalPicker::OnDisable() { Cancel(); }

// Does nothing if the picker has already closed, for instance through OnDisable.
void ModalPicker::OnDestroy() { Cancel(); }

}  // namespace platform::ui
