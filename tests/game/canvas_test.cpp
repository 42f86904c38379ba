/*
 * Checks Canvas by the pixels it leaves, the GDI objects it holds and the platform calls it makes,
 * and checks loadBitmap by the sizes of the pictures it returns. Most drawing tests paint the back
 * buffer a known colour, draw, and compare each pixel with a rule; those for present() read the
 * simulated screen instead. The resource tests compare the device's object counts before and
 * after. The call-order test restarts the device with a trace file, and the loadBitmap test starts
 * and stops a device itself.
 */
#include "draw/canvas.h"
#include "tests/game/game_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using gametest::BLACK;
using gametest::WHITE;

// A colour per pixel that no two pixels of a 16 x 16 sprite share.
COLORREF spriteColour(int x, int y) {
  // The largest component is 10 + 15 * 12 = 190, so nothing overflows a byte. Blue is fixed at
  // 200, so no sprite pixel can pass for the white or black around it.
  return RGB(10 + x * 12, 10 + y * 12, 200);
}

// Where the test window lies on the screen, and its client size.
constexpr int LEFT = 20;
// The offsets differ from each other, as do the two sizes, so mixed-up axes show in the results.
constexpr int TOP = 40;
constexpr int WIDTH = 40;
constexpr int HEIGHT = 30;

// SetUp makes the window but leaves the canvas unattached, so that a test can count the device's
// objects before the attach.
class CanvasTest : public gametest::DeviceTest {
protected:
  void SetUp() override {
    DeviceTest::SetUp();
    window = makeWindow(LEFT, TOP, WIDTH, HEIGHT);
    ASSERT_NE(window, nullptr);
  }

  // Attaches and paints the whole back buffer white, so black shows.
  void attachWhite() {
    canvas.attach(window);
    gametest::paint(canvas.backBuffer(), RECT{0, 0, WIDTH, HEIGHT}, WHITE);
  }

  // Every pixel of the back buffer against the expectation.
  void expectBackBuffer(const std::function<COLORREF(int, int)> &expected) {
    // Counts each mismatch but describes only the first five, so that a wholly wrong buffer does
    // not flood the log. The values print as COLORREF, with red in the lowest byte: pure red shows
    // as ff.
    int wrong = 0;
    for (int y = 0; y < HEIGHT; ++y) {
      for (int x = 0; x < WIDTH; ++x) {
        const COLORREF got = GetPixel(canvas.backBuffer(), x, y);
        if (got != expected(x, y) && ++wrong <= 5) {
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex
                        << got << ", expected " << expected(x, y);
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }

  HWND window = nullptr;
  Canvas canvas;
};

TEST_F(CanvasTest, AttachMakesABlackBackBufferOfTheClientSize) {
  canvas.attach(window);
  EXPECT_EQ(canvas.clientRect().left, 0);
  EXPECT_EQ(canvas.clientRect().top, 0);
  EXPECT_EQ(canvas.clientRect().right, WIDTH);
  EXPECT_EQ(canvas.clientRect().bottom, HEIGHT);
  expectBackBuffer([](int, int) { return BLACK; });
  // GetPixel gives CLR_INVALID outside the bitmap, so one column and one row too far prove that
  // the buffer is no larger than the client area.
  EXPECT_EQ(GetPixel(canvas.backBuffer(), WIDTH, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(canvas.backBuffer(), 0, HEIGHT), CLR_INVALID);
}

// A fresh memory DC holds a monochrome bitmap, and a bitmap made compatible with it would be
// monochrome too. The back buffer therefore has to take its format from the window's DC.
TEST_F(CanvasTest, BackBufferHasTheScreensColours) {
  // A one-bit back buffer would turn this into black or white.
  canvas.attach(window);
  gametest::paint(canvas.backBuffer(), RECT{0, 0, 1, 1}, RGB(91, 228, 99));
  EXPECT_EQ(GetPixel(canvas.backBuffer(), 0, 0), RGB(91, 228, 99));
}

TEST_F(CanvasTest, PresentCopiesTheWholeBackBufferOntoTheClientArea) {
  attachWhite();
  std::vector<uint32_t> around;
  // One point just beyond each side and one off the bottom right corner. Their colours are read
  // before present() and must be the same after it.
  const POINT outside[] = {{LEFT - 1, TOP},
                           {LEFT + WIDTH, TOP},
                           {LEFT, TOP - 1},
                           {LEFT, TOP + HEIGHT},
                           {LEFT + WIDTH, TOP + HEIGHT}};
  for (const POINT &p : outside) {
    around.push_back(device::startup::screenPixel(p.x, p.y));
  }
  canvas.present();
  EXPECT_EQ(device::startup::screenPixel(LEFT, TOP), 0xFFFFFFu);
  EXPECT_EQ(device::startup::screenPixel(LEFT + WIDTH - 1, TOP + HEIGHT - 1),
            0xFFFFFFu);
  for (size_t i = 0; i < around.size(); ++i) {
    EXPECT_EQ(device::startup::screenPixel(outside[i].x, outside[i].y),
              around[i])
        << "screen pixel " << outside[i].x << "," << outside[i].y;
  }
}

TEST_F(CanvasTest, FillPaintsLeftAndTopEdgesButNotRightAndBottom) {
  attachWhite();
  canvas.fill(BLACK_BRUSH, RECT{2, 3, 6, 8});
  // Right and bottom are exclusive: the rectangle covers columns 2 to 5 and rows 3 to 7, 20 pixels
  // in all.
  expectBackBuffer([](int x, int y) {
    return x >= 2 && x < 6 && y >= 3 && y < 8 ? BLACK : WHITE;
  });
}

TEST_F(CanvasTest, FillOfAnEmptyOrInvertedRectanglePaintsNothing) {
  attachWhite();
  // In turn: no width, no height, left and right swapped, top and bottom swapped.
  canvas.fill(BLACK_BRUSH, RECT{5, 5, 5, 9});
  canvas.fill(BLACK_BRUSH, RECT{5, 5, 9, 5});
  canvas.fill(BLACK_BRUSH, RECT{9, 5, 5, 9});
  canvas.fill(BLACK_BRUSH, RECT{5, 9, 9, 5});
  expectBackBuffer([](int, int) { return WHITE; });
}

TEST_F(CanvasTest, FillIsCutAtTheBackBufferEdges) {
  attachWhite();
  canvas.fill(BLACK_BRUSH, RECT{-10, -10, 3, 2});
  canvas.fill(BLACK_BRUSH,
              RECT{WIDTH - 2, HEIGHT - 1, WIDTH + 50, HEIGHT + 50});
  // Of the first rectangle 3 by 2 pixels lie inside the buffer, of the second only 38,29 and
  // 39,29.
  expectBackBuffer([](int x, int y) {
    const bool topLeft = x < 3 && y < 2;
    const bool bottomRight = x >= WIDTH - 2 && y >= HEIGHT - 1;
    return topLeft || bottomRight ? BLACK : WHITE;
  });
}

struct SpritePlace {
  int x, y;
};
// Cases print readably in the test list.
void PrintTo(const SpritePlace &c, std::ostream *os) {
  *os << "at " << c.x << "," << c.y;
}

// A fixture of its own, so that the plain CanvasTest cases need no parameter while the window and
// the helpers stay shared.
class CanvasSpriteTest : public CanvasTest,
                         public ::testing::WithParamInterface<SpritePlace> {};

// Across every edge: the sprite's own pixels land where they fall inside the
// back buffer, cut at its edges, and nothing else changes.
TEST_P(CanvasSpriteTest, CopiesTheBitmapCutAtTheEdges) {
  const SpritePlace at = GetParam();
  attachWhite();
  HBITMAP sprite = gametest::makeBitmap(16, 16, spriteColour);
  canvas.drawSprite(sprite, at.x, at.y);
  expectBackBuffer([&](int x, int y) {
    // Turns a buffer position into a sprite position. With the sprite at -5,3, buffer pixel 0,3
    // must show the sprite's pixel 5,0.
    const int sx = x - at.x;
    const int sy = y - at.y;
    return sx >= 0 && sx < 16 && sy >= 0 && sy < 16 ? spriteColour(sx, sy)
                                                    : WHITE;
  });
  DeleteObject(sprite);
}

// The places leave part of the sprite visible, a single pixel (at WIDTH - 1, HEIGHT - 1 and at
// -15,-15), or nothing at all (at WIDTH,0 and at -16,0), where an error by one would show.
INSTANTIATE_TEST_SUITE_P(
    Places, CanvasSpriteTest,
    ::testing::Values(SpritePlace{3, 4}, SpritePlace{WIDTH - 10, 5},
                      SpritePlace{5, HEIGHT - 7},
                      SpritePlace{WIDTH - 1, HEIGHT - 1}, SpritePlace{-5, 3},
                      SpritePlace{4, -9}, SpritePlace{-15, -15},
                      SpritePlace{WIDTH, 0}, SpritePlace{-16, 0}));

TEST_F(CanvasTest, SpriteDrawnPastTheRightEdgeDoesNotReachTheScreenBeyond) {
  attachWhite();
  HBITMAP sprite = gametest::makeSolidBitmap(16, 16, RGB(255, 0, 0));
  const uint32_t beyond = device::startup::screenPixel(LEFT + WIDTH, TOP);
  // The sprite covers columns 32 to 47, but the buffer ends at column 39. The eight columns left
  // over must not reach the screen right of the window.
  canvas.drawSprite(sprite, WIDTH - 8, 0);
  canvas.present();
  // Screen pixels are 0xRRGGBB, the reverse of COLORREF's byte order, so RGB(255, 0, 0) reads as
  // 0xFF0000 here.
  EXPECT_EQ(device::startup::screenPixel(LEFT + WIDTH - 1, TOP), 0xFF0000u);
  EXPECT_EQ(device::startup::screenPixel(LEFT + WIDTH, TOP), beyond);
  DeleteObject(sprite);
}

TEST_F(CanvasTest, BlackPixelsOfASpriteAreOpaque) {
  attachWhite();
  // Black must not act as a transparent key: it has to replace the white beneath it. The
  // near-black half checks that dark colours arrive unchanged.
  HBITMAP sprite = gametest::makeBitmap(
      16, 16, [](int x, int) { return x < 8 ? BLACK : RGB(1, 2, 3); });
  canvas.drawSprite(sprite, 0, 0);
  expectBackBuffer([](int x, int y) {
    if (x >= 16 || y >= 16) {
      return WHITE;
    }
    return x < 8 ? BLACK : RGB(1, 2, 3);
  });
  DeleteObject(sprite);
}

TEST_F(CanvasTest, NullOrDeletedBitmapDrawsNothing) {
  attachWhite();
  canvas.drawSprite(nullptr, 0, 0);
  // The handle is not null but no longer names a bitmap, so a null check alone would not catch
  // this case.
  HBITMAP gone = gametest::makeSolidBitmap(4, 4, RGB(9, 9, 9));
  DeleteObject(gone);
  canvas.drawSprite(gone, 5, 5);
  expectBackBuffer([](int, int) { return WHITE; });
}

TEST_F(CanvasTest, SpriteBitmapIsHandedBackAfterTheCopy) {
  attachWhite();
  // Taken after the attach, so the canvas's own DCs and bitmap are in both counts and only what
  // drawSprite left behind would differ.
  const device::startup::Counts before = device::startup::counts();
  HBITMAP sprite = gametest::makeSolidBitmap(8, 8, RGB(0, 0, 255));
  canvas.drawSprite(sprite, 0, 0);
  // Still selected into the canvas, the bitmap could go into no other DC.
  HDC other = CreateCompatibleDC(canvas.backBuffer());
  // GDI allows a bitmap in only one DC at a time, and SelectObject returns null when it is still
  // held by another.
  HGDIOBJ old = SelectObject(other, sprite);
  EXPECT_NE(old, nullptr);
  // The sprite has to leave this DC first, since a bitmap that is still selected cannot be
  // deleted.
  SelectObject(other, old);
  DeleteDC(other);
  EXPECT_TRUE(DeleteObject(sprite));
  EXPECT_EQ(device::startup::counts().gdiObjects, before.gdiObjects);
  EXPECT_EQ(device::startup::counts().deviceContexts, before.deviceContexts);
}

TEST_F(CanvasTest, TextIsBlackOnATransparentBackgroundInsideItsRectangle) {
  attachWhite();
  // Neither black nor white, so that both the text and an opaque white box behind it would stand
  // out.
  gametest::paint(canvas.backBuffer(), RECT{0, 0, WIDTH, HEIGHT},
                  RGB(200, 100, 50));
  const RECT area = {2, 3, 30, 20};
  // drawText gets a pointer and could change the rectangle, so a copy is passed and compared with
  // the original.
  RECT passed = area;
  canvas.drawText(L"Hi", &passed, 0);
  EXPECT_EQ(passed.left, area.left);
  EXPECT_EQ(passed.top, area.top);
  EXPECT_EQ(passed.right, area.right);
  EXPECT_EQ(passed.bottom, area.bottom);
  int black = 0;
  for (int y = 0; y < HEIGHT; ++y) {
    for (int x = 0; x < WIDTH; ++x) {
      const COLORREF got = GetPixel(canvas.backBuffer(), x, y);
      const bool inside =
          x >= area.left && x < area.right && y >= area.top && y < area.bottom;
      // Each pixel must be pure black or the untouched background; blended edge shades would fail.
      if (got == BLACK) {
        ++black;
        EXPECT_TRUE(inside)
            << "black outside the rectangle at " << x << "," << y;
      } else {
        EXPECT_EQ(got, RGB(200, 100, 50))
            << "background changed at " << x << "," << y;
      }
    }
  }
  // Without this, a drawText that drew nothing would pass.
  EXPECT_GT(black, 0);
}

TEST_F(CanvasTest, TextIsClippedToItsRectangle) {
  attachWhite();
  RECT small = {4, 4, 12, 8};
  canvas.drawText(L"WWWWWWWW", &small, 0);
  int black = 0;
  // Which pixels the letters cover depends on the font, so the rule reads the buffer itself:
  // inside the rectangle black is accepted and counted, and anything else must be white.
  expectBackBuffer([&](int x, int y) {
    const bool inside = x >= 4 && x < 12 && y >= 4 && y < 8;
    const COLORREF got = GetPixel(canvas.backBuffer(), x, y);
    if (inside && got == BLACK) {
      ++black;
      return BLACK;
    }
    return WHITE;
  });
  EXPECT_GT(black, 0);
}

TEST_F(CanvasTest, EmptyTextDrawsNothing) {
  attachWhite();
  RECT area = {0, 0, WIDTH, HEIGHT};
  canvas.drawText(L"", &area, DT_CENTER | DT_VCENTER);
  expectBackBuffer([](int, int) { return WHITE; });
}

TEST_F(CanvasTest, ReleaseOfANewCanvasOrTwiceFreesNothing) {
  const device::startup::Counts before = device::startup::counts();
  Canvas fresh;
  // Nothing was attached, so release() has to cope with a canvas that holds no handles.
  fresh.release();
  fresh.release();
  EXPECT_EQ(device::startup::counts().gdiObjects, before.gdiObjects);
  EXPECT_EQ(device::startup::counts().deviceContexts, before.deviceContexts);
  EXPECT_EQ(fresh.backBuffer(), nullptr);
}

TEST_F(CanvasTest, ReleaseFreesWhatAttachMade) {
  const device::startup::Counts before = device::startup::counts();
  canvas.attach(window);
  const device::startup::Counts attached = device::startup::counts();
  // The three contexts are the window's DC and two memory DCs; the one object is the back buffer's
  // bitmap.
  EXPECT_EQ(attached.deviceContexts, before.deviceContexts + 3);
  EXPECT_EQ(attached.gdiObjects, before.gdiObjects + 1);
  canvas.release();
  EXPECT_EQ(device::startup::counts().gdiObjects, before.gdiObjects);
  EXPECT_EQ(device::startup::counts().deviceContexts, before.deviceContexts);
  EXPECT_EQ(canvas.backBuffer(), nullptr);
  canvas.release();
  EXPECT_EQ(device::startup::counts().gdiObjects, before.gdiObjects);
  EXPECT_EQ(device::startup::counts().deviceContexts, before.deviceContexts);
}

TEST_F(CanvasTest, AttachAgainFreesThePreviousAttachment) {
  canvas.attach(window);
  // The baseline is one live attachment. If attach() kept the old one, five rounds would add 15
  // contexts and 5 bitmaps.
  const device::startup::Counts once = device::startup::counts();
  for (int i = 0; i < 5; ++i) {
    canvas.attach(window);
  }
  EXPECT_EQ(device::startup::counts().gdiObjects, once.gdiObjects);
  EXPECT_EQ(device::startup::counts().deviceContexts, once.deviceContexts);
}

TEST_F(CanvasTest, DestroyingTheCanvasReleasesIt) {
  const device::startup::Counts before = device::startup::counts();
  {
    // The inner scope makes the destructor run before the counts are read.
    Canvas scoped;
    scoped.attach(window);
  }
  EXPECT_EQ(device::startup::counts().gdiObjects, before.gdiObjects);
  EXPECT_EQ(device::startup::counts().deviceContexts, before.deviceContexts);
}

TEST_F(CanvasTest, AttachAfterResizeFollowsTheNewClientSize) {
  canvas.attach(window);
  ASSERT_TRUE(MoveWindow(window, LEFT, TOP, 24, 18, FALSE));
  canvas.attach(window);
  EXPECT_EQ(canvas.clientRect().right, 24);
  EXPECT_EQ(canvas.clientRect().bottom, 18);
  // 23,17 is the last pixel of a 24 by 18 buffer, and the two checks after it are one step too
  // far.
  EXPECT_NE(GetPixel(canvas.backBuffer(), 23, 17), CLR_INVALID);
  EXPECT_EQ(GetPixel(canvas.backBuffer(), 24, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(canvas.backBuffer(), 0, 18), CLR_INVALID);

  gametest::paint(canvas.backBuffer(), RECT{0, 0, 24, 18}, WHITE);
  // These two points lay inside the window before it shrank, so a present() that still used the
  // old size would paint them.
  const uint32_t right = device::startup::screenPixel(LEFT + 24, TOP);
  const uint32_t below = device::startup::screenPixel(LEFT, TOP + 18);
  canvas.present();
  EXPECT_EQ(device::startup::screenPixel(LEFT, TOP), 0xFFFFFFu);
  EXPECT_EQ(device::startup::screenPixel(LEFT + 23, TOP + 17), 0xFFFFFFu);
  EXPECT_EQ(device::startup::screenPixel(LEFT + 24, TOP), right);
  EXPECT_EQ(device::startup::screenPixel(LEFT, TOP + 18), below);
}

// The platform calls of each operation, in order: the canvas makes no DC
// per sprite, restores every selection and frees what it made.
TEST_F(CanvasTest, CallsThePlatformInTheExpectedSequence) {
  device::Options options;
  options.tracePath = gametest::tempPath("trace.txt");
  startDevice(options);
  // SetUp's window was made before the device was started anew, so the test makes another.
  window = makeWindow(LEFT, TOP, WIDTH, HEIGHT);
  HBITMAP sprite = gametest::makeSolidBitmap(4, 4, RGB(1, 1, 1));
  {
    // The scope ends before the sprite is deleted, which puts the canvas's release calls ahead of
    // the last DeleteObject in the trace.
    Canvas traced;
    traced.attach(window);
    traced.drawSprite(sprite, 3, 4);
    traced.fill(BLACK_BRUSH, RECT{1, 2, 3, 4});
    traced.present();
  }
  DeleteObject(sprite);
  // The trace is read only after the device has stopped.
  device::startup::stop();

  const std::vector<std::string> names = {
      "GetClientRect",      "GetDC",
      "CreateCompatibleDC", "CreateCompatibleBitmap",
      "SelectObject",       "BitBlt",
      "FillRect",           "GetStockObject",
      "DeleteObject",       "DeleteDC",
      "ReleaseDC"};
  std::vector<std::string> calls =
      gametest::traceCallsOf(options.tracePath, names);
  // Drop the calls of the test's own bitmap making, before the attach.
  while (!calls.empty() && calls.front().rfind("GetClientRect(", 0) != 0) {
    calls.erase(calls.begin());
  }
  std::vector<std::string> functions;
  for (const std::string &call : calls) {
    // Keeps the text before the bracket, so "GetStockObject(4)" becomes "GetStockObject"; the
    // arguments are checked separately below.
    functions.push_back(call.substr(0, call.find('(')));
  }
  // The second memory DC is made once in attach and serves the sprites. On release the first
  // SelectObject takes the bitmap out of its DC, as it could not be deleted while selected.
  const std::vector<std::string> expected = {
      // attach
      "GetClientRect", "GetDC", "CreateCompatibleDC", "CreateCompatibleDC",
      "CreateCompatibleBitmap", "SelectObject",
      // drawSprite
      "SelectObject", "BitBlt", "SelectObject",
      // fill
      "GetStockObject", "FillRect",
      // present
      "BitBlt",
      // release
      "SelectObject", "DeleteObject", "DeleteDC", "DeleteDC", "ReleaseDC",
      // the test's sprite
      "DeleteObject"};
  // Has to be an ASSERT: the checks below index into calls and hold only if the sequence is
  // exactly this one.
  ASSERT_EQ(functions, expected);
  EXPECT_NE(calls[4].find(", 40, 30)"), std::string::npos) << calls[4];
  // The sprite copy spans the client area; the bitmap's edge cuts it.
  EXPECT_NE(calls[7].find(", 3, 4, 40, 30, "), std::string::npos) << calls[7];
  // 0xCC0020 is SRCCOPY, a plain copy, read from the sprite's top left corner.
  EXPECT_NE(calls[7].find(", 0, 0, 0xCC0020)"), std::string::npos) << calls[7];
  // Stock object 4 is BLACK_BRUSH.
  EXPECT_NE(calls[9].find("GetStockObject(4)"), std::string::npos) << calls[9];
  EXPECT_NE(calls[10].find("{1,2,3,4}"), std::string::npos) << calls[10];
  EXPECT_NE(calls[11].find(", 0, 0, 40, 30, "), std::string::npos) << calls[11];
}

TEST(LoadBitmapTest, LoadsPicturesAtTheirOwnSizeAndNullForUnknownNumbers) {
  device::startup::start(device::Options{});
  HINSTANCE instance = device::startup::addModule(
      orvalis_program_resources, orvalis_program_resources_size, true);
  struct Expected {
    UINT number;
    LONG width, height;
  };
  // The sizes differ and several are not square, so a fixed size or swapped width and height would
  // fail.
  const Expected pictures[] = {{130, 16, 16}, {133, 32, 64}, {134, 32, 16},
                               {136, 16, 16}, {140, 16, 16}, {141, 64, 16},
                               {142, 188, 94}};
  for (const Expected &e : pictures) {
    HBITMAP bitmap = loadBitmap(instance, e.number);
    ASSERT_NE(bitmap, nullptr) << e.number;
    BITMAP info = {};
    ASSERT_NE(GetObjectW(bitmap, sizeof info, &info), 0) << e.number;
    EXPECT_EQ(info.bmWidth, e.width) << e.number;
    EXPECT_EQ(info.bmHeight, e.height) << e.number;
    DeleteObject(bitmap);
  }
  // A number between two that load must give null rather than a neighbouring picture.
  EXPECT_EQ(loadBitmap(instance, 131), nullptr);
  device::startup::stop();
}

} // namespace
