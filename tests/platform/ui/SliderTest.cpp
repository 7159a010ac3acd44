/*
 * Checks a whole-number slider: pointer positions across a 500-unit box become values from 0 to 5,
 * a listener logs the reports, and the fill's anchor mirrors the value.
 */
#include "platform/ui/Slider.h"

#include <gmock/gmock.h>

#include "UiTestScene.h"

namespace platform::ui {
namespace {

class SliderTest : public testing::UiTestScene {};

TEST_F(SliderTest, WholeNumberValueFollowsThePointerAndReportsOnlyChanges) {
    scene::Node& node = AddBox("Slider", {360, 640}, {500, 40});
    auto& slider = node.AddComponent<Slider>();
    scene::Node& fill = node.CreateChild("Fill");
    slider.fillRect = &fill;
    slider.SetMaxValue(5.0f);
    slider.SetWholeNumbers(true);
    std::vector<float> values;
    slider.onValueChanged.AddListener([&](float value) { values.push_back(value); });

    Tap({110 + 500 * 0.62f, 640});  // 3.1 rounds to 3
    EXPECT_FLOAT_EQ(slider.Value(), 3.0f);
    Tap({110 + 500 * 0.58f, 640});  // 2.9 rounds to 3 again: no report
    // The press at the centre gives 2.5, which has to round up to 3 to stay unreported; steps of
    // 108 units then give 3.58 and 4.66, reported as 4 and 5.
    Drag({360, 640}, {900, 640});   // past the end: held at the maximum
    EXPECT_FLOAT_EQ(slider.Value(), 5.0f);
    EXPECT_FLOAT_EQ(fill.Rect().anchorMax.x, 1.0f);
    slider.SetValueWithoutNotify(-3.0f);
    EXPECT_FLOAT_EQ(slider.Value(), 0.0f);
    EXPECT_THAT(values, ::testing::ElementsAre(3.0f, 4.0f, 5.0f));
}

}  // namespace
}  // namespace platform::ui
