/*
 * Checks who releases each photo when several tiles may share one texture. Every test loads the
 * tiles with Reset, may choose one, then destroys the rest or all, while the fixture's callback
 * counts releases.
 */
#include "collection/PhotoOwnership.h"

#include <gtest/gtest.h>

#include <map>

namespace collection {
namespace {

class PhotoOwnershipTest : public ::testing::Test {
protected:
    static PhotoOwnership::Photo NewPhoto() {
        // Four pixels of four bytes each make the 16 bytes.
        return platform::render::Texture::Create(2, 2, std::vector<uint8_t>(16, 7)).value();
    }
    std::map<const platform::render::Texture*, int> released;
    // Counting by texture pointer makes a second release of a shared photo show up as 2.
    PhotoOwnership photos{[this](const PhotoOwnership::Photo& p) { ++released[p.get()]; }};
};

TEST_F(PhotoOwnershipTest, EachDistinctPhotoIsReleasedOnceAndTheChosenOneIsHandedOver) {
    const auto a = NewPhoto();
    const auto b = NewPhoto();
    photos.Reset({a, b, b, b});
    ASSERT_TRUE(photos.Choose(3));
    // Tiles 1 and 2 hold the same photo as chosen tile 3, so b must not be released through them.
    EXPECT_EQ(photos.DestroyOtherPhotos(), b);
    EXPECT_EQ(released, (std::map<const platform::render::Texture*, int>{{a.get(), 1}}));
    // Nothing is left to release twice.
    photos.DestroyAllPhotos();
    EXPECT_EQ(released.size(), 1u);

    photos.Reset({a, b, b, b});
    photos.DestroyAllPhotos();
    // Counts carry over from the first round: a was released in both, b only in this one.
    EXPECT_EQ(released[a.get()], 2);
    EXPECT_EQ(released[b.get()], 1);
}

TEST_F(PhotoOwnershipTest, EmptyTilesCannotBeChosenAndNoPhotosSkipTheChoice) {
    const auto a = NewPhoto();
    photos.Reset({a, nullptr});
    EXPECT_FALSE(photos.SkipsChoice());
    EXPECT_TRUE(photos.CanChoose(0));
    // Tile 1 is null; the indexes tried next lie outside the two-entry list.
    EXPECT_FALSE(photos.Choose(1));
    EXPECT_FALSE(photos.Choose(3));
    EXPECT_FALSE(photos.Choose(4));
    EXPECT_FALSE(photos.Choose(-1));
    EXPECT_FALSE(photos.chosen());
    // OK without a choice keeps nothing and releases everything.
    EXPECT_EQ(photos.DestroyOtherPhotos(), nullptr);
    EXPECT_EQ(released[a.get()], 1);

    photos.Reset({nullptr, nullptr, nullptr, nullptr});
    EXPECT_TRUE(photos.SkipsChoice());
    photos.Reset({});
    EXPECT_TRUE(photos.SkipsChoice());
    photos.DestroyAllPhotos();
    // A null passed to the callback would add a second key here.
    EXPECT_EQ(released.size(), 1u);
}

}  // namespace
}  // namespace collection
