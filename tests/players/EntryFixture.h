#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/ScreenFixture.h"
#include "core/text/UtilText.h"
#include "core/ui/MessageDialog.h"
#include "core/ui/UIButton.h"
#include "platform/base/Clock.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"

// The entry screens on the offscreen canvas: real taps through the event system, the app's
// message dialog with the input lock of a canvas group, the control sounds, and a switch of
// language for the screenshots.
class EntryFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        AddSounds({"Se_Ui_Click01", "Se_Ui_Cancel", "Se_Ui_CheckOn", "Se_Ui_CheckOff", "Se_Ui_Notice"});
        clock.SetUtcNow(platform::DateTime::FromCivil(2026, 5, 10, 10, 0, 0, platform::DateKind::Utc));
        events = &engine.GetScene().Root().CreateChild("EventSystem").AddComponent<platform::ui::EventSystem>();
        platform::ui::EventSystem::InstallInputHook(engine);
        input = &engine.GetScene().Root().AddComponent<platform::ui::CanvasGroup>();
    }

    // The dialog goes last, above the screen under test.
    void AddDialog() {
        dialog = &core::MessageDialog::Create(engine.GetScene().Root());
        dialog->setInputEnabled = [this](bool on) { SetEnabled(on); };
        dialog->Init();
    }

    void SetEnabled(bool on) {
        input->interactable = on;
        input->blocksRaycasts = on;
    }
    bool Enabled() const { return input->interactable; }

    // Canvas point (from the lower left) of the middle of a node's rect, whatever its pivot.
    static platform::Vec2 Centre(const platform::scene::Node& node) {
        return node.Rect().LocalToWorld().Apply(node.Rect().LocalRect().Center());
    }
    void Tap(platform::Vec2 canvasPoint) {
        events->PointerDown({canvasPoint.x, 1280.0f - canvasPoint.y});
        events->PointerUp({canvasPoint.x, 1280.0f - canvasPoint.y});
        Run(1.0f / 60.0f);
    }
    void Tap(const platform::scene::Node& node) { Tap(Centre(node)); }
    void Tap(const core::UIButton& button) { Tap(button.GetNode()); }

    // The dialog's message text, or empty when none is open.
    std::string DialogText() const {
        return dialog != nullptr && dialog->IsOpen() ? dialog->messageLabel()->GetText() : std::string();
    }
    void Shot(const std::string& name) {
        Render();
        SaveScreenshot(name.c_str());
    }
    std::vector<std::string> Sounds() const { return sounds.Started(); }

    platform::SimulatedClock clock;
    platform::ScopedClock scopedClock{clock};
    platform::ui::EventSystem* events = nullptr;
    platform::ui::CanvasGroup* input = nullptr;
    core::MessageDialog* dialog = nullptr;
};
