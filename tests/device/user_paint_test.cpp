// Painting as the window manager arranges it: what a window that goes away
// uncovers is invalidated and erased with the class brush of the window
// below, a window draws only where no window above covers it, and the
// taskbar shows the active window's title.
#include "user_support.h"

#include <vector>

namespace user_test {
namespace {

using E = Expected;

constexpr uint32_t RED = 0xC81E1E;
constexpr COLORREF RED_COLORREF = RGB(0xC8, 0x1E, 0x1E);
constexpr const wchar_t *RED_CLASS = L"RedWindow";

LRESULT CALLBACK plainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return DefWindowProcW(h, m, w, l);
}

// The screen as a picture: one character a pixel.
std::vector<std::string> screenPicture(const Rect &area) {
  std::vector<std::string> rows;
  for (int y = area.top; y < area.bottom; ++y) {
    std::string row;
    for (int x = area.left; x < area.right; ++x) {
      uint32_t p = device::startup::screenPixel(x, y);
      row += p == WHITE ? 'W' : p == BLACK ? '.' : p == RED ? 'R' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// What the screen should show: black, with rectangles of other colours
// drawn over it in turn.
struct Paint {
  Rect rect;
  char colour;
};
std::vector<std::string> expectedPicture(const Rect &area,
                                         std::initializer_list<Paint> paints) {
  std::vector<std::string> rows(
      size_t(area.bottom - area.top),
      std::string(size_t(area.right - area.left), '.'));
  for (const Paint &p : paints)
    for (int y = p.rect.top; y < p.rect.bottom; ++y)
      for (int x = p.rect.left; x < p.rect.right; ++x)
        rows[size_t(y - area.top)][size_t(x - area.left)] = p.colour;
  return rows;
}

// Where the pictures differ, as a short list.
::testing::AssertionResult samePicture(const std::vector<std::string> &actual,
                                       const std::vector<std::string> &expected,
                                       const Rect &area) {
  std::string diff;
  int count = 0;
  for (size_t y = 0; y < expected.size(); ++y)
    for (size_t x = 0; x < expected[y].size(); ++x)
      if (actual[y][x] != expected[y][x] && count++ < 10)
        diff += "  (" + std::to_string(area.left + int(x)) + "," +
                std::to_string(area.top + int(y)) + ") is " + actual[y][x] +
                ", expected " + expected[y][x] + "\n";
  if (!count)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << count << " pixels differ (W white, . black, R red):\n"
         << diff;
}

class PaintTest : public DeviceTest {
protected:
  void SetUp() override {
    DeviceTest::SetUp();
    red_ = CreateSolidBrush(RED_COLORREF);
    WNDCLASSW c{};
    c.lpfnWndProc = plainProc;
    c.hbrBackground = red_;
    c.lpszClassName = RED_CLASS;
    ASSERT_NE(RegisterClassW(&c), 0);
    // The white window below fills the work area; the red ones go over it.
    below_ = topLevel();
    ASSERT_NE(below_, nullptr);
  }
  void TearDown() override {
    DeviceTest::TearDown();
    DeleteObject(red_);
  }
  HWND redWindow(int x, int y, int w, int h) {
    return CreateWindowExW(0, RED_CLASS, L"Red", WS_POPUP | WS_VISIBLE, x, y, w,
                           h, nullptr, nullptr, nullptr, nullptr);
  }
  // Paints the lower window black through a window DC: the windows above
  // it must keep their pixels.
  void blackenBelow() {
    HDC dc = GetDC(below_);
    RECT everything{-500, -500, 500, 500};
    FillRect(dc, &everything, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(below_, dc);
  }
  const Rect work_{0, 26, 240, 320};
  HBRUSH red_ = nullptr;
  HWND below_ = nullptr;
};

TEST_F(PaintTest, AWindowDrawsOnlyWhereNoWindowAboveCoversIt) {
  HWND red = redWindow(40, 80, 100, 100);
  pump();
  std::vector<uint32_t> taskbar;
  for (int x = 0; x < 240; ++x)
    taskbar.push_back(device::startup::screenPixel(x, 10));
  blackenBelow();
  EXPECT_TRUE(samePicture(screenPicture(work_),
                          expectedPicture(work_, {{{40, 80, 140, 180}, 'R'}}),
                          work_));
  for (int x = 0; x < 240; ++x)
    ASSERT_EQ(device::startup::screenPixel(x, 10), taskbar[size_t(x)])
        << "a window DC never draws on the taskbar, x " << x;
  EXPECT_TRUE(IsWindow(red));
}

TEST_F(PaintTest, ADestroyedWindowUncoversExactlyItsRectangle) {
  HWND red = redWindow(40, 80, 100, 100);
  pump();
  blackenBelow();
  log().clear();
  ASSERT_TRUE(DestroyWindow(red));
  // In the lower window's client pixels: the taskbar is 26 high.
  EXPECT_EQ(updateRect(below_), (Rect{40, 54, 140, 154}));
  pump();
  const E expected[] = {{WM_ACTIVATE, E::BOTH, WA_ACTIVE, lp(red), below_},
                        {WM_PAINT, E::MESSAGE, 0, 0, below_},
                        {WM_ERASEBKGND, E::MESSAGE, 0, 0, below_},
                        {0}};
  EXPECT_TRUE(sequenceIs(log(), expected));
  EXPECT_TRUE(samePicture(screenPicture(work_),
                          expectedPicture(work_, {{{40, 80, 140, 180}, 'W'}}),
                          work_));
}

TEST_F(PaintTest, AHiddenWindowUncoversItsRectangle) {
  HWND red = redWindow(0, 100, 60, 60);
  pump();
  blackenBelow();
  ShowWindow(red, SW_HIDE);
  pump();
  EXPECT_TRUE(samePicture(screenPicture(work_),
                          expectedPicture(work_, {{{0, 100, 60, 160}, 'W'}}),
                          work_));
}

TEST_F(PaintTest, AMovedWindowUncoversWhatItLeft) {
  HWND red = redWindow(40, 80, 100, 100);
  pump();
  blackenBelow();
  ASSERT_TRUE(MoveWindow(red, 90, 130, 100, 100, TRUE));
  pump();
  // Left behind: an L of the old rectangle; the window shows red where it
  // went, over the black.
  EXPECT_TRUE(samePicture(screenPicture(work_),
                          expectedPicture(work_, {{{40, 80, 140, 180}, 'W'},
                                                  {{90, 130, 190, 230}, 'R'}}),
                          work_));
}

TEST_F(PaintTest, AWindowBroughtForwardPaintsWhatWasCovered) {
  HWND red = redWindow(40, 80, 100, 100);
  pump();
  ASSERT_TRUE(SetForegroundWindow(below_));
  EXPECT_EQ(GetForegroundWindow(), below_);
  EXPECT_EQ(updateRect(below_), (Rect{40, 54, 140, 154}));
  pump();
  EXPECT_TRUE(samePicture(screenPicture(work_),
                          expectedPicture(work_, {{{0, 26, 240, 320}, 'W'}}),
                          work_));
  EXPECT_TRUE(IsWindowVisible(red));
}

// ---- The taskbar

std::vector<uint32_t> taskbarPixels() {
  std::vector<uint32_t> out;
  for (int y = 0; y < 26; ++y)
    for (int x = 0; x < 240; ++x)
      out.push_back(device::startup::screenPixel(x, y));
  return out;
}

int count(const std::vector<uint32_t> &pixels, uint32_t colour) {
  int n = 0;
  for (uint32_t p : pixels)
    n += p == colour;
  return n;
}

// White pixels in the rightmost part of the taskbar, where "ok" goes.
int whiteAtTheRightEnd() {
  int n = 0;
  for (int y = 0; y < 26; ++y)
    for (int x = 205; x < 240; ++x)
      n += device::startup::screenPixel(x, y) == WHITE;
  return n;
}

TEST_F(PaintTest, TheTaskbarShowsTheActiveWindowsTitle) {
  pump();
  std::vector<uint32_t> main = taskbarPixels();
  EXPECT_LT(count(main, WHITE), int(main.size()) / 4)
      << "the taskbar is not the window's white";
  EXPECT_GT(count(main, WHITE), 0) << "the title is written in white";

  SetWindowTextW(below_, L"Another title");
  pump();
  std::vector<uint32_t> another = taskbarPixels();
  EXPECT_NE(another, main);
  EXPECT_GT(count(another, WHITE), count(main, WHITE)) << "a longer title";

  SetWindowTextW(below_, L"Main");
  pump();
  EXPECT_EQ(taskbarPixels(), main) << "the same title, the same picture";

  // Another window in front brings its own title, and the one behind comes
  // back when it goes.
  HWND other = topLevel(WS_VISIBLE, L"Other window");
  pump();
  std::vector<uint32_t> withOther = taskbarPixels();
  EXPECT_NE(withOther, main);
  DestroyWindow(other);
  pump();
  EXPECT_EQ(taskbarPixels(), main);
}

TEST_F(PaintTest, AnOkCaptionButtonShowsOnTheTaskbarAndSendsIdOk) {
  pump();
  EXPECT_EQ(whiteAtTheRightEnd(), 0) << "no ok for a plain window";
  HWND ok =
      CreateWindowExW(WS_EX_CAPTIONOKBTN, RECORDING_CLASS, L"", WS_VISIBLE,
                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
  pump();
  EXPECT_GT(whiteAtTheRightEnd(), 0);
  log().clear();
  device::startup::tap(235, 13);
  device::startup::tap(10, 13); // the title part takes no taps
  pump();
  const E expected[] = {{WM_COMMAND, E::WPARAM_TOO, IDOK, 0, ok}, {0}};
  EXPECT_TRUE(sequenceIs(log(), expected));

  // The button belongs to the window: another one in front has none.
  HWND plain = topLevel(WS_VISIBLE, L"");
  pump();
  EXPECT_EQ(whiteAtTheRightEnd(), 0);
  log().clear();
  device::startup::tap(235, 13);
  pump();
  EXPECT_TRUE(of(log(), ok).empty());
  EXPECT_TRUE(of(log(), plain).empty());
}

TEST_F(PaintTest, ATapGoesToTheWindowUnderItInClientPixels) {
  HWND red = redWindow(40, 80, 100, 100);
  HWND c = child(below_, 0, 0, 30, 30);
  pump();
  log().clear();
  device::startup::tap(50, 100);  // on the red window, which is not recorded
  device::startup::tap(200, 300); // on the lower window
  device::startup::tap(5, 30);    // on its child
  pump();
  const E expected[] = {
      {WM_LBUTTONDOWN, E::BOTH, MK_LBUTTON, MAKELPARAM(200, 274), below_},
      {WM_LBUTTONUP, E::LPARAM_TOO, 0, MAKELPARAM(200, 274), below_},
      {WM_LBUTTONDOWN, E::LPARAM_TOO, 0, MAKELPARAM(5, 4), c},
      {WM_LBUTTONUP, E::LPARAM_TOO, 0, MAKELPARAM(5, 4), c},
      {0}};
  EXPECT_TRUE(sequenceIs(log(), expected));
  EXPECT_TRUE(IsWindow(red));
}

} // namespace
} // namespace user_test
