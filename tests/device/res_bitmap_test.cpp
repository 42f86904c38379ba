// LoadImageW for bitmaps: every depth the resources use, read back pixel by
// pixel, and DIBs that are malformed in each way the reader checks.
#include "res_support.h"

#include "tests/data/test_resources.h"

#include <climits>

namespace res_test {
namespace {

// The bitmap's pixels, row by row from the top.
std::vector<COLORREF> coloursOf(HBITMAP bitmap, int width, int height) {
  // The screen's DC serves only as the model for the memory DC and is given back at once. No DC
  // may stay behind, as the callers compare live counts.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  std::vector<COLORREF> colours;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      colours.push_back(GetPixel(dc, x, y));
  // The bitmap has to leave the DC before the DC goes: GDI does not delete a bitmap that is still
  // selected, and the caller deletes this one next.
  SelectObject(dc, old);
  DeleteDC(dc);
  return colours;
}

// The bitmap's pixels as letters of the test legend ('?' for others).
std::vector<std::string> pictureOf(HBITMAP bitmap, int width, int height) {
  // The colours come row by row, so pixel (x, y) is at y * width + x; in a picture 3 wide, (2, 1)
  // is at 5.
  const std::vector<COLORREF> colours = coloursOf(bitmap, width, height);
  std::vector<std::string> rows;
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x) {
      char letter = '?';
      // The search does not stop at a match: if two legend entries shared a colour, the later one
      // would give the letter.
      for (const test_art::Colour &l : test_art::LEGEND)
        if (colours[size_t(y * width + x)] == RGB(l.red, l.green, l.blue))
          letter = l.letter;
      row += letter;
    }
    rows.push_back(row);
  }
  return rows;
}

// A bare pointer carries no length, so the picture must have PICTURE_HEIGHT rows, all of them
// strings ending in a null.
std::vector<std::string> rowsOf(const char *const *picture) {
  return std::vector<std::string>(picture, picture + test_art::PICTURE_HEIGHT);
}

struct BitmapCase {
  const char *name;
  int id;
  int bitsPixel; // of the bitmap made: shallow pictures come as 24 bits
  const char *const *picture;
};
// Cases print readably in the test list.
void PrintTo(const BitmapCase &c, std::ostream *os) { *os << c.name; }

// Nearly all cases share one picture, so each depth and both row orders must decode to the same
// pixels. One bit has room for two colours only and needs a picture of its own.
const BitmapCase BITMAPS[] = {
    {"Bits24", IDB_PICTURE24, 24, test_art::PICTURE},
    {"Bits24TopDown", IDB_PICTURE24_TOPDOWN, 24, test_art::PICTURE},
    {"Bits32", IDB_PICTURE32, 32, test_art::PICTURE},
    {"Bits8", IDB_PICTURE8, 24, test_art::PICTURE},
    {"Bits4", IDB_PICTURE4, 24, test_art::PICTURE},
    {"Bits1", IDB_PICTURE1, 24, test_art::TWO_COLOUR_PICTURE},
};

// The parameter comes in through WithParamInterface because ResTest is already a test fixture;
// TestWithParam would add a second testing::Test base.
class LoadBitmap : public ResTest,
                   public ::testing::WithParamInterface<BitmapCase> {};

TEST_P(LoadBitmap, HasThePicturesPixels) {
  const BitmapCase &c = GetParam();
  // Taken before the load, so that the last check covers the whole life of the bitmap: made, read
  // through a DC and deleted.
  const std::vector<int> before = liveCounts();
  auto bitmap = static_cast<HBITMAP>(LoadImageW(
      module, MAKEINTRESOURCE(c.id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
  ASSERT_NE(bitmap, nullptr);
  BITMAP info{};
  // GetObjectW returns the number of bytes it stored, so a full BITMAP shows that the handle is a
  // bitmap's.
  ASSERT_EQ(GetObjectW(bitmap, sizeof info, &info), int(sizeof info));
  EXPECT_EQ(info.bmWidth, test_art::PICTURE_WIDTH);
  EXPECT_EQ(info.bmHeight, test_art::PICTURE_HEIGHT);
  EXPECT_EQ(info.bmBitsPixel, c.bitsPixel);
  EXPECT_EQ(
      pictureOf(bitmap, test_art::PICTURE_WIDTH, test_art::PICTURE_HEIGHT),
      rowsOf(c.picture));
  EXPECT_EQ(liveCounts()[0], before[0] + 1); // one GDI object more
  // This succeeds only if pictureOf has taken the bitmap out of its DC again.
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_EQ(liveCounts(), before);
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, LoadBitmap, ::testing::ValuesIn(BITMAPS),
                         [](const auto &info) {
                           return std::string(info.param.name);
                         });

using LoadImageCalls = ResTest;

TEST_F(LoadImageCalls, FindsOnlyWhatIsThere) {
  const std::vector<int> before = liveCounts();
  EXPECT_EQ(LoadImageW(module, MAKEINTRESOURCE(999), IMAGE_BITMAP, 0, 0,
                       LR_DEFAULTCOLOR),
            nullptr);
  // An icon is not a bitmap, and 2 (a cursor) is not made at all.
  EXPECT_EQ(LoadImageW(module, MAKEINTRESOURCE(IDI_TEST), IMAGE_BITMAP, 0, 0,
                       LR_DEFAULTCOLOR),
            nullptr);
  // The same resource loads as IMAGE_BITMAP in the Bits24 case, so here the type argument alone
  // causes the refusal.
  EXPECT_EQ(LoadImageW(module, MAKEINTRESOURCE(IDB_PICTURE24), 2, 0, 0,
                       LR_DEFAULTCOLOR),
            nullptr);
  // A refused load must not leave an object behind, whichever check refused it.
  EXPECT_EQ(liveCounts(), before);
}

TEST_F(LoadImageCalls, AnIndexPastTheColourTableIsBlack) {
  // Three pixels in one row, 8 bits each, with a colour table of two entries. Index 1 gives (40,
  // 50, 60) and index 0 gives (10, 20, 30); index 200 has no entry and must come out as 0, not as
  // whatever bytes lie behind the table.
  Dib dib(3, 1, 8, 2);
  dib.setColour(0, RGB(10, 20, 30));
  dib.setColour(1, RGB(40, 50, 60));
  dib.row(0)[0] = 1;
  dib.row(0)[1] = 0;
  dib.row(0)[2] = 200;
  ResWriter w;
  w.add(2, 1, 0x409, dib.bytes);
  HINSTANCE m = addImage(w.bytes);
  auto bitmap = static_cast<HBITMAP>(
      LoadImageW(m, MAKEINTRESOURCE(1), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(coloursOf(bitmap, 3, 1),
            (std::vector<COLORREF>{RGB(40, 50, 60), RGB(10, 20, 30), 0}));
  DeleteObject(bitmap);
}

// A 24-bit DIB of 3 x 2 (rows of 12 bytes), broken one way each.
struct BrokenDib {
  const char *name;
  void (*breakIt)(Bytes &dib);
};
// Cases print readably in the test list.
void PrintTo(const BrokenDib &c, std::ostream *os) { *os << c.name; }

// Header fields: 0 size, 4 width, 8 height, 12 planes, 14 bit count,
// 16 compression, 32 colours used.
const BrokenDib BROKEN_DIBS[] = {
    {"CoreHeader", [](Bytes &d) { set32(d, 0, 12); }},
    {"HeaderLongerThanTheData", [](Bytes &d) { set32(d, 0, 124); }},
    {"HeaderSizeAbsurd", [](Bytes &d) { set32(d, 0, 0xFFFFFFF0); }},
    {"CutInTheHeader", [](Bytes &d) { d.resize(30); }},
    {"TwoPlanes", [](Bytes &d) { set16(d, 12, 2); }},
    {"Compressed", [](Bytes &d) { set32(d, 16, 1); }},
    {"Bits16", [](Bytes &d) { set16(d, 14, 16); }},
    {"Bits0", [](Bytes &d) { set16(d, 14, 0); }},
    {"WidthZero", [](Bytes &d) { set32(d, 4, 0); }},
    {"WidthNegative", [](Bytes &d) { set32(d, 4, uint32_t(-3)); }},
    {"WidthHuge", [](Bytes &d) { set32(d, 4, 0x7FFFFFFF); }},
    {"HeightZero", [](Bytes &d) { set32(d, 8, 0); }},
    {"HeightMostNegative", [](Bytes &d) { set32(d, 8, uint32_t(INT_MIN)); }},
    {"TallerThanItsRows", [](Bytes &d) { set32(d, 8, 3); }},
    {"RowsCutByOneByte", [](Bytes &d) { d.pop_back(); }},
    {"ColourTablePastTheEnd", [](Bytes &d) { set32(d, 32, 0x40000000); }},
    {"EightBitsTableTooLong",
     [](Bytes &d) {
       // An 8-bit pixel can name 256 colours, so a table of 257 is one entry too long.
       set16(d, 14, 8);
       set32(d, 32, 257);
     }},
    {"EightBitsTablePastTheEnd",
     [](Bytes &d) {
       // The full table of 256 entries is implied and not there.
       set16(d, 14, 8);
       // Zero colours used means all 2^8 entries. At 4 bytes each they take 1024 bytes, while the
       // two rows after the header hold only 24.
       set32(d, 32, 0);
     }},
};

class LoadBrokenBitmap : public ResTest,
                         public ::testing::WithParamInterface<BrokenDib> {};

// Breaks one thing in a good DIB, wraps it as a resource of an added image and asks for it. Each
// case must end in null with nothing left allocated, however far the reader got.
TEST_P(LoadBrokenBitmap, GivesNull) {
  Dib dib(3, 2, 24);
  GetParam().breakIt(dib.bytes);
  ResWriter w;
  w.add(2, 1, 0x409, dib.bytes);
  HINSTANCE m = addImage(w.bytes);
  // Counted after addImage, so that anything the image itself holds is not taken for a leak of the
  // load.
  const std::vector<int> before = liveCounts();
  EXPECT_EQ(
      LoadImageW(m, MAKEINTRESOURCE(1), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR),
      nullptr);
  EXPECT_EQ(liveCounts(), before);
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, LoadBrokenBitmap,
                         ::testing::ValuesIn(BROKEN_DIBS),
                         [](const auto &info) {
                           return std::string(info.param.name);
                         });

// The control for the broken cases: the same DIB, built and added in the same way, loads when
// nothing is broken. Without it, a mistake in that shared setup would make all of them pass.
TEST_F(LoadImageCalls, TheUnbrokenDibOfTheBrokenCasesLoads) {
  Dib dib(3, 2, 24);
  dib.setPixel(2, 0, RGB(1, 2, 3));
  ResWriter w;
  w.add(2, 1, 0x409, dib.bytes);
  HINSTANCE m = addImage(w.bytes);
  auto bitmap = static_cast<HBITMAP>(
      LoadImageW(m, MAKEINTRESOURCE(1), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
  ASSERT_NE(bitmap, nullptr);
  const std::vector<COLORREF> colours = coloursOf(bitmap, 3, 2);
  // Pixel (2, 0) is at 0 * 3 + 2 = 2, in the top row. Index 5 is the pixel below it, left black,
  // so rows read in the wrong order would swap the two and fail.
  EXPECT_EQ(colours[2], RGB(1, 2, 3));
  EXPECT_EQ(colours[5], RGB(0, 0, 0));
  DeleteObject(bitmap);
}

} // namespace
} // namespace res_test
