// Shared by the GDI tests: a fresh device per test, memory DCs holding tiny
// bitmaps, and pictures of their pixels as rows of characters so that a
// mismatch prints both pictures.
#pragma once

#include "platform/startup/control.h"
#include "platform/winapi.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace gdi_test {

class GdiTest : public ::testing::Test {
protected:
  void SetUp() override { device::startup::start(device::Options{}); }
  void TearDown() override { device::startup::stop(); }
};

// The colours most pictures are drawn in.
const COLORREF WHITE = RGB(255, 255, 255);
const COLORREF BLACK = RGB(0, 0, 0);

// What a picture's characters stand for.
using Legend = std::map<char, COLORREF>;

inline std::string describe(const std::vector<std::string> &rows) {
  std::string out = "\n";
  for (const std::string &r : rows)
    out += "  " + r + "\n";
  return out;
}

// A memory DC with its own bitmap: bits 32 (compatible with the screen),
// 24 or 32 as DIB sections with 'dib', or 1 (compatible with a fresh memory
// DC). Frees everything at the end.
class Canvas {
public:
  enum class Kind { Compatible, Dib };
  Canvas(int width, int height, int bits = 32, Kind kind = Kind::Compatible)
      : width_(width), height_(height) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    if (kind == Kind::Dib) {
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      info.bmiHeader.biWidth = width;
      info.bmiHeader.biHeight = height;
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = WORD(bits);
      info.bmiHeader.biCompression = BI_RGB;
      bitmap_ =
          CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    } else if (bits == 1) {
      bitmap_ = CreateCompatibleBitmap(dc_, width, height);
    } else {
      bitmap_ = CreateCompatibleBitmap(screen, width, height);
    }
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas &) = delete;
  Canvas &operator=(const Canvas &) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  void *bits() const { return bits_; }
  int width() const { return width_; }
  int height() const { return height_; }

  void paint(COLORREF colour) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        SetPixel(dc_, x, y, colour);
  }
  // Draws a picture: each character's colour from the legend.
  void draw(const std::vector<std::string> &rows, const Legend &legend) {
    for (int y = 0; y < int(rows.size()); ++y)
      for (int x = 0; x < int(rows[y].size()); ++x)
        SetPixel(dc_, x, y, legend.at(rows[y][x]));
  }
  // The pixels as a picture: characters from the legend, '?' for others.
  std::vector<std::string> picture(const Legend &legend) const {
    std::vector<std::string> rows;
    for (int y = 0; y < height_; ++y) {
      std::string row;
      for (int x = 0; x < width_; ++x) {
        COLORREF c = GetPixel(dc_, x, y);
        char ch = '?';
        for (const auto &[k, v] : legend)
          if (v == c)
            ch = k;
        row += ch;
      }
      rows.push_back(row);
    }
    return rows;
  }
  int count(COLORREF colour) const {
    int n = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        n += GetPixel(dc_, x, y) == colour;
    return n;
  }

private:
  int width_, height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void *bits_ = nullptr;
};

// Compares a picture with the one expected, printing both on a mismatch.
inline ::testing::AssertionResult
picturesMatch(const std::vector<std::string> &actual,
              const std::vector<std::string> &expected) {
  if (actual == expected)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "actual:" << describe(actual) << "expected:" << describe(expected);
}

#define EXPECT_PICTURE(canvas, legend, ...)                                    \
  EXPECT_TRUE(gdi_test::picturesMatch((canvas).picture(legend),                \
                                      std::vector<std::string>(__VA_ARGS__)))

} // namespace gdi_test
