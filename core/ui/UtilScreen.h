#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/Math.h"
#include "platform/tween/TweenHandle.h"

namespace core {
struct CostumeData;
struct CritterData;
struct PlayerData;
}  // namespace core

namespace platform::scene {
class Node;
}

namespace platform::ui {
class Canvas;
class Label;
class ParticleEmitter;
class Toggle;
}  // namespace platform::ui

// The screen helpers of Util: the canvas values, declarative show and hide animations, toggle
// sounds and sizes, particle colours, sprite numbers and the texts built from records. Main
// thread only.
namespace Util {

// Size of the root canvas in canvas units.
extern platform::Vec2 canvasSizeDelta;
// The canvas's reference pixels per unit.
extern float pixelsPerUnit;
// World position of the screen's bottom-left corner.
extern platform::Vec2 leftBottomWorldPoint;

// Takes the canvas values from the app's canvas as it is now sized.
void Init(const platform::ui::Canvas& canvas);

// The localised birth date of the record ("ReferenceSelect"/"Birthday", or "Birthday_2" with
// `type2`), its placeholders filled with the year, the two-digit and plain month and day.
std::string GetBirthString(const core::PlayerData& player, bool type2 = false);
// "Critter_Name"/"Critname_" + the roster number in three digits.
std::string GetCritterName(const core::CritterData& critter);
// "Costume_Name"/"Costume_Name_" + the costume's name number in two digits.
std::string GetCostumeName(const core::CostumeData& costume);
// "Medal_Name"/"Medal_Name_" + the title id in two digits.
std::string GetTitleName(int32_t titleId);

// Plays the node's declarative animations with that id as one set (platform AnimationSet):
// "Show"/"On" activate the node now, "Hide"/"Off" deactivate it before `action` runs. The
// completion waits the longest delay + duration x loops on real time; a later set on the same
// node cancels it. The returned handle is the pending completion.
platform::tween::TweenHandle PlayTweenAnimations(platform::scene::Node& node, std::string_view id,
                                                 std::function<void()> action = {}, bool soon = false);

// The check sounds on every change of the toggle's value while its node is active: on plays
// "Se_Ui_CheckOn" ("Se_Ui_CheckOff" with `isOff`); off plays "Se_Ui_CheckOff" with `offSound`.
void AddToggleSound(platform::ui::Toggle& toggle, bool offSound = false, bool isOff = false);
// Toggle width = min(maxWidth, the label's preferred width + its left inset - its right offset).
void ResetToggleSize(platform::ui::Toggle& toggle, const platform::ui::Label& label, float maxWidth);
void ChangeParticleColor(platform::ui::ParticleEmitter& particles, platform::Color color);
// The number as the font's digit sprites, padded with zeros to `digitCount`.
void SetSpriteNumber(platform::ui::Label& label, long long number, int digitCount = 0);
// A table's HTML colour text (ParseHtmlColorString) as a screen colour.
platform::Color ParseHtmlColor(std::string_view text);

}  // namespace Util
