#include "platform/ui/ModalPicker.h"

#include "platform/scene/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace platform::ui {

namespace {

constexpr float ColumnWidth = 150.0f;
constexpr float PanelHeight = 420.0f;

scene::Node& Box(scene::Node& parent, const char* name, Vec2 center, Vec2 size, Color color) {
    scene::Node& node = parent.CreateChild(name);
    node.Rect().sizeDelta = size;
    node.Rect().anchoredPosition = center;
    node.AddComponent<Image>().color = color;
    return node;
}

Label& Text(scene::Node& parent, const std::string& text, float size, const render::FontRef& font, Color color) {
    scene::Node& node = parent.CreateChild("Text");
    node.Rect().anchorMin = {0.0f, 0.0f};
    node.Rect().anchorMax = {1.0f, 1.0f};
    node.Rect().sizeDelta = {0.0f, 0.0f};
    auto& label = node.AddComponent<Label>();
    label.SetFont(font);
    label.SetFontSize(size);
    label.alignment = TextAnchor::MiddleCenter;
    label.color = color;
    label.raycastTarget = false;
    label.SetText(text);
    return label;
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

Status ModalPicker::Open(int columns) {
    if (showing_) return Error{"a picker is already open"};
    if (!IsActiveAndEnabled()) return Error{"the picker is not active"};
    if (root_.Get() == nullptr || static_cast<int>(columns_.size()) != columns) {
        if (scene::Node* old = root_.Get()) old->SetActive(false);
        columns_.resize(columns);
        Build();
    }
    showing_ = true;
    root_->SetActive(true);
    root_->SetAsLastSibling();
    RefreshLabels();
    if (EventSystem* events = EventSystem::Current()) backCapture_ = events->CaptureBackKey([this] { Cancel(); });
    return Status::Ok();
}

void ModalPicker::Build() {
    scene::Node& root = GetNode().CreateChild("PickerPanel");
    root.sortingOverride = sortingLayer;
    root.Rect().anchorMin = {0.0f, 0.0f};
    root.Rect().anchorMax = {1.0f, 1.0f};
    root.Rect().sizeDelta = {0.0f, 0.0f};
    root_ = &root;

    // The backdrop takes every touch outside the panel.
    scene::Node& backdrop = root.CreateChild("Backdrop");
    backdrop.Rect().anchorMin = {0.0f, 0.0f};
    backdrop.Rect().anchorMax = {1.0f, 1.0f};
    backdrop.Rect().sizeDelta = {0.0f, 0.0f};
    backdrop.AddComponent<Image>().color = Color(0.0f, 0.0f, 0.0f, 0.55f);

    const int count = static_cast<int>(columns_.size());
    const float width = ColumnWidth * float(count) + 60.0f;
    scene::Node& panel = Box(root, "Panel", {0.0f, 0.0f}, {std::max(width, 360.0f), PanelHeight}, Color::White());
    const Color ink = Color::FromRgba255(60, 60, 60);
    const Color accent = Color::FromRgba255(60, 200, 220);
    for (int i = 0; i < count; ++i) {
        const float x = (float(i) - float(count - 1) * 0.5f) * ColumnWidth;
        scene::Node& column = panel.CreateChild("Column" + std::to_string(i));
        column.Rect().anchoredPosition = {x, 40.0f};
        column.Rect().sizeDelta = {ColumnWidth - 10.0f, 300.0f};
        Column& entry = columns_[i];
        entry.node = &column;
        scene::Node& up = Box(column, "Up", {0.0f, 105.0f}, {ColumnWidth - 30.0f, 70.0f}, accent);
        Text(up, "+", 48.0f, font, Color::White());
        scene::Node& value = column.CreateChild("Value");
        value.Rect().sizeDelta = {ColumnWidth - 10.0f, 80.0f};
        entry.value = &Text(value, "", 44.0f, font, ink);
        scene::Node& down = Box(column, "Down", {0.0f, -105.0f}, {ColumnWidth - 30.0f, 70.0f}, accent);
        Text(down, "-", 48.0f, font, Color::White());
        auto& upButton = up.AddComponent<Button>();
        auto& downButton = down.AddComponent<Button>();
        upButton.onClick.AddListener([this, i] { Step(i, 1), RefreshLabels(); });
        downButton.onClick.AddListener([this, i] { Step(i, -1), RefreshLabels(); });
        entry.up = &upButton;
        entry.down = &downButton;
    }
    const float half = std::max(width, 360.0f) * 0.25f;
    scene::Node& cancel = Box(panel, "Cancel", {-half, -160.0f}, {150.0f, 64.0f}, Color::FromRgba255(220, 220, 220));
    Text(cancel, cancelText, 32.0f, font, ink);
    scene::Node& ok = Box(panel, "Ok", {half, -160.0f}, {150.0f, 64.0f}, accent);
    Text(ok, okText, 32.0f, font, Color::White());
    auto& cancelButton = cancel.AddComponent<Button>();
    cancelButton.onClick.AddListener([this] { Cancel(); });
    auto& okButton = ok.AddComponent<Button>();
    okButton.onClick.AddListener([this] { Confirm(); });
    cancel_ = &cancelButton;
    ok_ = &okButton;
}

void ModalPicker::RefreshLabels() {
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
        if (Label* label = columns_[i].value.Get()) label->SetText(ColumnText(i));
    }
}

void ModalPicker::Confirm() { Close(true); }

void ModalPicker::Cancel() { Close(false); }

void ModalPicker::Close(bool confirmed) {
    if (!showing_) return;
    // Closed before answering, so the answer may open the next picker.
    showing_ = false;
    if (EventSystem* events = EventSystem::Current()) events->ReleaseBackKey(backCapture_);
    backCapture_ = 0;
    if (scene::Node* root = root_.Get()) root->SetActive(false);
    Answer(confirmed);
}

void ModalPicker::OnDisable() { Cancel(); }

void ModalPicker::OnDestroy() { Cancel(); }

}  // namespace platform::ui
