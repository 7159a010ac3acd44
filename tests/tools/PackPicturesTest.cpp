// Every picture key that the app's loaders and tables can ask for must be in the built pack,
// with sheets cut into the frames their users count on.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const fs::path Pack = fs::path(BB_BINARY_DIR) / "assets";

// A file that cannot be opened gives an empty string, which the callers turn into a zero size or a
// parse error.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Throws when the table is missing or is not JSON, so a test should check that the pack exists
// before it gets here.
json Table(const std::string& name) { return json::parse(ReadAll(Pack / "Data" / (name + ".txt"))); }

struct PngSize {
    int width = 0;
    int height = 0;
};

// Width and height from the PNG header; zero when the file is not a PNG.
PngSize ReadPngSize(const fs::path& path) {
    const std::string bytes = ReadAll(path);
    // 24 bytes reach to the end of the height field: 8 of signature, 4 of chunk length, 4 of chunk
    // name, then 4 of width at offset 16 and 4 of height at offset 20.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {};
    const auto be32 = [&](std::size_t at) {
        // PNG stores numbers with the highest byte first: 00 00 01 40 gives 256 + 64 = 320.
        // Without the casts a byte from 0x80 up would be negative where char is signed and would
        // spoil the result.
        return static_cast<int>(
            (static_cast<std::uint8_t>(bytes[at]) << 24) | (static_cast<std::uint8_t>(bytes[at + 1]) << 16) |
            (static_cast<std::uint8_t>(bytes[at + 2]) << 8) | static_cast<std::uint8_t>(bytes[at + 3]));
    };
    return {be32(16), be32(20)};
}

// Every key, with the number of frames its sheet must have (0: a single picture, no sidecar needed).
std::vector<std::pair<std::string, int>> ExpectedPictures() {
    std::vector<std::pair<std::string, int>> keys;
    const auto add = [&](std::string key, int frames = 0) { keys.emplace_back(std::move(key), frames); };
    // Land ids come from three tables: creatures, lands and photo frames. The set merges them, so
    // a land's backgrounds and icon are asked for once.
    std::set<int> lands;
    for (const json& row : Table("CritterData")) {
        const std::string n = std::to_string(row["rosterNumber"].get<int>());
        const bool partner = row["player"].get<int>() > 0;
        add("Critters/Critter" + n + ".png", partner ? 16 : 8);
        add("Critters/CritIcon" + n + ".png");
        add("Stamps/CritStamp" + n + ".png", 2);
        if (partner) {
            for (const char* family :
                 {"Critters/CritterLogo", "Critters/CritterSleep", "Critters/CritterAdvice", "PlayerIcons/PlayerIcon"})
                add(family + n + ".png");
        }
        lands.insert(row["landId"].get<int>());
    }
    // The title screen shows this creature's logo when no player exists yet.
    add("Critters/CritterLogo25.png");
    for (const json& row : Table("CostumeData")) {
        const std::string id = std::to_string(row["id"].get<int>());
        // When acquired is 0 or 1 the same key is added twice, which only repeats its check; a
        // value of 2 adds a third variant.
        for (int variant : {0, 1, row["acquired"].get<int>()})
            add("Costumes/Costume" + id + "_" + std::to_string(variant) + ".png");
        add("Costumes/CostumeIcon" + id + ".png");
        add("CostumeEffects/CostumeEffect" + id + ".png");
    }
    // Kept for the ball loop further down, which runs to the larger of 4 and this id less 4: a
    // highest title of 10 asks for balls 1 to 6, one of 8 or less for balls 1 to 4.
    int highestTitle = 0;
    for (const json& row : Table("TitleData")) {
        const std::string id = std::to_string(row["id"].get<int>());
        add("Titles/Title" + id + ".png");
        add("Titles/TitleIcon" + id + ".png");
        highestTitle = std::max(highestTitle, row["id"].get<int>());
    }
    for (const json& row : Table("StampData")) add("Stamps/Stamp" + std::to_string(row["id"].get<int>()) + ".png", 2);
    for (const json& row : Table("LandData")) {
        const std::string land = std::to_string(row["landId"].get<int>());
        lands.insert(row["landId"].get<int>());
        for (int page = 1; page <= row["page"].get<int>(); ++page)
            add("Lands/Textures/Land" + land + "Page" + std::to_string(page) + ".png");
    }
    for (const json& row : Table("PhotoFrameData")) {
        const std::string sub = std::to_string(row["subId"].get<int>());
        if (row["type"].get<int>() == 0) {
            add("PhotoFrames/Frame" + sub + "Top.png");
            add("PhotoFrames/Frame" + sub + "Bottom.png");
        } else {
            // Other types have no frame art of their own: subId is then used as a land id, and
            // that land's top and bottom pictures are required instead.
            lands.insert(row["subId"].get<int>());
        }
    }
    for (int land : lands) {
        const std::string n = std::to_string(land);
        add("Lands/Textures/Land" + n + "Top.png");
        add("Lands/Textures/Land" + n + "Bottom.png");
        add("Lands/Icons/LandIcon" + n + ".png");
    }
    // Ball ids follow the highest medal: 1..3 as they are, 4, then the medal id less 4.
    for (int ball = 1; ball <= std::max(4, highestTitle - 4); ++ball)
        for (int mode = 0; mode < 3; ++mode)
            add("CritBalls/CritBall" + std::to_string(ball) + "_" + std::to_string(mode) + ".png");
    for (int mode = 0; mode < 3; ++mode) add("CritBalls/CritBallSpecial_" + std::to_string(mode) + ".png");
    // The heading picture, then seven credit sections.
    add("Credits/Credit0Top.png");
    for (int section = 1; section <= 7; ++section) {
        add("Credits/Credit" + std::to_string(section) + "Top.png");
        add("Credits/Credit" + std::to_string(section) + "Bottom.png");
    }
    // These names come from no table read here, so the list has to be kept up by hand.
    for (const char* thumb : {"ThumbBrushing", "ThumbCaution", "ThumbSettings", "ThumbSnag", "ThumbFailed1",
                              "ThumbFailed2", "ThumbFailed3", "ThumbFailed4", "ThumbToothBrush"})
        add(std::string("Thumbs/") + thumb + ".png");
    for (const json& row : Table("StainData")) add("Stains/Stain" + std::to_string(row["id"].get<int>()) + ".png");
    // One frame instead of 0 makes the sidecar compulsory, since it holds the border that the
    // nine-slice test reads.
    for (const char* piece : {"Panel", "Button", "Circle", "Bar", "Heading"})
        add(std::string("UI/") + piece + ".png", 1);
    return keys;
}

TEST(PackPicturesTest, EveryKeyTheAppAsksForIsAPictureWithItsFrames) {
    ASSERT_TRUE(fs::exists(Pack / "Data" / "CritterData.txt")) << "the pack is not built at " << Pack;
    const auto keys = ExpectedPictures();
    // Guards against tables that parse but hold few rows, with which the loop below would pass
    // after checking very little.
    EXPECT_GT(keys.size(), 1000u);
    for (const auto& [key, frames] : keys) {
        const PngSize size = ReadPngSize(Pack / key);
        if (size.width == 0) {
            ADD_FAILURE() << "missing or not a PNG: " << key;
            continue;
        }
        if (frames == 0) continue;
        const fs::path sidecar = Pack / (key + ".sprites.json");
        const json doc = json::parse(ReadAll(sidecar), nullptr, false);
        // Ends the whole test at the first bad sidecar, unlike a missing picture, because the
        // frames cannot be read without it.
        ASSERT_TRUE(doc.is_object() && doc.contains("sprites")) << "no sidecar for " << key;
        ASSERT_EQ(doc["sprites"].size(), static_cast<std::size_t>(frames)) << key;
        for (const json& sprite : doc["sprites"]) {
            const int x = sprite["x"], y = sprite["y"], w = sprite["width"], h = sprite["height"];
            // A frame may touch the edge: x 320 with width 320 fits a picture 640 wide.
            EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= size.width && y + h <= size.height)
                << key << " frame outside the picture";
        }
    }
}

TEST(PackPicturesTest, CreatureAndStickerFramesAreDesignSized) {
    // A frame 320 pixels wide is a creature or a sticker at its design size.
    for (const char* key :
         {"Critters/Critter1.png", "Critters/Critter2.png", "Stamps/CritStamp2.png", "Stamps/Stamp1.png"}) {
        const json doc = json::parse(ReadAll(Pack / (std::string(key) + ".sprites.json")));
        for (const json& sprite : doc["sprites"]) EXPECT_EQ(sprite["width"].get<int>(), 320) << key;
    }
}

TEST(PackPicturesTest, PicturesAreStoredNoLargerThanTheirLargestDrawnSize) {
    // Pictures whose screens set their size: more pixels than that only fill the pack.
    struct Drawn {
        const char* prefix;  // every picture whose key starts so
        int edge;            // the largest width or height it is drawn at, in canvas units
        const char* where;
    };
    const Drawn drawn[] = {
        {"Critters/CritIcon", 120, "the album list's icon box"},
        {"Critters/CritterLogo", 300, "the title page's partner icon"},
        {"Home/Logo", 460, "the title page's logo"},
    };
    for (const Drawn& d : drawn) {
        // Counts the matches, so that a renamed family fails instead of passing with nothing
        // checked.
        int found = 0;
        // The prefix is split into a folder to list and the start of a file name:
        // Critters/CritIcon gives Critters and CritIcon.
        const fs::path folder = (Pack / d.prefix).parent_path();
        const std::string stem = fs::path(d.prefix).filename().string();
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // rfind with position 0 matches only at the start of the name. The extension check
            // leaves out the sidecars, which end in .json.
            if (name.rfind(stem, 0) != 0 || entry.path().extension() != ".png") continue;
            const PngSize size = ReadPngSize(entry.path());
            EXPECT_LE(std::max(size.width, size.height), d.edge)
                << name << " is drawn no larger than " << d.edge << " in " << d.where;
            ++found;
        }
        EXPECT_GT(found, 0) << d.prefix;
    }
}

TEST(PackPicturesTest, TheWholePackStaysUnder120MB) {
    std::uintmax_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(Pack))
        if (entry.is_regular_file()) total += entry.file_size();
    // Decimal megabytes: the limit is 120,000,000 bytes over the whole tree, with sidecars and
    // data tables counted as well as pictures.
    EXPECT_LT(total, 120u * 1000 * 1000) << "the pack holds " << total << " bytes";
}

TEST(PackPicturesTest, UiPiecesCarryANineSliceBorderInsideThePicture) {
    for (const char* piece : {"Panel", "Button", "Circle", "Bar", "Heading"}) {
        const std::string key = std::string("UI/") + piece + ".png";
        const PngSize size = ReadPngSize(Pack / key);
        const json doc = json::parse(ReadAll(Pack / (key + ".sprites.json")));
        const json border = doc["sprites"][0]["border"];
        ASSERT_EQ(border.size(), 4u) << key;
        const int left = border[0], bottom = border[1], right = border[2], top = border[3];
        // Strictly less, so at least one pixel remains between the borders to stretch: left 8 and
        // right 10 would leave 14 of a width of 32.
        EXPECT_LT(left + right, size.width) << key;
        EXPECT_LT(bottom + top, size.height) << key;
    }
}

}  // namespace
