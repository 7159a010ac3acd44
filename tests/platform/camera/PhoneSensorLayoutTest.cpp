#include "platform/camera/PhoneSensorLayout.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

using platform::camera::PhoneSensorLayout;

TEST(PhoneSensorLayout, UprightLandscapePictureBecomesTheTurnedSensorFrame) {
    // 640 x 480 keeps a centred 393 x 480 window (9:11); a red mark sits near the window's top-left
    // corner and a green one near its bottom-right corner.
    cv::Mat upright(480, 640, CV_8UC4, cv::Scalar(0, 0, 255, 255));
    cv::rectangle(upright, cv::Rect(123 + 10, 10, 20, 20), cv::Scalar(255, 0, 0, 255), cv::FILLED);
    cv::rectangle(upright, cv::Rect(123 + 393 - 30, 480 - 30, 20, 20), cv::Scalar(0, 255, 0, 255), cv::FILLED);
    // Outside the window: must be cropped away.
    cv::rectangle(upright, cv::Rect(0, 0, 100, 480), cv::Scalar(255, 255, 255, 255), cv::FILLED);

    const cv::Mat sensor = PhoneSensorLayout::FromUpright(upright);
    ASSERT_EQ(sensor.cols, 352);
    ASSERT_EQ(sensor.rows, 288);
    ASSERT_EQ(sensor.type(), CV_8UC4);

    // Turned a quarter counter-clockwise: the upright top-left lands at the bottom-left.
    // Upright (x, y) in 288 x 352 is sensor (y, 287 - x); the red mark is near upright (14, 14).
    EXPECT_EQ(sensor.at<cv::Vec4b>(287 - 14, 14), cv::Vec4b(255, 0, 0, 255));
    EXPECT_EQ(sensor.at<cv::Vec4b>(287 - 273, 337), cv::Vec4b(0, 255, 0, 255));

    // Turning it by the reported angle (clockwise) stands the picture up again, without the crop.
    ASSERT_EQ(PhoneSensorLayout::RotationAngle, 90);
    cv::Mat restored;
    cv::rotate(sensor, restored, cv::ROTATE_90_CLOCKWISE);
    ASSERT_EQ(restored.size(), cv::Size(288, 352));
    EXPECT_EQ(restored.at<cv::Vec4b>(14, 14), cv::Vec4b(255, 0, 0, 255));
    EXPECT_EQ(restored.at<cv::Vec4b>(337, 273), cv::Vec4b(0, 255, 0, 255));
    EXPECT_EQ(restored.at<cv::Vec4b>(176, 2), cv::Vec4b(0, 0, 255, 255));
}

TEST(PhoneSensorLayout, TallAndTinyPicturesKeepTheirCentre) {
    cv::Mat tall(1000, 300, CV_8UC4, cv::Scalar(0, 0, 0, 255));
    cv::rectangle(tall, cv::Rect(0, 0, 300, 200), cv::Scalar(255, 255, 255, 255), cv::FILLED);  // cropped off
    const cv::Mat sensor = PhoneSensorLayout::FromUpright(tall);
    EXPECT_EQ(sensor.size(), cv::Size(352, 288));
    EXPECT_EQ(cv::countNonZero(sensor.reshape(1) == 255), 288 * 352);  // only alpha is 255

    const cv::Mat tiny = PhoneSensorLayout::FromUpright(cv::Mat(1, 1, CV_8UC4, cv::Scalar::all(7)));
    EXPECT_EQ(tiny.size(), cv::Size(352, 288));
}
