// DIB sections: row stride, row order, zeroed memory the program writes,
// and the checks on every field of the description.
#include "gdi_support.h"

#include <climits>
#include <cstring>

namespace gdi_test {
namespace {

// Describes an uncompressed bitmap. The initialiser zeroes the fields not set here, such as the
// image size and the palette counts. A positive height means rows stored bottom-up and a negative
// one top-down, so callers choose the row order by the sign.
BITMAPINFO header(LONG width, LONG height, WORD bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = bits;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

struct StrideCase {
  int width;
  int bits;
  int stride;
};
void PrintTo(const StrideCase &c, std::ostream *os) {
  *os << c.width << " pixels of " << c.bits << " bits";
}

class DibStride : public GdiTest,
                  public ::testing::WithParamInterface<StrideCase> {};

// The last pixel of a row sits where the stride says, and the row after it
// starts one stride further on.
TEST_P(DibStride, RowsArePaddedToFourBytes) {
  const StrideCase &c = GetParam();
  // Checks the table against the rounding rule before the bitmap is tested against the table.
  // Three 24-bit pixels take 72 bits, (72 + 31) / 32 is 3, and the row is 12 bytes with 3 of them
  // padding.
  ASSERT_EQ(c.stride, ((c.width * c.bits + 31) / 32) * 4);
  BITMAPINFO info = header(c.width, -2, WORD(c.bits));
  void *bits = nullptr;
  HBITMAP section =
      CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  ASSERT_NE(bits, nullptr);
  BITMAP d{};
  // GetObjectW returns the number of bytes it filled in. The pointer it reports must be the one
  // CreateDIBSection gave out, since both name the same pixel memory.
  ASSERT_EQ(GetObjectW(section, sizeof d, &d), int(sizeof d));
  EXPECT_EQ(d.bmWidthBytes, c.stride);
  EXPECT_EQ(d.bmBits, bits);
  EXPECT_EQ(d.bmBitsPixel, c.bits);
  EXPECT_EQ(d.bmHeight, 2) << "the height as a size, not its sign";

  const uint8_t *memory = static_cast<uint8_t *>(bits);
  // Runs over both full strides, padding included, and has to come before the writes below.
  for (int i = 0; i < c.stride * 2; ++i)
    ASSERT_EQ(memory[i], 0) << "zeroed, byte " << i;

  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, section);
  uint8_t *p = static_cast<uint8_t *>(bits);
  int bytes = c.bits / 8;
  // Top-down: row 1 begins one stride in; blue, green, red byte order.
  uint8_t *last = p + c.stride + (c.width - 1) * bytes;
  // With five 24-bit pixels this is byte 16 + 12 = 28, and byte 31 is padding. A wrong stride
  // would read some other bytes, and the pixel above, still black, shows that the write did not
  // count for row 0 as well.
  last[0] = 0x11;
  last[1] = 0x22;
  last[2] = 0x33;
  EXPECT_EQ(GetPixel(dc, c.width - 1, 1), RGB(0x33, 0x22, 0x11));
  EXPECT_EQ(GetPixel(dc, c.width - 1, 0), RGB(0, 0, 0));
  // The opposite direction: a pixel drawn through the DC must appear in the program's memory, blue
  // first.
  SetPixel(dc, 0, 0, RGB(0xAA, 0xBB, 0xCC));
  EXPECT_EQ(p[0], 0xCC);
  EXPECT_EQ(p[1], 0xBB);
  EXPECT_EQ(p[2], 0xAA);
  // The section leaves the DC before either is deleted; while selected it could not be deleted,
  // and the last check expects that to succeed.
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(section));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DibStride,
    ::testing::Values(StrideCase{1, 24, 4}, StrideCase{2, 24, 8},
                      StrideCase{3, 24, 12}, StrideCase{4, 24, 12},
                      StrideCase{5, 24, 16}, StrideCase{1, 32, 4},
                      StrideCase{2, 32, 8}, StrideCase{3, 32, 12},
                      StrideCase{4, 32, 16}));

using DibSection = GdiTest;

// With a positive height the first row in memory is the bottom row.
TEST_F(DibSection, PositiveHeightStoresRowsBottomUp) {
  for (WORD bitCount : {WORD(24), WORD(32)}) {
    BITMAPINFO info = header(2, 3, bitCount);
    void *bits = nullptr;
    HBITMAP section =
        CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    // Two pixels give 8 bytes in both depths: 48 bits are padded up to 64, and 64 need no padding.
    // Memory row 2 therefore starts at byte 16 either way.
    int stride = ((2 * bitCount + 31) / 32) * 4;
    uint8_t *p = static_cast<uint8_t *>(bits);
    p[0] = 0xFF;              // memory row 0, pixel 0: blue
    p[2 * stride + 2] = 0xFF; // memory row 2, pixel 0: red

    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, section);
    EXPECT_EQ(GetPixel(dc, 0, 2), RGB(0, 0, 255)) << bitCount;
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0)) << bitCount;
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 0)) << bitCount;
    EXPECT_EQ(GetPixel(dc, 1, 2), RGB(0, 0, 0)) << bitCount;

    // And the other way: a pixel drawn at the top lands in the last row.
    SetPixel(dc, 1, 0, RGB(0, 255, 0));
    // The green byte of the second pixel in the last memory row: 16 + 3 + 1 = 20 at 24 bits and 16
    // + 4 + 1 = 21 at 32.
    EXPECT_EQ(p[2 * stride + (bitCount / 8) + 1], 0xFF) << bitCount;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(section);
  }
}

TEST_F(DibSection, ACopyOntoASectionLandsInItsMemory) {
  Canvas source(3, 2);
  SetPixel(source.dc(), 2, 0, RGB(1, 2, 3));
  BITMAPINFO info = header(3, 2, 24);
  void *bits = nullptr;
  HBITMAP section =
      CreateDIBSection(source.dc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(source.dc());
  HGDIOBJ old = SelectObject(dc, section);
  ASSERT_TRUE(BitBlt(dc, 0, 0, 3, 2, source.dc(), 0, 0, SRCCOPY));
  const uint8_t *p = static_cast<uint8_t *>(bits);
  // Top row is memory row 1 (12 bytes in); pixel 2 is 6 bytes further.
  EXPECT_EQ(p[12 + 6], 3);
  EXPECT_EQ(p[12 + 7], 2);
  EXPECT_EQ(p[12 + 8], 1);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(section);
}

struct BadInfo {
  const char *name;
  // Gets a valid 4 x 4, 24-bit description and usage and changes them so that the call must be
  // refused. As the rest stays valid, the refusal can be put down to that change.
  void (*spoil)(BITMAPINFO &info, UINT &usage);
};
void PrintTo(const BadInfo &c, std::ostream *os) { *os << c.name; }

class DibValidation : public GdiTest,
                      public ::testing::WithParamInterface<BadInfo> {};

TEST_P(DibValidation, RefusesAndClearsTheBitsPointer) {
  BITMAPINFO info = header(4, 4, 24);
  UINT usage = DIB_RGB_COLORS;
  GetParam().spoil(info, usage);
  // Supplies a pointer that is not null, so that clearing it is visible; a pointer that began as
  // null would pass even if the call left it alone.
  int dummy = 0;
  void *bits = &dummy;
  EXPECT_EQ(CreateDIBSection(nullptr, &info, usage, &bits, nullptr, 0),
            nullptr);
  EXPECT_EQ(bits, nullptr);
  // A refused call must leave no object behind, even if it had begun to make one.
  EXPECT_EQ(device::startup::counts().gdiObjects, 0);
}

// Several cases sit right at an edge: 39 is one byte less than the 40 of BITMAPINFOHEADER, and
// INT_MIN is a height whose sign cannot be turned within an int, so it has to be caught before the
// size is taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, DibValidation,
    ::testing::Values(
        BadInfo{"shortHeader",
                [](BITMAPINFO &i, UINT &) { i.bmiHeader.biSize = 39; }},
        BadInfo{"zeroSize",
                [](BITMAPINFO &i, UINT &) { i.bmiHeader.biSize = 0; }},
        BadInfo{"zeroWidth",
                [](BITMAPINFO &i, UINT &) { i.bmiHeader.biWidth = 0; }},
        BadInfo{"negativeWidth",
                [](BITMAPINFO &i, UINT &) { i.bmiHeader.biWidth = -4; }},
        BadInfo{"zeroHeight",
                [](BITMAPINFO &i, UINT &) { i.bmiHeader.biHeight = 0; }},
        BadInfo{"lowestHeight",
                [](BITMAPINFO &i, UINT &) { i.bmiHeader.biHeight = INT_MIN; }},
        BadInfo{"wide",
                [](BITMAPINFO &i, UINT &) { i.bmiHeader.biWidth = 16385; }},
        BadInfo{"tallTopDown",
                [](BITMAPINFO &i, UINT &) { i.bmiHeader.biHeight = -16385; }},
        BadInfo{"tooManyBytes",
                [](BITMAPINFO &i, UINT &) {
                  // Rows of 49152 bytes times 16384 make 805306368 bytes. That still fits a 32-bit
                  // int, so the refusal has to come from a limit on the size and not from an
                  // overflow.
                  i.bmiHeader.biWidth = 16384;
                  i.bmiHeader.biHeight = 16384;
                }},
        BadInfo{"twoPlanes",
                [](BITMAPINFO &i, UINT &) { i.bmiHeader.biPlanes = 2; }},
        BadInfo{"bitfields",
                [](BITMAPINFO &i, UINT &) { i.bmiHeader.biCompression = 3; }},
        BadInfo{"sixteenBits",
                [](BITMAPINFO &i, UINT &) { i.bmiHeader.biBitCount = 16; }},
        BadInfo{"zeroBits",
                [](BITMAPINFO &i, UINT &) { i.bmiHeader.biBitCount = 0; }},
        BadInfo{"oddBits",
                [](BITMAPINFO &i, UINT &) { i.bmiHeader.biBitCount = 23; }},
        BadInfo{"paletteUsage", [](BITMAPINFO &, UINT &u) { u = 1; }}),
    [](const ::testing::TestParamInfo<BadInfo> &info) {
      return std::string(info.param.name);
    });

TEST_F(DibSection, NullInfoOrAFileSectionIsRefused) {
  int dummy = 0;
  void *bits = &dummy;
  EXPECT_EQ(
      CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0),
      nullptr);
  EXPECT_EQ(bits, nullptr);
  BITMAPINFO info = header(2, 2, 32);
  // Set again because the first call has cleared it; otherwise the second check would prove
  // nothing.
  bits = &dummy;
  EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, &dummy, 0),
            nullptr);
  EXPECT_EQ(bits, nullptr);
}

TEST_F(DibSection, SectionsAreCountedAndFreed) {
  BITMAPINFO info = header(240, 268, 24);
  for (int i = 0; i < 3; ++i) {
    void *bits = nullptr;
    HBITMAP s =
        CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(s, nullptr);
    // The count returns to zero in each round, so a section that was not freed would show up as 2
    // in the next one.
    EXPECT_EQ(device::startup::counts().gdiObjects, 1);
    EXPECT_TRUE(DeleteObject(s));
    EXPECT_EQ(device::startup::counts().gdiObjects, 0);
  }
}

// A section freed and made again at the same size may get the same memory
// back: whatever the program wrote there, the new section starts black,
// and its DC state and handle are those of a new object.
TEST_F(DibSection, AMadeAgainSectionStartsZeroedWhateverTheLastHeld) {
  // Covers both row orders at the same size and one larger block: 192 bytes a row make 3072 bytes
  // for a height of 16 and 57600 for 300.
  for (LONG height : {16, -16, 300}) {
    BITMAPINFO info = header(64, height, 24);
    void *bits = nullptr;
    HBITMAP first =
        CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(first, nullptr);
    // 64 pixels of 3 bytes are 192, already a multiple of four, so there is no padding and this is
    // the whole of the memory.
    size_t size = size_t(64 * 3) * size_t(height < 0 ? -height : height);
    std::memset(bits, 0xC3, size);
    HDC dc = CreateCompatibleDC(nullptr);
    // Leaves the DC with a text colour and brush other than the defaults, so that state carried
    // over into a later DC would be noticed below.
    SetTextColor(dc, RGB(9, 8, 7));
    SelectObject(dc, first);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    // The DC is deleted with the section still selected, which releases the section, so the
    // deletion after it can succeed. The reverse order would not.
    DeleteDC(dc);
    ASSERT_TRUE(DeleteObject(first));

    void *again = nullptr;
    HBITMAP second =
        CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &again, nullptr, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first) << "a freed handle is never given out again";
    const uint8_t *memory = static_cast<const uint8_t *>(again);
    for (size_t i = 0; i < size; ++i)
      ASSERT_EQ(memory[i], 0) << "height " << height << ", byte " << i;
    HDC fresh = CreateCompatibleDC(nullptr);
    // SetTextColor and SelectObject return what was set before, so these calls read the defaults
    // of a new DC: black text and the white brush.
    EXPECT_EQ(SetTextColor(fresh, 0), RGB(0, 0, 0)) << "height " << height;
    EXPECT_EQ(SelectObject(fresh, GetStockObject(WHITE_BRUSH)),
              GetStockObject(WHITE_BRUSH))
        << "height " << height;
    DeleteDC(fresh);
    ASSERT_TRUE(DeleteObject(second));
  }
  EXPECT_EQ(device::startup::counts().gdiObjects, 0);
  EXPECT_EQ(device::startup::counts().deviceContexts, 0);
}

} // namespace
} // namespace gdi_test
