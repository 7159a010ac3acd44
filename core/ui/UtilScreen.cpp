/*
 * Supplies shared screen helpers to the UI code: canvas measurements kept as globals, localised
 * texts built from records, toggle sounds and widths, and digit-sprite labels. The measurements
 * hold preset values until Init copies them from a canvas, and they don't follow later canvas
 * changes unless Init runs again. The text builders form a table key from a record's number and
 * look it up, and the remaining helpers act directly on the widget passed in.
 */
#include "core/ui/UtilScreen.h"

#include <cstdio>

#include "core/data/CostumeData.h"
#include "core/data/CritterData.h"
#include "core/data/PlayerData.h"
#include "core/data/Util.h"
#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "platform/tween/AnimationSet.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/WorldSpace.h"

namespace Util {

platform::Vec2 canvasSizeDelta = platform::ReferenceCanvas;
float pixelsPerUnit = 100.0f;
platform::Vec2 leftBottomWorldPoint{-3.6f, -6.4f};

void Init(const platform::ui::Canvas& canvas) {
    canvasSizeDelta = canvas.CanvasSizeDelta();
    pixelsPerUnit = canvas.ReferencePixelsPerUnit();
    leftBottomWorldPoint = platform::ui::WorldSpace::Of(canvas).LeftBottomWorldPoint();
}

namespace {

// Pads but never truncates: 7 gives "07" and 123 gives "123". The buffer has room for any 32-bit
// int, sign included.
std::string TwoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

void PlayIfActive(const platform::scene::Node& node, std::string_view key) {
    if (!node.ActiveInHierarchy()) return;
    core::SoundManager::Play(key);
}

}  // namespace

std::string GetBirthString(const core::PlayerData& player, bool type2) {
    std::string text = GetLocalizeText("ReferenceSelect", type2 ? "Birthday_2" : "Birthday");
    // "BirthDate_m" is a prefix of "BirthDate_mm", and likewise for the day, so the longer
    // placeholders are filled first. Filling the short ones first could consume part of the long
    // ones and leave a stray letter.
    text = GetReplaceText(text, "BirthDate_yyyy", std::to_string(player.birthYear));
    text = GetReplaceText(text, "BirthDate_mm", TwoDigits(player.birthMonth));
    text = GetReplaceText(text, "BirthDate_dd", TwoDigits(player.birthDay));
    text = GetReplaceText(text, "BirthDate_m", std::to_string(player.birthMonth));
    return GetReplaceText(text, "BirthDate_d", std::to_string(player.birthDay));
}

std::string GetCritterName(const core::CritterData& critter) {
    char label[32];
    std::snprintf(label, sizeof label, "Critname_%03d", critter.rosterNumber);
    return GetLocalizeText("Critter_Name", label);
}

std::string GetCostumeName(const core::CostumeData& costume) {
    return GetLocalizeText("Costume_Name", "Costume_Name_" + TwoDigits(costume.nameId));
}

std::string GetTitleName(int32_t titleId) { return GetLocalizeText("Medal_Name", "Medal_Name_" + TwoDigits(titleId)); }

platform::tween::TweenHandle PlayTweenAnimations(platform::scene::Node& node, std::string_view id,
                                                 std::function<void()> action, bool soon) {
    return platform::tween::AnimationSet::Play(node, id, std::move(action), soon);
}

void AddToggleSound(platform::ui::Toggle& toggle, bool offSound, bool isOff) {
    platform::scene::Node* node = &toggle.GetNode();
    // The listener holds a plain pointer to the node, so the node must still exist whenever the
    // toggle raises the event. Activity is tested at each change, not at registration.
    toggle.onValueChanged.AddListener([node, offSound, isOff](bool on) {
        if (on) PlayIfActive(*node, isOff ? "Se_Ui_CheckOff" : "Se_Ui_CheckOn");
        else if (offSound) PlayIfActive(*node, "Se_Ui_CheckOff");
    });
}

void ResetToggleSize(platform::ui::Toggle& toggle, const platform::ui::Label& label, float maxWidth) {
    const auto& rect = label.GetNode().Rect();
    // For a preferred width of 120, a left offset of 30 and a right offset of -10, this gives 160;
    // a maxWidth of 150 would then cap it.
    const float width = label.PreferredWidth() + rect.OffsetMin().x - rect.OffsetMax().x;
    toggle.GetNode().Rect().sizeDelta.x = std::min(maxWidth, width);
}

void ChangeParticleColor(platform::ui::ParticleEmitter& particles, platform::Color color) {
    particles.SetStartColor(color);
}

void SetSpriteNumber(platform::ui::Label& label, long long number, int digitCount) {
    const std::string digits = std::to_string(number);
    std::string text;
    // With number 42 and digitCount 4, two zero sprites precede those for 4 and 2. A number
    // already long enough gets no padding and is not cut.
    for (int i = static_cast<int>(digits.size()); i < digitCount; ++i) text += "<sprite=0 tint=1>";
    for (char c : digits) text += std::string("<sprite=") + c + " tint=1>";
    label.SetText(std::move(text));
}

platform::Color ParseHtmlColor(std::string_view text) {
    const Color c = ParseHtmlColorString(text);
    return {c.r, c.g, c.b, c.a};
}

}  // namespace Util
