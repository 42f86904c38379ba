// What the game tests share: a fresh headless device with the program's
// resources, windows of a chosen size, and a way to look inside a Game.
#pragma once

#include "core/game.h"
#include "platform/startup/control.h"
#include "platform/winapi.h"
#include "tests/support/picture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

// The program's compiled resources, embedded by the build.
extern const unsigned char orvalis_program_resources[];
extern const std::size_t orvalis_program_resources_size;

// Readable cells in failure messages.
inline void PrintTo(const CellRect &cell, std::ostream *out) {
  *out << '{' << cell.left << ',' << cell.top << ',' << cell.right << ','
       << cell.bottom << '}';
}

class GameInspector {
public:
  explicit GameInspector(Game &game) : inspected(game) {}
  Game &game() { return inspected; }
  Snake &snake() { return inspected.snake; }
  Food &food() { return inspected.food; }
  Sprite &fruit(int slot) { return inspected.fruitSprites[slot]; }
  StatusBand &statusBand() { return inspected.statusBand; }
  Canvas &canvas() { return inspected.canvas; }
  DifficultyMenu &menu() { return inspected.menu; }
  bool inMenu() const { return inspected.inMenu; }
  void setInMenu(bool value) { inspected.inMenu = value; }
  int pace() const { return inspected.pace; }
  void setPace(int value) { inspected.pace = value; }
  uint32_t lastMoveTime() const { return inspected.lastMoveTime; }
  void playMove() { inspected.playMove(); }

private:
  Game &inspected;
};

namespace gametest {

// Colours as GetPixel reports them.
constexpr COLORREF BLACK = RGB(0, 0, 0);
constexpr COLORREF WHITE = RGB(255, 255, 255);

class DeviceTest : public ::testing::Test {
protected:
  void SetUp() override { startDevice(device::Options{}); }
  // Stopped here rather than in TearDown: the derived fixtures' canvases,
  // bands and menus are destroyed before this runs, and free their handles
  // on the device that made them.
  ~DeviceTest() override { device::startup::stop(); }

  // Starts a fresh device (stopping the running one) with the program's
  // resources as its program module.
  void startDevice(const device::Options &options);

  // A visible popup window whose client area is exactly width x height at
  // (x, y) on the screen. Its procedure is DefWindowProcW unless given.
  HWND makeWindow(int x, int y, int width, int height,
                  WNDPROC procedure = nullptr);

  HINSTANCE instance = nullptr;
};

// A bitmap in the screen's format, every pixel given by colourAt.
template <class ColourAt>
HBITMAP makeBitmap(int width, int height, ColourAt colourAt) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      SetPixel(dc, x, y, colourAt(x, y));
    }
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

// A plain bitmap of one colour.
HBITMAP makeSolidBitmap(int width, int height, COLORREF colour);

// Fills a rectangle of a DC with any colour (the game only uses black).
void paint(HDC dc, RECT rectangle, COLORREF colour);

// The lines of a trace file, each "<ms> <call> = <result>"; what the
// running device has traced so far is flushed first.
std::vector<std::string> traceLines(const std::string &path);
// The same lines without their time stamps.
std::vector<std::string> traceCalls(const std::string &path);
// Only the calls to the named functions, in order.
std::vector<std::string> traceCallsOf(const std::string &path,
                                      const std::vector<std::string> &names);

// A file name in the test's temporary directory.
std::string tempPath(const std::string &name);

// Where a screenshot for people to look at goes: beside the tests as a
// reference file when ORVALIS_UPDATE_SCREENSHOTS is set, otherwise in the
// temporary directory. Reference files change only on that explicit ask.
std::string screenshotPath(const std::string &name);

using testsupport::Picture;
using testsupport::readPng;

// A COLORREF as the screen and its pictures hold it, 0x00RRGGBB.
constexpr uint32_t rgbOf(COLORREF c) {
  return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 |
         uint32_t(GetBValue(c));
}

} // namespace gametest
