// The program icons: the groups' directories, each image's stored format,
// and what the pictures show.
#include "tests/resources/resource_fixture.h"

#include <set>

namespace res_test {
namespace {

// Rows are padded to whole 32-bit units: 16 pixels at 1 bit give (16 + 31) / 32 * 4 = 4 bytes,
// though 2 would hold them.
size_t strideOf(int width, int bits) {
  return size_t((width * bits + 31) / 32 * 4);
}

// The bytes an icon image of this size and depth takes: header, colour
// table, colour rows and the 1-bit mask.
size_t iconImageSize(int size, int bits) {
  // A colour table has four bytes per entry and 2^bits entries: 64 bytes at 4 bits, 1024 at 8.
  // Deeper images have none.
  const size_t palette = bits <= 8 ? size_t(4) << bits : 0;
  return 40 + palette + strideOf(size, bits) * size_t(size) +
         strideOf(size, 1) * size_t(size);
}

// One RT_ICON image decoded: colours, alpha (32 bits only) and the mask.
struct IconPixels {
  int width = 0, height = 0, bits = 0;
  // The three vectors run row by row from the top left, whatever the stored order.
  std::vector<Rgb> colour;
  std::vector<int> alpha;
  std::vector<bool> masked; // true: transparent

  // No bounds check: x and y must lie inside the picture, since an x equal to width lands on the
  // next row.
  Rgb at(int x, int y) const { return colour[size_t(y * width + x)]; }
  bool clear(int x, int y) const { return masked[size_t(y * width + x)]; }
};

// On false, out may already hold the header's width, height and depth, so use it only after true.
bool decode(const Bytes &image, IconPixels &out) {
  if (image.size() < 40 || dwordAt(image, 0) != 40)
    return false;
  out.width = longAt(image, 4);
  // The stored height counts the colour rows and the mask rows together, so 64 means a 32-pixel
  // picture.
  out.height = longAt(image, 8) / 2;
  out.bits = wordAt(image, 14);
  const int w = out.width, h = out.height, bits = out.bits;
  if (w <= 0 || h <= 0 || w > 256 || h > 256 ||
      image.size() < iconImageSize(w, bits) ||
      (bits != 4 && bits != 8 && bits != 24 && bits != 32))
    return false;
  // The parts follow one another without gaps. For 16 pixels at 4 bits the table starts at 40, the
  // rows at 104 and the mask at 104 + 8 * 16 = 232.
  const size_t paletteAt = 40;
  const size_t rowsAt = paletteAt + (bits <= 8 ? size_t(4) << bits : 0);
  const size_t maskAt = rowsAt + strideOf(w, bits) * size_t(h);
  out.colour.assign(size_t(w * h), {});
  out.alpha.assign(size_t(w * h), 255);
  out.masked.assign(size_t(w * h), false);
  for (int y = 0; y < h; ++y) {
    // Rows are stored bottom-up: with h = 32, y = 0 reads stored row 31. The mask is flipped the
    // same way to stay aligned with the colours.
    const size_t row = rowsAt + size_t(h - 1 - y) * strideOf(w, bits);
    const size_t maskRow = maskAt + size_t(h - 1 - y) * strideOf(w, 1);
    for (int x = 0; x < w; ++x) {
      const size_t i = size_t(y * w + x);
      size_t at = 0;
      if (bits <= 8) {
        // At 4 bits a byte holds two pixels, the left one in the high half: x = 5 is the low half
        // of byte 2.
        int index = bits == 8
                        ? image[row + size_t(x)]
                        : (image[row + size_t(x / 2)] >> (x % 2 ? 0 : 4)) & 15;
        at = paletteAt + size_t(index) * 4;
      } else {
        at = row + size_t(x) * size_t(bits / 8);
        if (bits == 32)
          out.alpha[i] = image[at + 3];
      }
      // Table entries and direct pixels both store blue, green, red, so one offset serves either
      // kind.
      out.colour[i] = {image[at + 2], image[at + 1], image[at]};
      // The leftmost pixel is the top bit: x = 10 reads bit 5 of the row's byte 1.
      out.masked[i] = (image[maskRow + size_t(x / 8)] >> (7 - x % 8)) & 1;
    }
  }
  return true;
}

// The fields stand in stored order, which the brace initialisation in groupEntriesOf relies on. id
// names the RT_ICON resource that holds the picture.
struct GroupEntry {
  int width, height, colours, reserved, planes, bits;
  uint32_t bytes;
  int id;
};

std::vector<GroupEntry> groupEntriesOf(const Bytes &group) {
  std::vector<GroupEntry> entries;
  const int count = wordAt(group, 4);
  // Stops at the first entry that does not fit: a count of 3 in 34 bytes gives two entries. A
  // missing group loads as empty bytes and gives none.
  for (int i = 0; i < count && 6 + size_t(i + 1) * 14 <= group.size(); ++i) {
    const size_t at = 6 + size_t(i) * 14;
    entries.push_back({group[at], group[at + 1], group[at + 2], group[at + 3],
                       wordAt(group, at + 4), wordAt(group, at + 6),
                       dwordAt(group, at + 8), wordAt(group, at + 12)});
  }
  return entries;
}

using IconTest = ResourceTest;

void expectGroupHeader(const Bytes &group, int count) {
  // A failed ASSERT leaves only this helper, so the tests assert the entry count again before they
  // index.
  ASSERT_EQ(group.size(), 6 + 14 * size_t(count));
  EXPECT_EQ(wordAt(group, 0), 0);
  EXPECT_EQ(wordAt(group, 2), 1); // icons, not cursors
  EXPECT_EQ(wordAt(group, 4), count);
}

void expectImageMatchesEntry(const Bytes &image, const GroupEntry &entry) {
  ASSERT_EQ(image.size(), entry.bytes);
  EXPECT_EQ(dwordAt(image, 0), 40u);
  EXPECT_EQ(longAt(image, 4), entry.width);
  EXPECT_EQ(longAt(image, 8), 2 * entry.height); // colour rows and mask
  EXPECT_EQ(wordAt(image, 12), 1);
  EXPECT_EQ(wordAt(image, 14), entry.bits);
  EXPECT_EQ(dwordAt(image, 16), 0u); // BI_RGB
}

TEST_F(IconTest, MenuEditionIconIsOne24BitImageWithMask) {
  Bytes group = load(menu, RT_GROUP_ICON, ICON_APP);
  expectGroupHeader(group, 1);
  auto entries = groupEntriesOf(group);
  ASSERT_EQ(entries.size(), 1u);
  const GroupEntry &e = entries[0];
  EXPECT_EQ(e.width, 32);
  EXPECT_EQ(e.height, 32);
  EXPECT_EQ(e.colours, 0);
  EXPECT_EQ(e.reserved, 0);
  EXPECT_EQ(e.planes, 1);
  EXPECT_EQ(e.bits, 24);
  EXPECT_EQ(e.bytes, 3240u);
  // Checks the size formula itself against a literal: 40 + 96 * 32 + 4 * 32 = 3240. The
  // eight-image test then relies on it.
  EXPECT_EQ(iconImageSize(32, 24), 3240u);
  expectImageMatchesEntry(load(menu, RT_ICON, e.id), e);
}

TEST_F(IconTest, MenuEditionIconIsACoiledTurquoiseSnake) {
  auto entries = groupEntriesOf(load(menu, RT_GROUP_ICON, ICON_APP));
  ASSERT_EQ(entries.size(), 1u);
  IconPixels icon;
  ASSERT_TRUE(decode(load(menu, RT_ICON, entries[0].id), icon));
  int opaque = 0, turquoise = 0, yellow = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      if (icon.clear(x, y)) {
        // Transparent pixels must add nothing when drawn over a background.
        EXPECT_TRUE(icon.at(x, y).black()) << "at " << x << "," << y;
        continue;
      }
      ++opaque;
      const Rgb p = icon.at(x, y);
      // Green and blue must both exceed red by more than 40 and lie within 40 of each other: (0,
      // 180, 170) counts, a pale (200, 220, 220) does not.
      turquoise += p.g > p.r + 40 && p.b > p.r + 40 && std::abs(p.g - p.b) < 40;
      yellow += p.r > 200 && p.g > 180 && p.b < 120;
    }
  for (int x : {0, 31})
    for (int y : {0, 31})
      EXPECT_TRUE(icon.clear(x, y)) << "corner " << x << "," << y;
  // Of the 32 * 32 = 1024 pixels, between 257 and 767 must be opaque, so neither a near-empty nor
  // a filled square passes.
  EXPECT_GT(opaque, 1024 / 4);
  EXPECT_LT(opaque, 1024 * 3 / 4);
  EXPECT_GT(turquoise, opaque / 2);
  EXPECT_GE(yellow, 8) << "no row of yellow markings";
  // Coiled: the middle of the picture holds the coil's inner turns, so the
  // ring around the centre crosses from snake to background several times.
  int crossings = 0;
  // Each stretch of snake with background on both sides adds two crossings, so 6 stands for three
  // stretches in row 16.
  for (int x = 1; x < 32; ++x)
    crossings += icon.clear(x, 16) != icon.clear(x - 1, 16);
  EXPECT_GE(crossings, 6);
}

struct FixedPaceImage {
  int size, bits;
};
// The order is part of the test: entry i of the group is compared with element i here.
const FixedPaceImage FIXED_PACE_IMAGES[] = {
    {32, 4}, {16, 4}, {48, 8}, {32, 8}, {16, 8}, {48, 32}, {32, 32}, {16, 32}};

TEST_F(IconTest, FixedPaceIconHasEightImages) {
  Bytes group = load(fixedPace, RT_GROUP_ICON, ICON_APP);
  expectGroupHeader(group, 8);
  auto entries = groupEntriesOf(group);
  ASSERT_EQ(entries.size(), 8u);
  std::set<int> ids;
  for (size_t i = 0; i < entries.size(); ++i) {
    const GroupEntry &e = entries[i];
    const FixedPaceImage &want = FIXED_PACE_IMAGES[i];
    SCOPED_TRACE(testing::Message() << "image " << i << ": " << want.size
                                    << " px, " << want.bits << " bits");
    EXPECT_EQ(e.width, want.size);
    EXPECT_EQ(e.height, want.size);
    // The field is one byte, so the 256 colours of an 8-bit image do not fit and are stored as 0,
    // as for images without a table.
    EXPECT_EQ(e.colours, want.bits == 4 ? 16 : 0);
    EXPECT_EQ(e.reserved, 0);
    EXPECT_EQ(e.planes, 1);
    EXPECT_EQ(e.bits, want.bits);
    EXPECT_EQ(e.bytes, iconImageSize(want.size, want.bits));
    expectImageMatchesEntry(load(fixedPace, RT_ICON, e.id), e);
    // The set drops repeated ids, so a shared image leaves fewer than eight.
    ids.insert(e.id);
  }
  EXPECT_EQ(ids.size(), 8u) << "two entries share an image";
}

TEST_F(IconTest, FixedPaceIconShowsAProgramWindowAtEverySize) {
  auto entries = groupEntriesOf(load(fixedPace, RT_GROUP_ICON, ICON_APP));
  ASSERT_EQ(entries.size(), 8u);
  for (const GroupEntry &e : entries) {
    SCOPED_TRACE(testing::Message() << e.width << " px, " << e.bits << " bits");
    IconPixels icon;
    ASSERT_TRUE(decode(load(fixedPace, RT_ICON, e.id), icon));
    const int n = icon.width;
    for (int x : {0, n - 1})
      for (int y : {0, n - 1})
        EXPECT_TRUE(icon.clear(x, y)) << "corner " << x << "," << y;
    auto blue = [&](int x, int y) {
      Rgb p = icon.at(x, y);
      return !icon.clear(x, y) && p.b > 120 && p.r < 80 && p.g < 110;
    };
    // White is matched exactly, while blue is a range.
    auto white = [&](int x, int y) {
      return !icon.clear(x, y) && icon.at(x, y) == Rgb{255, 255, 255};
    };
    // Title bar: the rows that are mostly blue; client: mostly white rows.
    int firstTitle = -1, lastTitle = -1, firstClient = -1, clientRows = 0;
    for (int y = 0; y < n; ++y) {
      int blues = 0, whites = 0;
      for (int x = 0; x < n; ++x)
        blues += blue(x, y), whites += white(x, y);
      // The limits scale with the picture: at 16 pixels a title row needs more than 4 blue pixels
      // and a client row more than 8 white ones.
      if (blues > n / 4) {
        if (firstTitle < 0)
          firstTitle = y;
        // Keeps the lowest blue row even after a gap, so a blue row below the start of the client
        // area fails the order check.
        lastTitle = y;
      }
      if (whites > n / 2) {
        if (firstClient < 0)
          firstClient = y;
        ++clientRows;
      }
    }
    ASSERT_GE(firstTitle, 0) << "no blue title bar";
    ASSERT_GE(firstClient, 0) << "no white client area";
    EXPECT_LT(lastTitle, firstClient) << "the title bar is not on top";
    // With title rows 2 to 4 the bar is 3 high, so at least 4 client rows are needed.
    EXPECT_GT(clientRows, lastTitle - firstTitle + 1);
    // Three small buttons: some row of the title bar crosses exactly three
    // light runs between its first and last blue pixel, each entered from
    // the bar's blue.
    bool threeButtons = false;
    for (int y = firstTitle; y <= lastTitle; ++y) {
      int left = 0, right = n - 1;
      // The bound is tested before the pixel is read. In a row without blue, left ends at n and
      // the scan for runs is skipped.
      while (left < n && !blue(left, y))
        ++left;
      while (right > left && !blue(right, y))
        --right;
      int runs = 0, fromBlue = 0;
      bool inRun = false;
      for (int x = left + 1; x < right; ++x) {
        // A pixel that passes as blue has a luma of at most 116, so the bar itself never counts as
        // light.
        bool light = !icon.clear(x, y) && icon.at(x, y).luma() > 150;
        if (light && !inRun) {
          ++runs;
          // Starting at left + 1 keeps x - 1 inside the row. A run that follows a dark outline
          // instead of blue is counted in runs but not here.
          fromBlue += blue(x - 1, y);
        }
        inRun = light;
      }
      threeButtons = threeButtons || (runs == 3 && fromBlue == 3);
    }
    EXPECT_TRUE(threeButtons);
    if (e.bits == 32) {
      // Samples the middle of the first client row, which must be fully opaque in the alpha
      // channel as well as in the mask.
      EXPECT_EQ(icon.alpha[size_t(firstClient * n + n / 2)], 255);
    }
  }
}

// The other tests read the stored bytes; this one asks LoadIconW for the same group id in each
// module.
TEST_F(IconTest, BothProgramsLoadTheirClassIcon) {
  for (HINSTANCE module : {menu, fixedPace}) {
    HICON icon = LoadIconW(module, MAKEINTRESOURCEW(ICON_APP));
    EXPECT_NE(icon, nullptr);
    DestroyIcon(icon);
  }
}

} // namespace
} // namespace res_test
