/*
 * Checks the page arithmetic of ScrollSnapSelector, where position 0 is the first page and 1 the
 * last, and that a single page gives a finite snap position.
 */
#include "core/ui/ScrollSnapSelector.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/scene/Scene.h"

namespace {

TEST(ScrollSnapSelector, PagesAndIndices) {
    EXPECT_FLOAT_EQ(core::ScrollSnapSelector::PerPage(3), 0.5f);
    EXPECT_FLOAT_EQ(core::ScrollSnapSelector::PerPage(5), 0.25f);
    // One page (or none) has no distance between pages instead of a division by zero.
    EXPECT_FLOAT_EQ(core::ScrollSnapSelector::PerPage(1), 0.0f);
    EXPECT_FLOAT_EQ(core::ScrollSnapSelector::PerPage(0), 0.0f);
    struct Case {
        float position;
        int pages;
        int index;
    };
    // Three pages lie 0.5 apart, so the index changes near 0.25. Exact halves go to the even page:
    // 0.25 / 0.5 = 0.5 gives 0, while 0.375 / 0.25 = 1.5 and 0.625 / 0.25 = 2.5 both give 2.
    // Positions beyond the ends are held to the first or last page.
    for (Case c : {Case{0.0f, 3, 0}, Case{0.24f, 3, 0}, Case{0.25f, 3, 0}, Case{0.26f, 3, 1}, Case{0.75f, 3, 2},
                   Case{1.3f, 3, 2}, Case{-0.2f, 3, 0}, Case{0.375f, 5, 2}, Case{0.625f, 5, 2}, Case{0.7f, 1, 0}})
        EXPECT_EQ(core::ScrollSnapSelector::IndexAt(c.position, core::ScrollSnapSelector::PerPage(c.pages), c.pages),
                  c.index)
            << c.position << " of " << c.pages;
}

TEST(ScrollSnapSelector, ASinglePageStaysFinite) {
    platform::scene::Scene scene;
    auto& selector = scene.Root().CreateChild("Pages").AddComponent<core::ScrollSnapSelector>();
    selector.horizontalPages = 1;
    selector.verticalPages = 1;
    // Has to follow the page counts, from which it works out the distances.
    selector.UpdatePerPage();
    const platform::Vec2 snap = selector.SnapPosition();
    EXPECT_TRUE(std::isfinite(snap.x));
    EXPECT_TRUE(std::isfinite(snap.y));
    EXPECT_FLOAT_EQ(snap.x, 0.0f);
}

}  // namespace
