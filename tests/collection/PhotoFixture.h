#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "../core/ScreenFixture.h"
#include "core/data/Catalogue.h"
#include "core/data/NewMarks.h"
#include "core/data/PlayerData.h"
#include "core/ui/MessageDialog.h"
#include "platform/render/Texture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"

// The offscreen canvas with the pack's tables, a player, the message box and the pointer, for
// the photo screens. Messages are answered by the test (AnswerMessage) or left open.
class PhotoFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        auto loaded = core::Catalogue::Load();
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        catalogue.emplace(std::move(loaded).value());
        player.index = 0;
        player.critterNumList.assign(400, 0);
        player.stampList.assign(100, false);
        for (int id = 1; id <= 12; ++id) player.stampList[size_t(id)] = true;
        auto& root = engine.GetScene().Root();
        group = &root.AddComponent<platform::ui::CanvasGroup>();
        events = &root.AddComponent<platform::ui::EventSystem>();
        platform::ui::EventSystem::InstallInputHook(engine);
        AddSounds({"Se_Ui_Click01", "Se_Ui_CheckOn"});
    }

    // Built after the screen so that it draws on top.
    void AddMessageDialog() {
        dialog = &core::MessageDialog::Create(engine.GetScene().Root());
        dialog->setInputEnabled = [this](bool on) { SetEnabled(on); };
        dialog->Init();
    }
    void SetEnabled(bool on) {
        enabled = on;
        group->interactable = group->blocksRaycasts = on;
    }
    // Shows the message in the real box when there is one; remembers it either way.
    void ShowMessage(core::MessageDialog::Message message) {
        messages.push_back(message.str);
        pending = message;
        if (dialog) dialog->ShowMessageDialog(std::move(message));
    }
    // OK on the message shown last.
    void AnswerMessage(bool ok = true) {
        ASSERT_TRUE(pending.has_value());
        auto message = std::move(*pending);
        pending.reset();
        if (dialog) {
            Run(0.5f);
            if (ok) dialog->OkAction();
            else dialog->CancelAction();
            Run(0.5f);
            return;
        }
        if (ok && message.okAction) message.okAction();
        if (!ok && message.cancelAction) message.cancelAction();
    }

    // Canvas units from the lower left.
    void Tap(platform::Vec2 at) {
        events->PointerDown({at.x, 1280 - at.y});
        Run(0.05f);
        events->PointerUp({at.x, 1280 - at.y});
        Run(0.05f);
    }
    void Drag(platform::Vec2 from, platform::Vec2 to) {
        events->PointerDown({from.x, 1280 - from.y});
        Run(0.05f);
        for (int i = 1; i <= 6; ++i) {
            const float t = float(i) / 6;
            events->PointerMove({from.x + (to.x - from.x) * t, 1280 - (from.y + (to.y - from.y) * t)});
            Run(1.0f / 60);
        }
        events->PointerUp({to.x, 1280 - to.y});
        Run(0.05f);
    }

    // A portrait test photo: a sky gradient over a green floor, with a red block at the upper left.
    static std::shared_ptr<platform::render::Texture> TestPhoto(int width = 288, int height = 352) {
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
                const bool floor = y > height * 2 / 3;
                const bool block = x < width / 4 && y < height / 5;
                p[0] = block ? 230 : floor ? 90 : uint8_t(120 + y * 100 / height);
                p[1] = block ? 40 : floor ? 170 : uint8_t(170 + y * 60 / height);
                p[2] = block ? 40 : floor ? 80 : 240;
                p[3] = 255;
            }
        return platform::render::Texture::Create(width, height, std::move(rgba)).value();
    }

    std::optional<core::Catalogue> catalogue;
    core::PlayerData player;
    core::NewMarks marks;
    platform::ui::CanvasGroup* group = nullptr;
    platform::ui::EventSystem* events = nullptr;
    core::MessageDialog* dialog = nullptr;
    bool enabled = true;
    std::vector<std::string> messages;
    std::optional<core::MessageDialog::Message> pending;
    int saves = 0;
};
