/*
 * Test base for the new-player steps: it loads the catalogue, adds an input lock and an event
 * system to the scene root, and offers helpers for players and the pointer. Tests hand SetEnabled,
 * GetPlayerData and CurrentPlayer to a screen as its host callbacks. Tap and Drag feed the event
 * system and run frames, so the screen reacts as time passes.
 */
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "../core/ScreenFixture.h"
#include "core/data/Catalogue.h"
#include "core/data/PlayerData.h"
#include "core/ui/UIButton.h"
#include "platform/scene/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"

// The offscreen canvas with the pack's tables, the three player slots, the input lock and the
// pointer, for the new-player steps. The home background lies behind, as it does in the app.
class StepFixture : public ScreenFixture {
protected:
    // The base SetUp comes first because the rest needs the engine's scene. If the catalogue fails
    // to load, the ASSERT leaves SetUp and gtest skips the test body, so tests may use catalogue
    // without checking it.
    void SetUp() override {
        ScreenFixture::SetUp();
        auto loaded = core::Catalogue::Load();
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        catalogue.emplace(std::move(loaded).value());
        auto& root = engine.GetScene().Root();
        input = &root.AddComponent<platform::ui::CanvasGroup>();
        events = &root.AddComponent<platform::ui::EventSystem>();
        platform::ui::EventSystem::InstallInputHook(engine);
        platform::ui::UiBuilder(root)
            .Child("Background")
            .Anchor(platform::ui::Anchor::Stretch)
            .Image("Home/Background.png")
            .NoRaycast();
        AddSounds({"Se_Ui_Click01", "Se_Ui_Cancel", "Se_Ui_CheckOn", "Se_Ui_CheckOff", "Se_Menu_CritJump"});
    }

    // Sets both flags together; Enabled reads just one of them, so change the lock through here.
    void SetEnabled(bool on) { input->interactable = input->blocksRaycasts = on; }
    bool Enabled() const { return input->interactable; }

    // The slot must be 0 to 2. The first player added becomes current, and later ones don't change
    // that.
    core::PlayerData& AddPlayer(int slot, int critterId) {
        core::PlayerData& player = slots[size_t(slot)];
        player.index = slot;
        player.critterId = critterId;
        catalogue->UpdatePlayerData(player, 0);
        if (current < 0) current = slot;
        return player;
    }
    // Returns a copy, or a default record for a slot out of range, so callers can't alter the
    // slots through it.
    core::PlayerData GetPlayerData(int slot) const {
        if (slot < 0 || slot >= int(slots.size())) return core::PlayerData{};
        return slots[size_t(slot)];
    }
    // Points into slots and sees later changes; null until a player is added.
    const core::PlayerData* CurrentPlayer() const { return current >= 0 ? &slots[size_t(current)] : nullptr; }

    // Canvas point (from the lower left) of a node's centre.
    static platform::Vec2 Centre(const platform::scene::Node& node) { return node.Rect().WorldPosition(); }
    void Tap(const platform::scene::Node& node) { Tap(Centre(node)); }
    void Tap(platform::Vec2 canvasPoint) {
        // The pointer counts y from the top and the canvas from the bottom, 1280 high: canvas y
        // 200 becomes 1080.
        events->PointerDown({canvasPoint.x, 1280.0f - canvasPoint.y});
        events->PointerUp({canvasPoint.x, 1280.0f - canvasPoint.y});
        Run(1.0f / 60.0f);
    }
    void Drag(platform::Vec2 from, platform::Vec2 to) {
        events->PointerDown({from.x, 1280.0f - from.y});
        // Eight equal moves with a frame after each, so a drag of 80 goes in steps of 10. The last
        // move is already at the end point, where the pointer is released.
        for (int i = 1; i <= 8; ++i) {
            const platform::Vec2 p = from + (to - from) * (float(i) / 8.0f);
            events->PointerMove({p.x, 1280.0f - p.y});
            Run(1.0f / 60.0f);
        }
        events->PointerUp({to.x, 1280.0f - to.y});
        Run(1.0f / 60.0f);
    }
    // Whether a tap on the button would act: it is grown, and no group above stops it.
    static bool Clickable(const core::UIButton& button) {
        return button.IsInteractable() && button.GetNode().ActiveInHierarchy() &&
               platform::ui::CanvasGroup::AllowsInteraction(button.GetNode());
    }
    static float GroupAlpha(const platform::scene::Node& node) { return platform::ui::CanvasGroup::AlphaFactor(node); }

    std::optional<core::Catalogue> catalogue;
    std::array<core::PlayerData, 3> slots{};
    int current = -1;
    platform::ui::CanvasGroup* input = nullptr;
    platform::ui::EventSystem* events = nullptr;
};
