// Window DCs draw on the screen at the window's client area, wherever the
// window is at the time of the call, and never over a window above it.
#include "gdi_support.h"

#include <algorithm>
#include <climits>

namespace gdi_test {
namespace {

// The same colour in its two layouts: a COLORREF keeps red in the low byte, so RGB(1, 2, 3) is
// 0x030201, while a screen pixel keeps red in the high byte. Three different channel values make a
// swap of red and blue show up.
const COLORREF MARK = RGB(1, 2, 3);
const uint32_t MARK_ON_SCREEN = 0x010203; // 0x00RRGGBB

LRESULT CALLBACK plainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return DefWindowProcW(h, m, w, l);
}

class WindowDCTest : public GdiTest {
protected:
  void SetUp() override {
    // The base fixture comes up first, since registering the class and creating the brush already
    // call the API under test.
    GdiTest::SetUp();
    // No background brush is set, so the default erase handling has nothing to paint over the
    // marks.
    WNDCLASSW c{};
    c.lpfnWndProc = plainProc;
    c.lpszClassName = L"GdiTestWindow";
    ASSERT_NE(RegisterClassW(&c), 0);
    mark_ = CreateSolidBrush(MARK);
  }
  void TearDown() override {
    // The brush goes while the base fixture is still up, in the reverse order of SetUp.
    DeleteObject(mark_);
    GdiTest::TearDown();
  }
  HWND window(int x, int y, int w, int h) {
    // A popup with no border or caption has a client area equal to its window rectangle, so x and
    // y are also the screen position of client pixel (0, 0).
    HWND hwnd = CreateWindowExW(0, L"GdiTestWindow", L"", WS_POPUP | WS_VISIBLE,
                                x, y, w, h, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    return hwnd;
  }
  void markAll(HDC dc) {
    // Reaches far past the window on all four sides, negative coordinates included, so that
    // clipping alone decides what gets marked.
    RECT everything{-1000, -1000, 1000, 1000};
    EXPECT_NE(FillRect(dc, &everything, mark_), 0);
  }
  // The marked screen pixels' bounding box and count.
  static RECT markedBox(int &count) {
    // Starts inside out, so the first match sets all four sides. With no match it comes back as it
    // is and count is 0, so check count before trusting the box. Right and bottom are exclusive.
    RECT box{10000, 10000, -1, -1};
    count = 0;
    for (int y = 0; y < device::startup::screenHeight(); ++y)
      for (int x = 0; x < device::startup::screenWidth(); ++x)
        if (device::startup::screenPixel(x, y) == MARK_ON_SCREEN) {
          ++count;
          box.left = std::min<LONG>(box.left, x);
          box.top = std::min<LONG>(box.top, y);
          box.right = std::max<LONG>(box.right, x + 1);
          box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    return box;
  }
  HBRUSH mark_ = nullptr;
};

TEST_F(WindowDCTest, DrawsAtTheClientOriginAndOnlyInsideTheWindow) {
  HWND hwnd = window(20, 40, 100, 80);
  HDC dc = GetDC(hwnd);
  ASSERT_NE(dc, nullptr);
  RECT cell{0, 0, 10, 10};
  EXPECT_NE(FillRect(dc, &cell, mark_), 0);
  int count = 0;
  RECT box = markedBox(count);
  // Client (0, 0) to (10, 10) in a window at (20, 40) is screen (20, 40) to (30, 50).
  EXPECT_EQ(box.left, 20);
  EXPECT_EQ(box.top, 40);
  EXPECT_EQ(box.right, 30);
  EXPECT_EQ(box.bottom, 50);
  EXPECT_EQ(count, 100);
  EXPECT_EQ(GetPixel(dc, 9, 9), MARK) << "reads back in client pixels";
  EXPECT_EQ(GetPixel(dc, 100, 0), CLR_INVALID) << "outside the client area";
  // Points that the window's origin would carry past the ends of the int
  // range stay outside too.
  for (int far : {INT_MAX, INT_MIN}) {
    EXPECT_EQ(GetPixel(dc, far, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(dc, 0, far), CLR_INVALID);
    EXPECT_EQ(SetPixel(dc, far, far, RGB(1, 2, 3)), CLR_INVALID);
  }

  markAll(dc);
  box = markedBox(count);
  EXPECT_EQ(box.left, 20);
  EXPECT_EQ(box.top, 40);
  EXPECT_EQ(box.right, 120);
  EXPECT_EQ(box.bottom, 120);
  EXPECT_EQ(count, 100 * 80);
  EXPECT_EQ(ReleaseDC(hwnd, dc), 1);
  DestroyWindow(hwnd);
}

TEST_F(WindowDCTest, FollowsTheWindowWhenItMoves) {
  HWND hwnd = window(20, 40, 50, 50);
  HDC dc = GetDC(hwnd);
  // The DC was taken before the move and is not fetched again: the window's origin has to be
  // looked up at each drawing call.
  ASSERT_TRUE(MoveWindow(hwnd, 100, 150, 50, 50, FALSE));
  RECT cell{0, 0, 4, 4};
  FillRect(dc, &cell, mark_);
  int count = 0;
  RECT box = markedBox(count);
  EXPECT_EQ(box.left, 100);
  EXPECT_EQ(box.top, 150);
  EXPECT_EQ(count, 16);
  ReleaseDC(hwnd, dc);
  DestroyWindow(hwnd);
}

TEST_F(WindowDCTest, LeavesAWindowAboveItAlone) {
  HWND below = window(20, 40, 100, 100);
  HWND above = window(70, 90, 100, 100);
  // Makes the stacking order explicit. The lower window covers (20, 40) to (120, 140) and the
  // upper one starts at (70, 90), which leaves an overlap of 50 x 50.
  SetForegroundWindow(above);
  HDC dc = GetDC(below);
  markAll(dc);
  int count = 0;
  markedBox(count);
  // The part of the lower window outside the upper one: 100 x 100 less the
  // 50 x 50 overlap.
  EXPECT_EQ(count, 100 * 100 - 50 * 50);
  // The first two probes are opposite corners of the overlap, the next two lie one pixel outside
  // it. A cut that is off by one fails here even if the count agrees.
  EXPECT_NE(device::startup::screenPixel(70, 90), MARK_ON_SCREEN);
  EXPECT_NE(device::startup::screenPixel(119, 139), MARK_ON_SCREEN);
  EXPECT_EQ(device::startup::screenPixel(69, 90), MARK_ON_SCREEN);
  EXPECT_EQ(device::startup::screenPixel(70, 89), MARK_ON_SCREEN);
  EXPECT_EQ(GetPixel(dc, 50, 50), CLR_INVALID) << "covered";

  // A copy onto the covered window is cut the same way.
  Canvas source(100, 100);
  source.paint(MARK);
  RECT all{0, 0, 100, 100};
  // Blacks out the first round of marks, so that the count below comes from the copy alone.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_TRUE(BitBlt(dc, 0, 0, 100, 100, source.dc(), 0, 0, SRCCOPY));
  markedBox(count);
  EXPECT_EQ(count, 100 * 100 - 50 * 50);

  ReleaseDC(below, dc);
  DestroyWindow(above);
  DestroyWindow(below);
}

TEST_F(WindowDCTest, AHiddenWindowDrawsNothingAndAGoneOneFails) {
  HWND hwnd = window(20, 40, 50, 50);
  HDC dc = GetDC(hwnd);
  ShowWindow(hwnd, SW_HIDE);
  markAll(dc);
  int count = 0;
  markedBox(count);
  EXPECT_EQ(count, 0);

  DestroyWindow(hwnd);
  RECT r{0, 0, 5, 5};
  // Drawing fails once the window is destroyed, but the DC stays allocated until ReleaseDC, which
  // brings the count back to 0.
  EXPECT_EQ(FillRect(dc, &r, mark_), 0) << "its window is gone";
  EXPECT_EQ(GetDC(hwnd), nullptr);
  EXPECT_EQ(ReleaseDC(hwnd, dc), 1) << "the DC itself is still freed";
  EXPECT_EQ(device::startup::counts().deviceContexts, 0);
}

TEST_F(WindowDCTest, TheScreenDCCoversTheWholeScreen) {
  HDC screen = GetDC(nullptr);
  RECT r{0, 0, device::startup::screenWidth(), device::startup::screenHeight()};
  FillRect(screen, &r, mark_);
  int count = 0;
  markedBox(count);
  EXPECT_EQ(count,
            device::startup::screenWidth() * device::startup::screenHeight());

  // What a window DC shows is the screen's format: a compatible bitmap of
  // it is 32-bit, and a copy from it reads the screen.
  HWND hwnd = window(20, 40, 8, 8);
  HDC dc = GetDC(hwnd);
  HBITMAP b = CreateCompatibleBitmap(dc, 8, 8);
  BITMAP d{};
  GetObjectW(b, sizeof d, &d);
  EXPECT_EQ(d.bmBitsPixel, 32);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, b);
  // Written through the screen DC: (23, 45) is client (3, 5) of the window at (20, 40). Client (0,
  // 0) still holds the mark from the fill above.
  SetPixel(screen, 23, 45, RGB(9, 9, 9));
  EXPECT_TRUE(BitBlt(memory, 0, 0, 8, 8, dc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(memory, 3, 5), RGB(9, 9, 9));
  EXPECT_EQ(GetPixel(memory, 0, 0), MARK);
  // The bitmap is deselected before it is deleted, as GDI requires.
  SelectObject(memory, old);
  DeleteObject(b);
  DeleteDC(memory);
  ReleaseDC(hwnd, dc);
  ReleaseDC(nullptr, screen);
  DestroyWindow(hwnd);
}

TEST_F(WindowDCTest, TextLandsInTheClientArea) {
  HWND hwnd = window(30, 60, 120, 40);
  HDC dc = GetDC(hwnd);
  SetTextColor(dc, MARK);
  SetBkMode(dc, TRANSPARENT);
  RECT r{0, 0, 120, 40};
  EXPECT_GT(DrawTextW(dc, L"Hello", -1, &r, DT_CENTER | DT_VCENTER), 0);
  int count = 0;
  RECT box = markedBox(count);
  EXPECT_GT(count, 20);
  EXPECT_GE(box.left, 30);
  EXPECT_GE(box.top, 60);
  EXPECT_LE(box.right, 150);
  EXPECT_LE(box.bottom, 100);
  // The window spans 30 to 150, so its middle is 90; the tolerance of 3 allows for the glyphs' own
  // side spacing.
  EXPECT_NEAR((box.left + box.right) / 2.0, 90, 3);
  ReleaseDC(hwnd, dc);
  DestroyWindow(hwnd);
}

} // namespace
} // namespace gdi_test
