/*
 * Exercises colour-keyed copying at two levels: straight between two memory DCs, and through a
 * canvas into a window's back buffer. Each picture is computed by a small function of x and y, and
 * the same function later gives the expected pixel, so a shifted, cut or wrongly keyed copy shows
 * as a mismatch at known coordinates. Pixels equal to the key must keep what the destination held
 * before. Leak checks compare the device's object counts around the calls, and the last test reads
 * the platform trace to fix the order of calls within one copy.
 */
#include "draw/canvas.h"
#include "draw/colour_keyed_blit.h"
#include "platform/device/handle_table.h"
#include "resources/resource.h"
#include "tests/game/game_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using gametest::BLACK;

// The background differs from the key and from the source colours used over it, so a pixel left
// alone can be told from one that was drawn.
constexpr COLORREF BACKGROUND = RGB(40, 90, 160);
constexpr COLORREF KEY = RGB(100, 150, 200);

// Two memory DCs over bitmaps in the screen's format: a source and a
// destination, each with its own pixels.
class KeyedBlitTest : public gametest::DeviceTest {
protected:
  // The surfaces go first, while the device that issued their handles is still up; the base class
  // finishes afterwards. A test that fills just one surface needs no special care, since freeing
  // an empty one does nothing.
  void TearDown() override {
    freeSurface(source);
    freeSurface(destination);
    DeviceTest::TearDown();
  }

  // Holds plain handles with no destructor, so a copy shares them with the original. Exactly one
  // copy may be passed to `freeSurface`; in this fixture that is the member the result was
  // assigned to.
  struct Surface {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    int width = 0;
    int height = 0;
  };

  // The bitmap stays selected for the surface's whole life, so the DC can be read and drawn at
  // once. The object it displaced is kept in `old`, because it has to go back before the bitmap
  // can be deleted.
  template <class ColourAt>
  static Surface makeSurface(int width, int height, ColourAt colourAt) {
    Surface s;
    s.width = width;
    s.height = height;
    s.bitmap = gametest::makeBitmap(width, height, colourAt);
    s.dc = CreateCompatibleDC(nullptr);
    s.old = SelectObject(s.dc, s.bitmap);
    return s;
  }

  // The order matters: GDI does not delete a bitmap that is still selected into a DC, so the old
  // object is put back first. Resetting the struct at the end clears `dc`, which turns a second
  // call into a no-op.
  static void freeSurface(Surface &s) {
    if (s.dc) {
      SelectObject(s.dc, s.old);
      DeleteDC(s.dc);
      DeleteObject(s.bitmap);
    }
    s = Surface{};
  }

  // Pixels are listed row by row from the top, so (x, y) is at index y * width + x. Two lists from
  // the same surface can be compared directly.
  static std::vector<COLORREF> pixels(const Surface &s) {
    std::vector<COLORREF> all;
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) {
        all.push_back(GetPixel(s.dc, x, y));
      }
    }
    return all;
  }

  // Compares the whole destination with a function of the coordinates. `wrong` goes up for every
  // mismatch but only the first five are printed, so a badly broken copy gives a short log and the
  // closing check still reports the total. Colours print in hex as COLORREF values, blue in the
  // highest of the three bytes and red in the lowest.
  void expectDestination(const std::function<COLORREF(int, int)> &expected) {
    int wrong = 0;
    for (int y = 0; y < destination.height; ++y) {
      for (int x = 0; x < destination.width; ++x) {
        const COLORREF got = GetPixel(destination.dc, x, y);
        if (got != expected(x, y) && ++wrong <= 5) {
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex
                        << got << ", expected " << expected(x, y);
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }

  Surface source;
  Surface destination;
};

// The key itself and its neighbours one step away in each component: only
// the exact key is transparent.
TEST_F(KeyedBlitTest, OnlyAnExactMatchOfAllThreeComponentsIsTransparent) {
  // The last entry is the key with red and blue exchanged. COLORREF keeps red in its low byte
  // while a 24-bit DIB stores blue first, so a comparison that mixed up the two orders would treat
  // this pixel as transparent and the real key as opaque.
  const COLORREF row[] = {KEY,
                          RGB(101, 150, 200),
                          RGB(99, 150, 200),
                          RGB(100, 151, 200),
                          RGB(100, 149, 200),
                          RGB(100, 150, 201),
                          RGB(100, 150, 199),
                          RGB(200, 150, 100)};
  constexpr int count = sizeof row / sizeof row[0];
  source = makeSurface(count, 1, [&](int x, int) { return row[x]; });
  destination = makeSurface(count, 1, [](int, int) { return BACKGROUND; });
  blitColourKeyed(destination.dc, 0, 0, count, 1, source.dc, 0, 0, KEY);
  // Only column 0 holds the exact key, so it alone keeps the background; the other seven must
  // arrive unchanged.
  expectDestination([&](int x, int) { return x == 0 ? BACKGROUND : row[x]; });
}

// RGB(100, 150, 200) is 0x00C89664, and the call passes 0xFFC89664. Odd columns must still count
// as transparent, so the comparison may use only the low 24 bits of the key.
TEST_F(KeyedBlitTest, TopByteOfTheKeyTakesNoPart) {
  source = makeSurface(4, 2, [](int x, int) { return x % 2 ? KEY : BLACK; });
  destination = makeSurface(4, 2, [](int, int) { return BACKGROUND; });
  blitColourKeyed(destination.dc, 0, 0, 4, 2, source.dc, 0, 0,
                  KEY | 0xFF000000u);
  expectDestination([](int x, int) { return x % 2 ? BACKGROUND : BLACK; });
}

// Each neighbour differs from black in a different way: green alone, red alone, blue alone, and
// all three together. A comparison that looked at a single component, or allowed a tolerance,
// would lose at least one of them.
TEST_F(KeyedBlitTest, NearBlackIsDrawnUnderTheBlackKey) {
  const COLORREF row[] = {BLACK, RGB(0, 21, 0), RGB(1, 0, 0), RGB(0, 0, 1),
                          RGB(24, 24, 24)};
  source = makeSurface(5, 1, [&](int x, int) { return row[x]; });
  destination = makeSurface(5, 1, [](int, int) { return BACKGROUND; });
  blitColourKeyed(destination.dc, 0, 0, 5, 1, source.dc, 0, 0, BLACK);
  expectDestination([&](int x, int) { return x == 0 ? BACKGROUND : row[x]; });
}

// Rows of 24-bit pixels are padded to 4 bytes; whatever the width, every
// pixel of every row is compared as a whole.
class KeyedBlitWidthTest : public KeyedBlitTest,
                           public ::testing::WithParamInterface<int> {};

// Runs once per width, with five rows each time, so that an error in the row stride adds up from
// row to row and moves the checker out of place.
TEST_P(KeyedBlitWidthTest, EveryPixelOfEveryRowIsComparedWhole) {
  const int width = GetParam();
  constexpr int height = 5;
  // A checker of key and non-key pixels whose colours differ everywhere.
  auto colourAt = [](int x, int y) {
    // The blue value 77 never equals the key's 200, so no pixel meant to be opaque can match the
    // key by accident. At the largest width x reaches 10, giving red 201, so no component
    // overflows a byte.
    return (x + y) % 2 ? KEY : RGB(x * 20 + 1, y * 40 + 2, 77);
  };
  source = makeSurface(width, height, colourAt);
  destination = makeSurface(width, height, [](int, int) { return BACKGROUND; });
  blitColourKeyed(destination.dc, 0, 0, width, height, source.dc, 0, 0, KEY);
  expectDestination(
      [&](int x, int y) { return (x + y) % 2 ? BACKGROUND : colourAt(x, y); });
}

// Widths 1, 2, 3 and 4 need 3, 6, 9 and 12 bytes per row, hence 1, 2, 3 and 0 bytes of padding.
// The larger widths repeat these cases with longer rows; 11 pixels take 33 bytes, padded to 36.
INSTANTIATE_TEST_SUITE_P(Widths, KeyedBlitWidthTest,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 11));

TEST_F(KeyedBlitTest, ZeroWidthOrHeightChangesNothingAndLeaksNothing) {
  source = makeSurface(4, 4, [](int, int) { return RGB(255, 0, 0); });
  destination = makeSurface(4, 4, [](int, int) { return BACKGROUND; });
  // Taken once both surfaces exist, so their own bitmaps and DCs are part of the baseline and any
  // difference comes from the copies.
  const device::startup::Counts before = device::startup::counts();
  blitColourKeyed(destination.dc, 0, 0, 0, 4, source.dc, 0, 0, KEY);
  blitColourKeyed(destination.dc, 0, 0, 4, 0, source.dc, 0, 0, KEY);
  blitColourKeyed(destination.dc, 0, 0, 0, 0, source.dc, 0, 0, KEY);
  // Negative sizes must behave like zero: nothing drawn and nothing left allocated.
  blitColourKeyed(destination.dc, 0, 0, -3, -3, source.dc, 0, 0, KEY);
  expectDestination([](int, int) { return BACKGROUND; });
  EXPECT_EQ(device::startup::counts().gdiObjects, before.gdiObjects);
  EXPECT_EQ(device::startup::counts().deviceContexts, before.deviceContexts);
}

// Half the source is key and half is black, so both the transparent and the opaque case occur in
// the copy whose objects are counted.
TEST_F(KeyedBlitTest, FreesEverythingItMade) {
  source = makeSurface(8, 8, [](int x, int) { return x < 4 ? KEY : BLACK; });
  destination = makeSurface(8, 8, [](int, int) { return BACKGROUND; });
  const device::startup::Counts before = device::startup::counts();
  blitColourKeyed(destination.dc, 0, 0, 8, 8, source.dc, 0, 0, KEY);
  EXPECT_EQ(device::startup::counts().gdiObjects, before.gdiObjects);
  EXPECT_EQ(device::startup::counts().deviceContexts, before.deviceContexts);
}

// Each side is null in turn. The second call offers the destination surface as the source, which
// would read from it at most, so the picture must stay plain background after both calls.
TEST_F(KeyedBlitTest, NullContextsDrawNothingAndLeakNothing) {
  destination = makeSurface(4, 4, [](int, int) { return BACKGROUND; });
  const device::startup::Counts before = device::startup::counts();
  blitColourKeyed(destination.dc, 0, 0, 4, 4, nullptr, 0, 0, KEY);
  blitColourKeyed(nullptr, 0, 0, 4, 4, destination.dc, 0, 0, KEY);
  expectDestination([](int, int) { return BACKGROUND; });
  EXPECT_EQ(device::startup::counts().gdiObjects, before.gdiObjects);
  EXPECT_EQ(device::startup::counts().deviceContexts, before.deviceContexts);
}

// The first copy starts at (5, 4) in an 8 by 8 destination, so just 3 columns and 4 rows fit. The
// second starts at (-4, -3), so source columns 4 to 5 and rows 3 to 5 land in the top left corner.
TEST_F(KeyedBlitTest, AreasBeyondTheDestinationAreCut) {
  auto colourAt = [](int x, int y) {
    return x == y ? KEY : RGB(x * 30 + 5, y * 30 + 5, 9);
  };
  source = makeSurface(6, 6, colourAt);
  destination = makeSurface(8, 8, [](int, int) { return BACKGROUND; });
  blitColourKeyed(destination.dc, 5, 4, 6, 6, source.dc, 0, 0, KEY);
  blitColourKeyed(destination.dc, -4, -3, 6, 6, source.dc, 0, 0, KEY);
  expectDestination([&](int x, int y) {
    // The later copy wins where both would land; they do not overlap here.
    if (x >= 5 && y >= 4) {
      return colourAt(x - 5, y - 4) == KEY ? BACKGROUND
                                           : colourAt(x - 5, y - 4);
    }
    // Cutting on the left and top must also move the source corner: destination (0, 0) shows
    // source (4, 3). Source (4, 4) is a key pixel, so destination (0, 1) keeps the background.
    if (x < 2 && y < 3) {
      return colourAt(x + 4, y + 3) == KEY ? BACKGROUND
                                           : colourAt(x + 4, y + 3);
    }
    return BACKGROUND;
  });
}

// No source pixel has the key's blue, so all nine pixels are drawn. Destination (0, 0) must show
// source (4, 2), which is RGB(80, 40, 3).
TEST_F(KeyedBlitTest, SourceCornerSelectsTheArea) {
  auto colourAt = [](int x, int y) { return RGB(x * 20, y * 20, 3); };
  source = makeSurface(8, 8, colourAt);
  destination = makeSurface(3, 3, [](int, int) { return BACKGROUND; });
  blitColourKeyed(destination.dc, 0, 0, 3, 3, source.dc, 4, 2, KEY);
  expectDestination([&](int x, int y) { return colourAt(x + 4, y + 2); });
}

// The second copy meets a destination that already holds the first result. Key pixels must bring
// back what is there, and opaque ones overwrite equal values, so the picture may not change.
TEST_F(KeyedBlitTest, DrawingTwiceGivesTheSamePictureAsOnce) {
  auto colourAt = [](int x, int y) {
    return (x * 3 + y) % 4 == 0 ? KEY : RGB(x * 25, 255 - y * 25, 60);
  };
  source = makeSurface(7, 5, colourAt);
  destination =
      makeSurface(9, 9, [](int x, int y) { return RGB(x * 10, y * 10, 250); });
  blitColourKeyed(destination.dc, 1, 2, 7, 5, source.dc, 0, 0, KEY);
  const std::vector<COLORREF> once = pixels(destination);
  blitColourKeyed(destination.dc, 1, 2, 7, 5, source.dc, 0, 0, KEY);
  EXPECT_EQ(pixels(destination), once);
}

// The menu's use: the pointer over the panel in the back buffer.
class DrawSpriteKeyedTest : public gametest::DeviceTest {
protected:
  static constexpr int WIDTH = 80;
  static constexpr int HEIGHT = 40;

  // The canvas must be attached to the window before the backdrop is painted, because painting
  // goes into the canvas's back buffer.
  void SetUp() override {
    DeviceTest::SetUp();
    window = makeWindow(0, 30, WIDTH, HEIGHT);
    canvas.attach(window);
    paintBackdrop();
  }

  // A background with a colour per pixel, so any misplaced copy shows.
  void paintBackdrop() {
    for (int y = 0; y < HEIGHT; ++y) {
      for (int x = 0; x < WIDTH; ++x) {
        SetPixel(canvas.backBuffer(), x, y, backdrop(x, y));
      }
    }
  }

  // At the far corner (79, 39) this gives RGB(237, 234, 128). No component overflows, so no two
  // pixels share a colour.
  static COLORREF backdrop(int x, int y) { return RGB(x * 3, y * 6, 128); }

  // Row by row from the top; the pixel (x, y) is at index y * WIDTH + x.
  std::vector<COLORREF> backBuffer() {
    std::vector<COLORREF> all;
    for (int y = 0; y < HEIGHT; ++y) {
      for (int x = 0; x < WIDTH; ++x) {
        all.push_back(GetPixel(canvas.backBuffer(), x, y));
      }
    }
    return all;
  }

  HWND window = nullptr;
  Canvas canvas;
};

// Black is the menu's key; with any other key the area beyond the
// bitmap must stay as it was too.
TEST_F(DrawSpriteKeyedTest,
       KeyPixelsShowTheBackBufferAndNothingOutsideChanges) {
  // The backdrop is painted again for each key. Otherwise the sprite left by the first pass would
  // still be there and could hide pixels the second pass failed to draw.
  for (COLORREF key : {BLACK, RGB(255, 0, 255)}) {
    SCOPED_TRACE(key);
    paintBackdrop();
    // Opaque pixels have red 0 and green of at least 100, so they equal neither black nor RGB(255,
    // 0, 255).
    auto sprite = [key](int x, int y) {
      return (x + 2 * y) % 3 == 0 ? key : RGB(0, 100 + x * 5, y * 10);
    };
    HBITMAP bitmap = gametest::makeBitmap(20, 10, sprite);
    canvas.drawSpriteKeyed(bitmap, 30, 12, key);
    for (int y = 0; y < HEIGHT; ++y) {
      for (int x = 0; x < WIDTH; ++x) {
        const bool inside = x >= 30 && x < 50 && y >= 12 && y < 22;
        const COLORREF expected = inside && sprite(x - 30, y - 12) != key
                                      ? sprite(x - 30, y - 12)
                                      : backdrop(x, y);
        ASSERT_EQ(GetPixel(canvas.backBuffer(), x, y), expected)
            << x << "," << y;
      }
    }
    DeleteObject(bitmap);
  }
}

// A bitmap larger than the client area is cut at its edges.
TEST_F(DrawSpriteKeyedTest, ABitmapLargerThanTheClientAreaIsCut) {
  // The 160 by 80 bitmap reaches past the right and bottom edges from (10, 5). It holds no key
  // pixel, so everything from that corner on must be blue.
  HBITMAP bitmap =
      gametest::makeSolidBitmap(WIDTH * 2, HEIGHT * 2, RGB(0, 0, 255));
  canvas.drawSpriteKeyed(bitmap, 10, 5, RGB(255, 0, 255));
  for (int y = 0; y < HEIGHT; ++y) {
    for (int x = 0; x < WIDTH; ++x) {
      ASSERT_EQ(GetPixel(canvas.backBuffer(), x, y),
                x >= 10 && y >= 5 ? RGB(0, 0, 255) : backdrop(x, y))
          << x << "," << y;
    }
  }
  DeleteObject(bitmap);
}

TEST_F(DrawSpriteKeyedTest, IsCutAtTheRightAndBottomEdges) {
  HBITMAP bitmap = gametest::makeSolidBitmap(20, 10, RGB(255, 0, 0));
  // Drawn at (75, 37), so 5 of the 20 columns and 3 of the 10 rows are visible.
  canvas.drawSpriteKeyed(bitmap, WIDTH - 5, HEIGHT - 3, BLACK);
  for (int y = 0; y < HEIGHT; ++y) {
    for (int x = 0; x < WIDTH; ++x) {
      const bool inside = x >= WIDTH - 5 && y >= HEIGHT - 3;
      ASSERT_EQ(GetPixel(canvas.backBuffer(), x, y),
                inside ? RGB(255, 0, 0) : backdrop(x, y))
          << x << "," << y;
    }
  }
  DeleteObject(bitmap);
}

TEST_F(DrawSpriteKeyedTest, TwiceIsOnceAndNothingLeaks) {
  HBITMAP bitmap = gametest::makeBitmap(
      12, 6, [](int x, int y) { return (x ^ y) & 1 ? BLACK : RGB(9, x, y); });
  // The bitmap already exists here and is deleted only after the checks, so it cancels out of the
  // comparison.
  const device::startup::Counts before = device::startup::counts();
  canvas.drawSpriteKeyed(bitmap, 3, 4, BLACK);
  const std::vector<COLORREF> once = backBuffer();
  canvas.drawSpriteKeyed(bitmap, 3, 4, BLACK);
  EXPECT_EQ(backBuffer(), once);
  EXPECT_EQ(device::startup::counts().gdiObjects, before.gdiObjects);
  EXPECT_EQ(device::startup::counts().deviceContexts, before.deviceContexts);
  DeleteObject(bitmap);
}

TEST_F(DrawSpriteKeyedTest, NullBitmapDrawsNothing) {
  const std::vector<COLORREF> before = backBuffer();
  canvas.drawSpriteKeyed(nullptr, 0, 0, BLACK);
  EXPECT_EQ(backBuffer(), before);
}

// The real pointer over the real panel: the panel shows through exactly the
// pointer's black pixels.
TEST_F(DrawSpriteKeyedTest, MenuPointerShowsThePanelThroughItsBlack) {
  HBITMAP panel = loadBitmap(instance, BMP_MENU_PANEL);
  HBITMAP pointer = loadBitmap(instance, BMP_MENU_POINTER);
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(pointer, nullptr);
  canvas.drawSprite(panel, 0, 0);
  // Reference for the pixels beneath the pointer, read before the pointer is drawn over them.
  const std::vector<COLORREF> panelOnly = backBuffer();

  HDC pointerDC = CreateCompatibleDC(canvas.backBuffer());
  HGDIOBJ old = SelectObject(pointerDC, pointer);
  std::vector<COLORREF> pointerPixels;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 64; ++x) {
      pointerPixels.push_back(GetPixel(pointerDC, x, y));
    }
  }
  // A bitmap can be selected into only one DC at a time, so the pointer is released here before
  // the canvas is asked to draw it.
  SelectObject(pointerDC, old);
  DeleteDC(pointerDC);

  canvas.drawSpriteKeyed(pointer, 8, 5, BLACK);
  int shownThrough = 0;
  for (int y = 0; y < HEIGHT; ++y) {
    for (int x = 0; x < WIDTH; ++x) {
      const COLORREF under = panelOnly[size_t(y) * WIDTH + size_t(x)];
      COLORREF expected = under;
      // The pointer is 64 by 16 pixels and drawn at (8, 5), so it covers x from 8 to 71 and y from
      // 5 to 20.
      if (x >= 8 && x < 72 && y >= 5 && y < 21) {
        const COLORREF p = pointerPixels[size_t(y - 5) * 64 + size_t(x - 8)];
        if (p == BLACK) {
          ++shownThrough;
        } else {
          expected = p;
        }
      }
      ASSERT_EQ(GetPixel(canvas.backBuffer(), x, y), expected) << x << "," << y;
    }
  }
  // Without a single black pointer pixel the loop above would pass without testing transparency at
  // all.
  EXPECT_GT(shownThrough, 0);
  DeleteObject(pointer);
  DeleteObject(panel);
}

} // namespace

namespace {

// The platform calls of one keyed copy, in order: two 24-bit sections made
// against the destination, two DCs, three copies, and everything freed.
TEST_F(KeyedBlitTest, CallsThePlatformInTheExpectedSequence) {
  device::Options options;
  options.tracePath = gametest::tempPath("trace.txt");
  // The device is started again with tracing on before the surfaces are made, so that their
  // handles belong to the traced device.
  startDevice(options);
  source = makeSurface(5, 3, [](int x, int) { return x ? KEY : BLACK; });
  destination = makeSurface(6, 4, [](int, int) { return BACKGROUND; });
  // Making the surfaces is traced too. The number of calls so far is remembered, and that many are
  // dropped from the front later, which leaves the calls of the copy alone.
  const size_t marker = gametest::traceCalls(options.tracePath).size();
  blitColourKeyed(destination.dc, 1, 0, 5, 3, source.dc, 0, 0, KEY);
  std::vector<std::string> calls = gametest::traceCalls(options.tracePath);
  calls.erase(calls.begin(), calls.begin() + static_cast<long>(marker));

  const std::string dest =
      "hdc:" + std::to_string(device::HandleTable::number(destination.dc));
  const std::string src =
      "hdc:" + std::to_string(device::HandleTable::number(source.dc));
  // Each entry is only the start of a call and stops where handles or pointers that the test
  // cannot predict would follow.
  const std::vector<std::string> expectedStarts = {
      "CreateDIBSection(" + dest + ", 5, 3, 24, 0, ",
      "CreateDIBSection(" + dest + ", 5, 3, 24, 0, ",
      "CreateCompatibleDC(" + dest + ")",
      "SelectObject(",
      "CreateCompatibleDC(" + src + ")",
      "SelectObject(",
      "BitBlt(",
      "BitBlt(",
      "BitBlt(" + dest + ", 1, 0, 5, 3, ",
      "SelectObject(",
      "SelectObject(",
      "DeleteObject(",
      "DeleteObject(",
      "DeleteDC(",
      "DeleteDC("};
  // A fatal check, because the loop below indexes both lists with the same counter.
  ASSERT_EQ(calls.size(), expectedStarts.size());
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].compare(0, expectedStarts[i].size(), expectedStarts[i]),
              0)
        << "call " << i << ": " << calls[i];
  }
  // The destination area into the patch, the source area into the copy.
  EXPECT_NE(calls[6].find(", 0, 0, 5, 3, " + dest + ", 1, 0, 0xCC0020)"),
            std::string::npos)
      << calls[6];
  // Entries 6 and 7 are the first two BitBlt calls in the list above, and 0xCC0020 is SRCCOPY, a
  // plain copy.
  EXPECT_NE(calls[7].find(", 0, 0, 5, 3, " + src + ", 0, 0, 0xCC0020)"),
            std::string::npos)
      << calls[7];
}

} // namespace
