// A sprite owns its picture: it frees the one it held when it takes another
// and when it goes, and keeps the one it is given again.
#include "core/sprite.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

namespace {

class SpriteTest : public gametest::DeviceTest {};

TEST_F(SpriteTest, FreesThePictureItHeldWhenReplacedAndWhenItGoes) {
  const int before = device::startup::counts().gdiObjects;
  HBITMAP first = gametest::makeSolidBitmap(4, 4, RGB(1, 2, 3));
  HBITMAP second = gametest::makeSolidBitmap(4, 4, RGB(4, 5, 6));
  {
    Sprite sprite;
    sprite.setBitmap(first);
    sprite.setBitmap(second);
    EXPECT_EQ(sprite.bitmap(), second);
    EXPECT_FALSE(DeleteObject(first)) << "the first was freed already";
    EXPECT_EQ(device::startup::counts().gdiObjects, before + 1);
  }
  EXPECT_FALSE(DeleteObject(second)) << "freed with the sprite";
  EXPECT_EQ(device::startup::counts().gdiObjects, before);
}

TEST_F(SpriteTest, TheSamePictureGivenAgainIsKept) {
  const int before = device::startup::counts().gdiObjects;
  HBITMAP picture = gametest::makeSolidBitmap(4, 4, RGB(1, 2, 3));
  {
    Sprite sprite;
    sprite.setBitmap(picture);
    sprite.setBitmap(picture);
    EXPECT_EQ(sprite.bitmap(), picture);
    BITMAP record{};
    EXPECT_EQ(GetObjectW(picture, sizeof record, &record), int(sizeof record))
        << "still alive";
    // No picture at all frees the one held.
    sprite.setBitmap(nullptr);
    EXPECT_EQ(device::startup::counts().gdiObjects, before);
  }
  EXPECT_EQ(device::startup::counts().gdiObjects, before);
}

} // namespace
