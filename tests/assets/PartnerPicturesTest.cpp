// The partners' pictures as the built asset pack ships them: asleep on the home screen a partner
// is as big as awake. The sleeping body breathes at 1.2 times its size (the creature actor's
// sleep), so its picture draws the creature smaller by as much.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr float SleepBodyScale = 1.2f;
constexpr int SheetColumns = 4;

std::string PackFile(const std::string& name) { return std::string(BB_BINARY_DIR) + "/assets/" + name; }

// Width of the opaque part of a picture, in pixels.
int OpaqueWidth(const cv::Mat& picture) {
    std::vector<cv::Mat> channels;
    cv::split(picture, channels);
    if (channels.size() != 4) return 0;
    cv::Mat opaque;
    cv::threshold(channels[3], opaque, 32, 255, cv::THRESH_BINARY);
    return cv::boundingRect(opaque).width;
}

std::vector<int> PartnerRosterNumbers() {
    std::ifstream file(PackFile("Data/CritterData.txt"));
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    const nlohmann::json rows = nlohmann::json::parse(text, nullptr, false);
    std::vector<int> partners;
    if (!rows.is_array()) return partners;
    for (const nlohmann::json& row : rows)
        if (row.value("player", 0) > 0) partners.push_back(row.value("rosterNumber", 0));
    return partners;
}

}  // namespace

TEST(PartnerPictures, AsleepAPartnerIsAsBigAsAwake) {
    const std::vector<int> partners = PartnerRosterNumbers();
    ASSERT_FALSE(partners.empty());
    for (int roster : partners) {
        SCOPED_TRACE(roster);
        const cv::Mat sleeping =
            cv::imread(PackFile("Critters/CritterSleep" + std::to_string(roster) + ".png"), cv::IMREAD_UNCHANGED);
        const cv::Mat sheet =
            cv::imread(PackFile("Critters/Critter" + std::to_string(roster) + ".png"), cv::IMREAD_UNCHANGED);
        ASSERT_FALSE(sleeping.empty());
        ASSERT_FALSE(sheet.empty());
        // Both draw into frames of one size, so their widths compare as drawn.
        const int frame = sheet.cols / SheetColumns;
        ASSERT_EQ(sleeping.cols, frame);
        const int awake = OpaqueWidth(sheet(cv::Rect(0, 0, frame, frame)));
        ASSERT_GT(awake, 0);
        const float ratio = float(OpaqueWidth(sleeping)) * SleepBodyScale / float(awake);
        // Lying down it spreads a little wider than it stands.
        EXPECT_GT(ratio, 0.85f);
        EXPECT_LT(ratio, 1.2f);
    }
}
