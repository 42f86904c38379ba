// The device's own ways in: pictures drawn through a mask (icons), and
// pictures the resource loader turns into bitmaps.
#include "gdi_support.h"

#include "platform/device/surface.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi.h"

namespace gdi_test {
namespace {

// Draws small pictures with drawImage, turns surfaces into HBITMAPs with createBitmap, and holds a
// DC to a rectangle with setDCClipRect. Results are read back through ordinary GDI calls or
// compared, row by row, with strings whose letters this legend turns into colours. A bitmap made
// here is selected into a memory DC, taken out again and then deleted by the test.
const Legend IMAGE_LEGEND = {{'.', BLACK},
                             {'s', RGB(9, 9, 9)},
                             {'r', RGB(255, 0, 0)},
                             {'g', RGB(0, 255, 0)},
                             {'b', RGB(0, 0, 255)}};

// A 3 x 2 picture: r g b over g b r.
device::Surface picture() {
  device::Surface s(3, 2, device::PixelFormat::Xrgb32);
  // Surface colours are written 0xRRGGBB, while RGB() keeps red in the low byte: 0xFF0000 here
  // must come back as RGB(255, 0, 0), the legend's r.
  const device::Rgb colours[2][3] = {{0xFF0000, 0x00FF00, 0x0000FF},
                                     {0x00FF00, 0x0000FF, 0xFF0000}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      s.setPixel(x, y, colours[y][x]);
  return s;
}

using DrawImage = GdiTest;

TEST_F(DrawImage, DrawsWhereTheMaskIsBlack) {
  Canvas canvas(5, 3);
  canvas.paint(RGB(9, 9, 9));
  device::Surface image = picture();
  // Mask pixels not set below count as black and let the picture draw. At offset (1, 1) the top
  // row r g b lands as r s b, and the second row g b r as s b r.
  device::Surface mask(3, 2, device::PixelFormat::Mono1);
  mask.setPixel(1, 0, 0xFFFFFF); // white: the canvas shows through
  mask.setPixel(0, 1, 0xFFFFFF);
  EXPECT_TRUE(device::gdi::drawImage(canvas.dc(), 1, 1, image, &mask));
  EXPECT_PICTURE(canvas, IMAGE_LEGEND, {"sssss", "srsbs", "ssbrs"});
}

TEST_F(DrawImage, WithoutAMaskDrawsEveryPixelClippedToTheDC) {
  Canvas canvas(3, 2);
  device::Surface image = picture();
  // The first column falls off the left and the second row off the bottom, so the g b of the top
  // row is what stays.
  EXPECT_TRUE(device::gdi::drawImage(canvas.dc(), -1, 1, image, nullptr));
  EXPECT_PICTURE(canvas, IMAGE_LEGEND, {"...", "gb."});
  EXPECT_TRUE(device::gdi::drawImage(canvas.dc(), 3, 0, image, nullptr))
      << "off the bitmap: nothing to do, no failure";
  EXPECT_FALSE(device::gdi::drawImage(nullptr, 0, 0, image, nullptr));
}

using LoadedBitmaps = GdiTest;

TEST_F(LoadedBitmaps, APictureBecomesABitmapTheProgramOwns) {
  HBITMAP b = device::gdi::createBitmap(picture());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(device::startup::counts().gdiObjects, 1);
  ASSERT_NE(device::gdi::bitmapSurface(b), nullptr);
  EXPECT_EQ(device::gdi::bitmapSurface(b)->width(), 3);

  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  EXPECT_EQ(GetPixel(dc, 2, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 255, 0));
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(b));
  EXPECT_EQ(device::gdi::bitmapSurface(b), nullptr);
  EXPECT_EQ(device::startup::counts().gdiObjects, 0);

  EXPECT_EQ(device::gdi::createBitmap(
                device::Surface(0, 4, device::PixelFormat::Xrgb32)),
            nullptr)
      << "an empty picture makes no bitmap";
}

TEST_F(LoadedBitmaps, BorrowedRowsAreCopiedNotKept) {
  uint8_t rows[4] = {0x80, 0, 0, 0}; // one row of 1-bit pixels: white, black
  HBITMAP b = device::gdi::createBitmap(
      device::Surface(2, 1, device::PixelFormat::Mono1, rows));
  ASSERT_NE(b, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  // Were the rows shared, this write would set the second highest bit and turn 0x80 into 0xC0.
  SetPixel(dc, 1, 0, RGB(255, 255, 255));
  EXPECT_EQ(rows[0], 0x80) << "the lender's memory is untouched";
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 255, 255));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(b);
}

// BeginPaint's limit: a window DC may be held to a rectangle of its own
// coordinates.
TEST_F(LoadedBitmaps, ADCClipRectangleLimitsDrawing) {
  Canvas canvas(4, 3);
  // A RECT leaves out its right and bottom edges, so the limit holds x 1 to 2 on row 1: the two #
  // below.
  RECT limit{1, 1, 3, 2};
  ASSERT_TRUE(device::gdi::setDCClipRect(canvas.dc(), &limit));
  RECT all{0, 0, 4, 3};
  FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), CLR_INVALID) << "outside the limit";
  EXPECT_EQ(GetPixel(canvas.dc(), 1, 1), RGB(255, 255, 255));
  // A null rectangle lifts the limit; under it, reading the outer pixels through this DC would
  // give CLR_INVALID, not black.
  ASSERT_TRUE(device::gdi::setDCClipRect(canvas.dc(), nullptr));
  const Legend bw{{'.', BLACK}, {'#', RGB(255, 255, 255)}};
  EXPECT_PICTURE(canvas, bw, {"....", ".##.", "...."});
  EXPECT_FALSE(device::gdi::setDCClipRect(nullptr, &limit));
}

} // namespace
} // namespace gdi_test
