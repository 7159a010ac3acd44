// The built asset pack holds a sound for every key the app can ask for, and every sound there
// decodes, has a sensible length, is not silent, and (when it loops) runs into its own start
// without a click.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/Clip.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path Pack = fs::path(BB_BINARY_DIR) / "assets";
constexpr int SpecialCreatureId = 152;  // never gets the second-collection music variant

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Every key the screens, the session and the widgets name, with the catalogue-dependent ones
// (stage music by land, boss music by rarity, each with its second-collection variant)
// expanded over the creature table the pack ships.
std::set<std::string> KeysTheAppAsksFor() {
    std::set<std::string> keys = {
        "Bgm_Main01",
        "Bgm_Main02",
        "Bgm_Main03",
        "Bgm_Main04",
        "Bgm_Main05",
        "Bgm_Main01_v2",
        "Bgm_Main02_v2",
        "Bgm_Main03_v2",
        "Bgm_Main04_v2",
        "Bgm_Main05_v2",
        "Bgm_Capture",
        "Bgm_Capture_v2",
        "Bgm_Headgear",
        "Jingle_Title",
        "Jingle_Title_v2",
        "Jingle_Fanfare01",
        "Jingle_Fanfare01_v2",
        "Jingle_Fanfare02",
        "Jingle_Fanfare02_v2",
        "Jingle_Success",
        "Jingle_Failed",
        "Se_Ui_Button",
        "Se_Ui_Button_Camera",
        "Se_Ui_Button_Bromble",
        "Se_Ui_Button_Expand",
        "Se_Ui_Button_Gamestart",
        "Se_Ui_Button_Reduce",
        "Se_Ui_Button_Reverse",
        "Se_Ui_Cancel",
        "Se_Ui_CheckOff",
        "Se_Ui_CheckOn",
        "Se_Ui_Click01",
        "Se_Ui_Curtain_Close",
        "Se_Ui_Curtain_Open",
        "Se_Ui_Bromble_Explosion",
        "Se_Ui_HangingRod",
        "Se_Ui_Notice",
        "Se_Ui_Notice2",
        "Se_Ui_Photo_Save",
        "Se_Menu_CritJump",
        "Se_Sys_Applause01",
        "Se_Sys_Applause02",
        "Se_Sys_Applause03",
        "Se_Sys_Applause04",
        "Se_Sys_BallClose",
        "Se_Sys_BallRotate",
        "Se_Sys_BallRotate_v2",
        "Se_Sys_Cracker",
        "Se_Sys_Fall",
        "Se_Sys_Whistle",
        "Se_Countdown",
        "Se_CritSnore",
        "Se_Result_BallClose",
        "Se_Result_BallDrop",
        "Se_Result_BallSnag",
        "Se_Result_BallJuggle",
        "Se_Result_BallOpen",
        "Se_Result_BallShake",
        "Se_Result_BallThrow",
        "Se_Result_Capture",
        "Se_Result_CritName",
        "Se_Result_Runaway",
        "Se_Result_Runaway2",
        "Se_Vfx_Brush",
        "Se_Vfx_Burst",
        "Se_Vfx_Clean",
        "Se_Vfx_Glitter",
        "Se_Vfx_Hit1",
        "Se_Vfx_Hit2",
        "Se_Vfx_Notget",
        "Se_Vfx_Pow",
        "Se_Vfx_Smoke",
        "Se_Vfx_Wet",
        "Se_Vfx_Shoot_Quill",
        "Se_Vfx_Shoot_Rusk",
        "Se_Vfx_Shoot_Meppel",
        "Se_Vfx_Shoot_Varrow",
        "Se_Vfx_Shoot_Tobbin",
    };
    for (int album = 1; album <= 6; ++album) {
        keys.insert("Bgm_Roster" + TwoDigits(album));
        keys.insert("Bgm_Roster" + TwoDigits(album) + "_v2");
    }
    const json critters = json::parse(ReadFile(Pack / "Data" / "CritterData.txt"), nullptr, false);
    EXPECT_TRUE(critters.is_array() && !critters.empty()) << "the pack's creature table is missing";
    if (!critters.is_array()) return keys;
    for (const json& row : critters) {
        const bool second = row.value("collectionId", 1) == 2 && row.value("id", 0) != SpecialCreatureId;
        const std::string suffix = second ? "_v2" : "";
        const int rarity = row.value("rarity", 0);
        keys.insert("Bgm_Stage" + TwoDigits(row.value("landId", 7)) + suffix);
        keys.insert("Bgm_Boss" + std::string(rarity == 3 ? "03" : rarity == 2 ? "02" : "01") + suffix);
    }
    return keys;
}

// Effects the app plays on repeat: they must loop as cleanly as the music.
const std::set<std::string> LoopingEffects = {"Se_Ui_Button_Bromble", "Se_CritSnore"};

std::string FamilyOf(const std::string& key) { return key.substr(0, key.find('_')); }
// Music and jingles are Ogg Vorbis, effects WAV.
std::string Extension(const std::string& family) { return family == "Se" ? ".wav" : ".ogg"; }

struct Range {
    double shortest;
    double longest;
};
const std::map<std::string, Range> Lengths = {{"Bgm", {15.0, 60.0}}, {"Jingle", {1.5, 12.0}}, {"Se", {0.03, 6.0}}};

float Rms(const std::vector<float>& samples, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return to > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(to - from))) : 0.0f;
}

TEST(SoundPackTest, EverySoundTheAppAsksForIsInThePack) {
    const std::set<std::string> keys = KeysTheAppAsksFor();
    EXPECT_GE(keys.size(), 100u);  // the expansion over lands and rarities took place
    for (const std::string& key : keys) {
        const fs::path file = Pack / "Audio" / FamilyOf(key) / (key + Extension(FamilyOf(key)));
        EXPECT_TRUE(fs::exists(file)) << "missing " << file;
    }
}

TEST(SoundPackTest, ThePackHoldsNoSoundNobodyAsksFor) {
    const std::set<std::string> keys = KeysTheAppAsksFor();
    for (const char* family : {"Bgm", "Jingle", "Se"}) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(Pack / "Audio" / family, error)) {
            const std::string key = entry.path().stem().string();
            EXPECT_TRUE(keys.count(key)) << entry.path() << " is no key the app plays (a misspelt recipe?)";
            EXPECT_EQ(entry.path().extension(), Extension(family)) << entry.path();
        }
    }
}

TEST(SoundPackTest, SoundsDecodeHaveTheirLengthAreAudibleAndLoopCleanly) {
    for (const std::string& key : KeysTheAppAsksFor()) {
        SCOPED_TRACE(key);
        const std::string family = FamilyOf(key);
        const std::string bytes = ReadFile(Pack / "Audio" / family / (key + Extension(family)));
        if (bytes.empty()) continue;  // reported by the test above
        auto clip =
            platform::audio::Clip::Decode(key, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        ASSERT_TRUE(clip) << clip.error();
        // The player resamples to its output rate; these are rates it reads without loss of range.
        EXPECT_GE((*clip)->SampleRate(), 32000);
        EXPECT_LE((*clip)->SampleRate(), 48000);
        const Range range = Lengths.at(family);
        EXPECT_GE((*clip)->DurationSeconds(), range.shortest);
        EXPECT_LE((*clip)->DurationSeconds(), range.longest);

        std::vector<float> s((*clip)->Samples().size());
        for (size_t i = 0; i < s.size(); ++i) s[i] = (*clip)->Sample(i);
        const size_t channels = static_cast<size_t>((*clip)->Channels());
        EXPECT_GT(Rms(s, 0, s.size()), 0.02f) << "too quiet to hear over the music";
        float peak = 0.0f;
        for (float v : s) peak = std::max(peak, std::fabs(v));
        EXPECT_LT(peak, 0.99f) << "clipped";

        if (family != "Bgm" && !LoopingEffects.count(key)) {
            // A single play ends at rest, not on a step.
            for (size_t c = 0; c < channels; ++c) EXPECT_LT(std::fabs(s[s.size() - channels + c]), 0.01f);
            continue;
        }
        // Looping: the step from the last sample to the first is no bigger than the steps the
        // sound itself takes around that point, and the level runs on across it.
        const size_t frames = (*clip)->Frames();
        const size_t window = static_cast<size_t>((*clip)->SampleRate()) / 200;  // 5 ms
        for (size_t c = 0; c < channels; ++c) {
            float local = 0.0f;
            for (size_t f = 1; f < window; ++f) {
                local = std::max(local, std::fabs(s[f * channels + c] - s[(f - 1) * channels + c]));
                const size_t g = frames - f;
                local = std::max(local, std::fabs(s[g * channels + c] - s[(g - 1) * channels + c]));
            }
            const float wrap = std::fabs(s[c] - s[(frames - 1) * channels + c]);
            EXPECT_LE(wrap, std::max(2.0f * local, 2e-3f)) << "click at the loop point, channel " << c;
        }
        // Music that ends in dead silence stumbles on every pass, even without a click (an
        // effect such as a snore may rest between breaths).
        if (family == "Bgm") {
            EXPECT_GT(Rms(s, (frames - window) * channels, frames * channels), 1e-4f)
                << "silent gap before the loop point";
        }
    }
}

}  // namespace
