#pragma once

#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/render/Font.h"
#include "platform/scene/Component.h"
#include "platform/scene/NodeRef.h"

namespace platform::ui {

class Button;
class Label;

// The shared part of the in-app date and time pickers: a modal panel over everything (a dimmed
// backdrop that swallows the pointer, drawn in its own high layer), spinner columns with a value
// and up/down buttons, and OK and Cancel. The Back key cancels while the panel is open.
//
// Every successful open gets exactly one answer: OK, Cancel, the Back key, or the picker being
// disabled or destroyed while open (answered as cancelled). An open while another is showing is
// refused with an error and its callback never runs.
class ModalPicker : public scene::Component {
public:
    // Button texts and the font of every text on the panel, taken at each open: the owner sets
    // them in the app's current language. Null uses the system font.
    std::string okText;
    std::string cancelText;
    render::FontRef font;
    // Layer of the panel above the rest of the canvas.
    int sortingLayer = 1000;

    bool IsShowing() const { return showing_; }
    void Confirm();
    void Cancel();

    // The built panel, for tests and scene tweaks (nullptr before the first open).
    scene::Node* PanelRoot() const { return root_.Get(); }
    Button* StepButton(int column, bool up) const;
    Button* OkButton() const;
    Button* CancelButton() const;
    std::string ColumnLabelText(int column) const;

protected:
    ModalPicker() = default;

    // Shows the panel with `columns` spinners; fails when a picker is already showing.
    Status Open(int columns);
    // Exactly one of these runs per open, after the panel has closed.
    virtual void Answer(bool confirmed) = 0;
    virtual void Step(int column, int delta) = 0;
    virtual std::string ColumnText(int column) const = 0;
    void RefreshLabels();

    void OnDisable() override;
    void OnDestroy() override;

private:
    void Build();
    // Puts okText, cancelText and font on the built panel.
    void ApplyTexts();
    void Close(bool confirmed);

    struct Column {
        scene::NodeRef<scene::Node> node;
        scene::NodeRef<Label> value;
        scene::NodeRef<Button> up;
        scene::NodeRef<Button> down;
    };

    bool showing_ = false;
    scene::NodeRef<scene::Node> root_;
    scene::NodeRef<Button> ok_;
    scene::NodeRef<Button> cancel_;
    std::vector<Column> columns_;
    uint64_t backCapture_ = 0;
};

}  // namespace platform::ui
