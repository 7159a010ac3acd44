/*
 * Turns a list of camera pictures into textures and checks that the result keeps one entry per
 * input place, shares one texture between repeats of a picture, and holds null for a null or
 * three-channel picture.
 */
#include "collection/CameraPhotos.h"

#include <gtest/gtest.h>

namespace collection {
namespace {

// cv::Mat takes rows before columns, so this is 4 high and 3 wide.
std::shared_ptr<const cv::Mat> Picture(cv::Scalar rgba) { return std::make_shared<const cv::Mat>(4, 3, CV_8UC4, rgba); }

TEST(CameraPhotosTest, RepeatedPicturesShareATextureAndEmptyPlacesStayEmpty) {
    const auto red = Picture({255, 0, 0, 255});
    const auto blue = Picture({0, 0, 255, 255});
    const auto grey = std::make_shared<const cv::Mat>(4, 3, CV_8UC3, cv::Scalar(9, 9, 9));
    const auto textures = ToTextures({red, blue, red, nullptr, grey});
    ASSERT_EQ(textures.size(), 5u);
    EXPECT_EQ(textures[0], textures[2]);
    EXPECT_NE(textures[0], textures[1]);
    EXPECT_EQ(textures[3], nullptr);
    EXPECT_EQ(textures[4], nullptr) << "not an RGBA picture";
    // Rows top-down, RGBA order, as the camera made them.
    EXPECT_EQ(textures[0]->Width(), 3);
    EXPECT_EQ(textures[0]->Height(), 4);
    EXPECT_EQ(std::vector<uint8_t>(textures[1]->Pixels().begin(), textures[1]->Pixels().begin() + 4),
              (std::vector<uint8_t>{0, 0, 255, 255}));
}

}  // namespace
}  // namespace collection
