/*
 * Runs the art tool from recipe to output on small recipes and checks the files it leaves behind.
 * A test writes recipe JSON, calls Run, then looks at the pack folder through file checks, sprite
 * sidecars or raw PNG header bytes. Pictures are drawn from one SVG that SetUp writes, whose
 * {{fill}} is replaced by a layer's vars, and from the emoji of the source tree. The pack, cache
 * and contact folders outlast a Run within a test, which lets a later Run show what is redrawn.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/pack/Art.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class ArtPipelineTest : public ::testing::Test {
protected:
    // The folder lies in the build tree and outlives the process, so the outputs and cache of an
    // earlier run are removed first; otherwise an old picture could pass for one drawn now. The
    // test's name in the path keeps the tests out of each other's files.
    void SetUp() override {
        root_ = fs::path(BB_BINARY_DIR) / "test-data" / "art-pipeline" /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root_);
        fs::create_directories(root_ / "recipes");
        Write(
            "recipes/dot.svg",
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32"><circle cx="16" cy="16" r="12" fill="{{fill}}"/></svg>)");
    }

    // The temporary stream closes at the end of the statement, so the text is written out before
    // the next Run reads it. The folder in the name must exist already.
    void Write(const std::string& name, const std::string& text) { std::ofstream(root_ / name) << text; }

    platform::Status Run() {
        const std::string recipes = (root_ / "recipes").string(), pack = (root_ / "pack").string(),
                          cache = (root_ / "cache").string(), contact = (root_ / "contact").string(),
                          emoji = (fs::path(BB_SOURCE_DIR) / "assets" / "art" / "emoji").string();
        return tools::pack::RunArt({"--recipes", recipes, "--emoji", emoji, "--pack", pack, "--cache", cache,
                                    "--contact", contact, "--jobs", "2"});
    }

    // Parsing with exceptions off turns a missing or broken sidecar into a discarded value; a
    // missing file simply reads as empty text.
    json Sidecar(const std::string& key) {
        std::ifstream in(root_ / "pack" / (key + ".sprites.json"));
        std::stringstream text;
        text << in.rdbuf();
        return json::parse(text.str(), nullptr, false);
    }

    fs::file_time_type Stamp(const std::string& key) { return fs::last_write_time(root_ / "pack" / key); }

    fs::path root_;
};

TEST_F(ArtPipelineTest, TemplatesExpandPerItemAndSheetsListFramesInReadingOrder) {
    Write("recipes/dots.json", R"({
      "family": "dots",
      "templates": [
        {"key": "Dots/Dot{{id}}.png", "size": [32, 32], "contact": true, "layers": [{"svg": "dot.svg", "vars": {"fill": "{{fill}}"}}]},
        {"key": "Dots/Sheet{{id}}.png", "when": "{{sheet}}", "size": [32, 32], "columns": 2,
         "frames": [{"s": 1}, {"s": 0.8}, {"s": 0.6}], "layers": [{"svg": "dot.svg", "scale": "{{s}}", "vars": {"fill": "{{fill}}"}}]}
      ],
      "items": [{"id": 1, "fill": "#ff0000", "sheet": true}, {"id": 2, "fill": "#00ff00", "sheet": false}]
    })");
    ASSERT_TRUE(Run());
    EXPECT_TRUE(fs::exists(root_ / "pack" / "Dots" / "Dot1.png"));
    EXPECT_TRUE(fs::exists(root_ / "pack" / "Dots" / "Dot2.png"));
    EXPECT_TRUE(fs::exists(root_ / "pack" / "Dots" / "Sheet1.png"));
    // Item 2 has sheet set to false, so the template's "when" drops it, while item 1 gets both
    // pictures.
    EXPECT_FALSE(fs::exists(root_ / "pack" / "Dots" / "Sheet2.png"));
    EXPECT_TRUE(fs::exists(root_ / "contact" / "dots.png"));
    // Three frames in two columns: the first row sits at the top, so its y (counted from the
    // bottom) is one frame height.
    const json sprites = Sidecar("Dots/Sheet1.png")["sprites"];
    // Stops here on a wrong count, because the lines below index frames 0 to 2. Two rows of 32
    // make the sheet 64 high, and the third frame starts the bottom row at (0, 0).
    ASSERT_EQ(sprites.size(), 3u);
    EXPECT_EQ(sprites[0]["x"], 0);
    EXPECT_EQ(sprites[0]["y"], 32);
    EXPECT_EQ(sprites[1]["x"], 32);
    EXPECT_EQ(sprites[1]["y"], 32);
    EXPECT_EQ(sprites[2]["x"], 0);
    EXPECT_EQ(sprites[2]["y"], 0);
    // A single picture without a border needs no sidecar.
    EXPECT_FALSE(fs::exists(root_ / "pack" / "Dots" / "Dot1.png.sprites.json"));
}

TEST_F(ArtPipelineTest, OnlyChangedRecipesAndInputsAreRedrawn) {
    Write("recipes/ui.json", R"({"pictures": [
      {"key": "UI/A.png", "size": [32, 32], "border": [8, 9, 10, 11], "layers": [{"svg": "dot.svg", "vars": {"fill": "#ffffff"}}]},
      {"key": "UI/B.png", "size": [32, 32], "layers": [{"emoji": "1f436"}]}]})");
    ASSERT_TRUE(Run());
    // Four different numbers, so that a swapped order in the sidecar would show.
    EXPECT_EQ(Sidecar("UI/A.png")["sprites"][0]["border"], json::parse("[8, 9, 10, 11]"));
    const auto a = Stamp("UI/A.png"), b = Stamp("UI/B.png");

    ASSERT_TRUE(Run());
    EXPECT_EQ(Stamp("UI/A.png"), a);
    EXPECT_EQ(Stamp("UI/B.png"), b);

    // The SVG that A reads changes: A is redrawn, B is not.
    Write(
        "recipes/dot.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32"><rect width="32" height="32" fill="{{fill}}"/></svg>)");
    ASSERT_TRUE(Run());
    EXPECT_NE(Stamp("UI/A.png"), a);
    EXPECT_EQ(Stamp("UI/B.png"), b);

    // A deleted output is drawn again even though its recipe is unchanged.
    fs::remove(root_ / "pack" / "UI" / "B.png");
    ASSERT_TRUE(Run());
    EXPECT_TRUE(fs::exists(root_ / "pack" / "UI" / "B.png"));
}

TEST_F(ArtPipelineTest, PicturesAreStoredAsPalettesUnlessTheirRecipeKeepsTrueColour) {
    Write("recipes/dots.json", R"({"pictures": [
      {"key": "P.png", "size": [32, 32], "layers": [{"emoji": "1f436"}]},
      {"key": "T.png", "size": [32, 32], "palette": false, "layers": [{"emoji": "1f436"}]}]})");
    ASSERT_TRUE(Run());
    const auto colourType = [&](const char* key) {
        std::ifstream in(root_ / "pack" / key, std::ios::binary);
        // Byte 25 of a PNG is its colour type: 8 bytes of signature, 4 of chunk length, 4 of chunk
        // name, 4 each of width and height, then 1 of bit depth. The zero fill makes an unreadable
        // file give 0, which matches neither expected value.
        std::string header(26, '\0');
        in.read(header.data(), 26);
        return static_cast<int>(static_cast<unsigned char>(header[25]));
    };
    EXPECT_EQ(colourType("P.png"), 3);  // indexed
    EXPECT_EQ(colourType("T.png"), 6);  // RGBA
}

TEST_F(ArtPipelineTest, BadRecipesFailWithTheirReason) {
    struct Case {
        const char* recipe;
        const char* reason;
    };
    const Case cases[] = {
        {R"({"pictures": [{"key": "A.png", "size": [8, 8], "layers": []}, {"key": "A.png", "size": [8, 8], "layers": []}]})",
         "two recipes make A.png"},
        {R"({"pictures": [{"key": "A.png", "size": [8, 8], "layers": [{"emoji": "nothing"}]}]})", "nothing.webp"},
        {R"({"pictures": [{"key": "A.png", "layers": []}]})", "\"size\""},
        {R"({"pictures": [{"key": "A.png", "size": [8, 8], "layers": [{"svg": "dot.svg", "tint": "red"}]}]})",
         "not a colour"},
        {R"([1, 2])", "not a JSON object"},
        {R"({"pictures": [{"key": "A.png", "size": [8, 8], "palette": "no", "layers": []}]})",
         "\"palette\" must be true or false"},
    };
    // The same file is overwritten in turn, so a Run sees one bad recipe at a time.
    for (const Case& c : cases) {
        Write("recipes/bad.json", c.recipe);
        const platform::Status status = Run();
        ASSERT_FALSE(status) << c.recipe;
        EXPECT_NE(status.error().find(c.reason), std::string::npos) << status.error();
    }
    // Argument errors: an option without its value, then an unknown option.
    EXPECT_FALSE(tools::pack::RunArt({"--recipes"}));
    EXPECT_FALSE(tools::pack::RunArt({"--colour", "x"}));
}

}  // namespace
