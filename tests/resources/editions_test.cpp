// The two programs' resource sets: exactly the expected resources, all in
// English (United States), and the fixed-pace edition equal to the menu
// edition except for its icon and the menu's two pictures.
#include "tests/resources/resource_fixture.h"

#include <algorithm>

namespace res_test {
namespace {

// Parses both compiled images into entry lists and compares them by type, name and language, then
// asks the device's resource calls about the bitmaps. The parsing tests read the images directly
// and start no device; the class derived from ResourceTest does start one. A parse failure counts
// as a non-fatal failure, so a test goes on with the entries read before it.
std::vector<ResEntry> entriesOf(const std::vector<uint8_t> &image) {
  std::vector<ResEntry> entries;
  std::string error;
  EXPECT_TRUE(parseResFile(image, entries, error)) << error;
  return entries;
}

// One icon is spread over both types: 3 holds the separate images and 14 the directory that lists
// them.
bool isIcon(const ResEntry &e) {
  return e.type.isOrdinal && (e.type.ordinal == 3 || e.type.ordinal == 14);
}
bool isMenuPicture(const ResEntry &e) {
  return e.type.isOrdinal && e.type.ordinal == 2 && e.name.isOrdinal &&
         (e.name.ordinal == BMP_MENU_POINTER ||
          e.name.ordinal == BMP_MENU_PANEL);
}

// The result points into the caller's vector, so that vector must outlive it and stay unchanged.
const ResEntry *find(const std::vector<ResEntry> &entries,
                     const ResEntry &like) {
  auto it =
      std::find_if(entries.begin(), entries.end(), [&](const ResEntry &e) {
        return e.type == like.type && e.name == like.name &&
               e.language == like.language;
      });
  return it == entries.end() ? nullptr : &*it;
}

std::vector<std::string> names(const std::vector<ResEntry> &entries) {
  std::vector<std::string> out;
  for (const ResEntry &e : entries)
    out.push_back(e.describe());
  // Sorting makes file order irrelevant, while a duplicate stays in the list and so still breaks
  // the comparison.
  std::sort(out.begin(), out.end());
  return out;
}

TEST(EditionsTest, MenuEditionCarriesExactlyItsResources) {
  // Types: 2 bitmap, 3 icon image, 4 menu, 5 dialog, 6 string bundle,
  // 10 raw data, 14 icon group.
  std::vector<std::string> expected = {
      "2:129", "2:130", "2:133",  "2:134",  "2:136",
      "2:137", "2:138", "2:139",  "2:140",  "2:141",
      "2:142", "3:1",   "4:102",  "5:105",  "5:106",
      "6:1",   "6:7",   "10:102", "14:101", "CEUX:HI_RES_AWARE"};
  // Text order is not numeric order: "10:102" sorts before "2:129", so both lists must go through
  // the same sort.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names(entriesOf(menuEditionImage())), expected);
}

TEST(EditionsTest, EveryResourceIsInUsEnglish) {
  for (const auto *image : {&menuEditionImage(), &fixedPaceImage()})
    for (const ResEntry &e : entriesOf(*image))
      EXPECT_EQ(e.language, 0x409) << e.describe();
}

TEST(EditionsTest, FixedPaceEqualsTheMenuEditionButForIconAndMenuPictures) {
  const auto menu = entriesOf(menuEditionImage());
  const auto fixed = entriesOf(fixedPaceImage());
  // With no entries the next loop would pass without comparing anything.
  ASSERT_FALSE(menu.empty());
  for (const ResEntry &e : menu) {
    const ResEntry *other = find(fixed, e);
    if (isMenuPicture(e)) {
      EXPECT_EQ(other, nullptr) << e.describe() << " belongs to the menu";
    } else if (!isIcon(e)) {
      // This has to stop the test, because the next step dereferences the pointer.
      ASSERT_NE(other, nullptr) << e.describe() << " is missing";
      EXPECT_TRUE(other->data == e.data) << e.describe() << " differs";
    }
  }
  // The first loop cannot notice extra entries in the fixed-pace set, so the search is repeated
  // the other way round.
  for (const ResEntry &e : fixed)
    EXPECT_TRUE(isIcon(e) || find(menu, e))
        << e.describe() << " is only in the fixed-pace edition";
}

TEST(EditionsTest, FixedPaceIconImagesAreItsOwn) {
  const auto fixed = entriesOf(fixedPaceImage());
  int images = 0;
  // Each match adds 1; the type 14 directory is not counted.
  for (const ResEntry &e : fixed)
    images += e.type.isOrdinal && e.type.ordinal == 3;
  EXPECT_EQ(images, 8);
}

class EditionsApiTest : public ResourceTest {};

TEST_F(EditionsApiTest, OnlyTheMenuEditionFindsTheMenuPictures) {
  for (int id : {BMP_MENU_POINTER, BMP_MENU_PANEL}) {
    EXPECT_NE(FindResourceW(menu, MAKEINTRESOURCEW(id), RT_BITMAP), nullptr);
    EXPECT_EQ(FindResourceW(fixedPace, MAKEINTRESOURCEW(id), RT_BITMAP),
              nullptr);
  }
  for (int id : {BMP_SNAKE, BMP_WALL, BMP_SAND, BMP_GRAPES})
    EXPECT_EQ(load(menu, RT_BITMAP, id), load(fixedPace, RT_BITMAP, id));
}

} // namespace
} // namespace res_test
