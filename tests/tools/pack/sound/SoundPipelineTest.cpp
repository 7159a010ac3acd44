/*
 * Runs the sound builder end to end on a small recipe tree and judges it by the files it leaves.
 * The fixture writes the recipes as JSON under a scratch folder, Run hands that folder to
 * RunSound, and Sound and Bytes find and read the results. The first test is one sequence of
 * builds over the same output folder, each step relying on what the step before left there, so its
 * order matters. The second adds one bad recipe at a time and takes it away again.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>

#include "platform/audio/Clip.h"
#include "tools/pack/Sound.h"

namespace tools::pack {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class SoundPipelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name and the process id keep tests, and test programs running at the same
        // time, out of each other's folders.
        root_ =
            fs::path(BB_BINARY_DIR) / "test-data" / "sound-pipeline" /
            (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + std::to_string(::getpid()));
        fs::remove_all(root_);
        // The pack settings are the project's own, so only the styles and recipes below are made
        // up. If the file cannot be read, the parse throws and the test fails here.
        std::ifstream in(std::string(BB_SOURCE_DIR) + "/assets/sound/pack.json");
        json pack = json::parse(in);
        Write("pack.json", pack);
        Write("styles.json", json::parse(R"({"solo": {"parts": [{"role": "lead", "program": 0}]}})"));
        // One tune gives two keys: Bgm_Tune keeps the tempo of 120, Jingle_Tune overrides it with
        // 240.
        Write("music/Tune.json", json::parse(R"({"tempo": 120,
            "sections": {"A": {"chords": "C", "melody": "C5q E5q G5q C6q"}}, "form": ["A"],
            "versions": {"Bgm_Tune": {"style": "solo"}, "Jingle_Tune": {"style": "solo", "tempo": 240}}})"));
        Write("effects/a.json", json::parse(R"({
            "Se_Beep": {"layers": [{"wave": "sine", "f": 880, "d": 0.1}]},
            "Se_Boop": {"layers": [{"wave": "triangle", "f": 440, "d": 0.1}]}})"));
    }
    void TearDown() override {
        // With an error code the removal does not throw, so a failed cleanup does not fail the
        // test.
        std::error_code error;
        fs::remove_all(root_, error);
    }

    void Write(const std::string& name, const json& content) {
        fs::create_directories((root_ / "recipes" / name).parent_path());
        // The temporary stream is closed at the end of the statement, so the recipe is fully
        // written before a Run reads it.
        std::ofstream(root_ / "recipes" / name) << content.dump(2);
    }
    platform::Status Run() {
        // RunSound takes string views, so both paths need named strings that live until the call
        // returns.
        const std::string recipes = (root_ / "recipes").string(), out = (root_ / "pack").string();
        return RunSound({"--recipes", recipes, "--out", out, "--jobs", "2"});
    }
    // Where the sound of a key goes: music and jingles are Ogg Vorbis, effects WAV.
    fs::path Sound(const std::string& family, const std::string& key) const {
        return root_ / "pack" / "Audio" / family / (key + (family == "Se" ? ".wav" : ".ogg"));
    }
    std::string Bytes(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path root_;
};

TEST_F(SoundPipelineTest, RendersEveryKeyAndRebuildsOnlyWhatChanged) {
    ASSERT_TRUE(Run());
    for (const auto& [family, key] :
         {std::pair{"Bgm", "Bgm_Tune"}, {"Jingle", "Jingle_Tune"}, {"Se", "Se_Beep"}, {"Se", "Se_Boop"}})
        ASSERT_TRUE(fs::exists(Sound(family, key))) << key;
    // The loop is exactly one pass of its bar (2 s at 120 beats a minute), compressed or not.
    const int rate = json::parse(Bytes(root_ / "recipes" / "pack.json"))["families"]["Bgm"]["rate"];
    const std::string tune = Bytes(Sound("Bgm", "Bgm_Tune"));
    // The span only points into `tune`, which must therefore outlive the decoding.
    auto clip = platform::audio::Clip::Decode("Bgm_Tune",
                                              std::span(reinterpret_cast<const uint8_t*>(tune.data()), tune.size()));
    ASSERT_TRUE(clip) << clip.error();
    EXPECT_EQ((*clip)->Frames(), 2u * static_cast<unsigned>(rate));
    EXPECT_EQ((*clip)->SampleRate(), rate);
    // The limit is a quarter of two seconds at four bytes a frame: at a rate of 48000 that is
    // 96000 bytes out of 384000.
    EXPECT_LT(tune.size(), 2u * 4u * static_cast<unsigned>(rate) / 4) << "the music is stored compressed";

    // An unchanged write time shows that a file was left alone; equal bytes would not, since a
    // rebuild could produce them again. Se_Boop is meant to change, so its bytes are kept instead.
    const auto tuneTime = fs::last_write_time(Sound("Bgm", "Bgm_Tune"));
    const auto beepTime = fs::last_write_time(Sound("Se", "Se_Beep"));
    const std::string boop = Bytes(Sound("Se", "Se_Boop"));
    // Se_Beep stays the same in a file that changes, so this also checks that rebuilding goes by
    // key and not by recipe file.
    Write("effects/a.json", json::parse(R"({
        "Se_Beep": {"layers": [{"wave": "sine", "f": 880, "d": 0.1}]},
        "Se_Boop": {"layers": [{"wave": "triangle", "f": 330, "d": 0.2}]}})"));
    ASSERT_TRUE(Run());
    EXPECT_EQ(fs::last_write_time(Sound("Bgm", "Bgm_Tune")), tuneTime);
    EXPECT_EQ(fs::last_write_time(Sound("Se", "Se_Beep")), beepTime);
    EXPECT_NE(Bytes(Sound("Se", "Se_Boop")), boop);

    // A file no recipe makes any more is removed.
    Write("effects/a.json", json::parse(R"({"Se_Beep": {"layers": [{"wave": "sine", "f": 880, "d": 0.1}]}})"));
    ASSERT_TRUE(Run());
    EXPECT_FALSE(fs::exists(Sound("Se", "Se_Boop")));
    EXPECT_EQ(fs::last_write_time(Sound("Se", "Se_Beep")), beepTime);

    // A family stored in another format leaves no file of the old one.
    json pack = json::parse(Bytes(root_ / "recipes" / "pack.json"));
    pack["families"]["Jingle"]["format"] = "wav";
    Write("pack.json", pack);
    // Sound gives the .ogg name for a jingle whatever pack.json says, so this is still the old
    // file, and the new one is spelled out below.
    const fs::path oldJingle = Sound("Jingle", "Jingle_Tune");
    ASSERT_TRUE(Run());
    EXPECT_FALSE(fs::exists(oldJingle));
    EXPECT_TRUE(fs::exists(root_ / "pack" / "Audio" / "Jingle" / "Jingle_Tune.wav"));
}

TEST_F(SoundPipelineTest, RefusesKeysMadeTwiceOrOfNoFamilyAndBadRecipes) {
    // effects/a.json already makes Se_Beep, so the key now has two recipes.
    Write("effects/b.json", json::parse(R"({"Se_Beep": {"layers": [{"wave": "sine", "d": 0.1}]}})"));
    EXPECT_FALSE(Run());
    // Each bad recipe goes before the next comes, so that every refusal has a single cause.
    fs::remove(root_ / "recipes" / "effects" / "b.json");
    Write("effects/c.json", json::parse(R"({"Beep": {"layers": [{"wave": "sine", "d": 0.1}]}})"));
    EXPECT_FALSE(Run());
    fs::remove(root_ / "recipes" / "effects" / "c.json");
    Write("music/Bad.json", json::parse(R"({"tempo": 120, "sections": {"A": {"chords": "C", "melody": "C5q"}},
        "form": ["A"], "versions": {"Bgm_Bad": {"style": "solo"}}})"));
    const platform::Status status = Run();
    ASSERT_FALSE(status);
    // The message has to name the key at fault, so that the recipe can be found among many.
    EXPECT_NE(status.error().find("Bgm_Bad"), std::string::npos) << status.error();
    fs::remove(root_ / "recipes" / "music" / "Bad.json");
    // The tree builds again once the bad files are gone, so the refusals above came from them.
    EXPECT_TRUE(Run());
    EXPECT_FALSE(RunSound({"--bogus", "1"}));
    EXPECT_FALSE(RunSound({"--out"}));
}

}  // namespace
}  // namespace tools::pack
