// The relay log of GDI calls: one line a call, handles by kind, rectangles
// after the call has filled them, a deleted object still named by its kind.
#include "platform/startup/control.h"
#include "platform/winapi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

std::vector<std::string> traceLines(const std::string &path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  static const std::regex time("^[0-9]+ ");
  static const std::regex handle("(h[a-z]*):[0-9]+");
  while (std::getline(in, line)) {
    line = std::regex_replace(line, time, "");
    lines.push_back(std::regex_replace(line, handle, "$1:N"));
  }
  return lines;
}

TEST(GdiTrace, NamesEveryCallWithItsArgumentsAndResult) {
  std::string path = ::testing::TempDir() + "gdi_trace.txt";
  device::Options options;
  options.tracePath = path;
  device::startup::start(options);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT r{0, 0, 2, 2};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  RECT text{0, 0, 50, 20};
  DrawTextW(dc, L"Hi", -1, &text, DT_CALCRECT);
  SetTextColor(dc, RGB(1, 2, 3));
  BitBlt(dc, 0, 0, 4, 4, dc, 1, 1, SRCCOPY);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  device::startup::stop();

  std::vector<std::string> lines = traceLines(path);
  const std::string measured = "{0,0," + std::to_string(text.right) + "," +
                               std::to_string(text.bottom) + "}";
  const std::vector<std::string> expected = {
      "CreateCompatibleDC(hdc:N) = hdc:N",
      "CreateCompatibleBitmap(hdc:N, 4, 4) = hbm:N",
      "SelectObject(hdc:N, hbm:N) = hbm:N",
      "GetStockObject(4) = hbr:N",
      "FillRect(hdc:N, {0,0,2,2}, hbr:N) = 1",
      "DrawTextW(hdc:N, \"Hi\", -1, " + measured +
          ", 0x400) = " + std::to_string(text.bottom),
      "SetTextColor(hdc:N, 0x30201) = 0x0",
      "BitBlt(hdc:N, 0, 0, 4, 4, hdc:N, 1, 1, 0xCC0020) = 1",
      "SelectObject(hdc:N, hbm:N) = hbm:N",
      "DeleteObject(hbm:N) = 1",
      "DeleteDC(hdc:N) = 1",
  };
  EXPECT_EQ(lines, expected);
  EXPECT_GT(text.right, 0);
  std::remove(path.c_str());
}

// Strings are quoted with escapes that read back one way only: quotes,
// backslashes and line breaks, and characters outside printable ASCII by
// their code, with eight digits beyond 16 bits.
TEST(GdiTrace, StringsEscapeWhatIsNotPrintableAscii) {
  std::string path = ::testing::TempDir() + "gdi_trace_strings.txt";
  device::Options options;
  options.tracePath = path;
  device::startup::start(options);
  HDC dc = CreateCompatibleDC(nullptr);
  RECT r{0, 0, 200, 100};
  DrawTextW(dc, L"a\"\\\n\u00DF\U0001F600", -1, &r, DT_CALCRECT);
  RECT s{0, 0, 200, 100};
  DrawTextW(dc,
            L"\u1F60"
            L"0",
            -1, &s, DT_CALCRECT);
  DeleteDC(dc);
  device::startup::stop();

  std::vector<std::string> lines = traceLines(path);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[1].find("(hdc:N, \"a\\\"\\\\\\n\\u00DF\\U0001F600\", -1,"),
            std::string::npos)
      << lines[1];
  EXPECT_NE(lines[2].find("(hdc:N, \"\\u1F600\", -1,"), std::string::npos)
      << lines[2];
  std::remove(path.c_str());
}

// A message parameter that carries a DC or a window names it as the other
// arguments do; a number that names no object stays a number.
TEST(GdiTrace, MessageParametersNameTheirHandles) {
  std::string path = ::testing::TempDir() + "gdi_trace_messages.txt";
  device::Options options;
  options.tracePath = path;
  device::startup::start(options);
  WNDCLASSW wc = {};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"Traced";
  RegisterClassW(&wc);
  HWND w = CreateWindowExW(0, L"Traced", L"", WS_VISIBLE, 0, 26, 100, 100,
                           nullptr, nullptr, nullptr, nullptr);
  HDC dc = GetDC(w);
  DefWindowProcW(w, WM_ERASEBKGND, WPARAM(dc), 0);
  PostMessageW(w, WM_COMMAND, 7, LPARAM(w));
  PostMessageW(w, WM_COMMAND, 7, 77);
  ReleaseDC(w, dc);
  DestroyWindow(w);
  device::startup::stop();

  std::vector<std::string> lines = traceLines(path);
  auto has = [&](const std::string &text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  };
  // The class has no brush to erase with.
  EXPECT_TRUE(has("DefWindowProcW(hwnd:N, WM_ERASEBKGND, hdc:N, 0) = 0"));
  EXPECT_TRUE(has("PostMessageW(hwnd:N, WM_COMMAND, 7, hwnd:N) = 1"));
  EXPECT_TRUE(has("PostMessageW(hwnd:N, WM_COMMAND, 7, 77) = 1"));
  std::remove(path.c_str());
}

} // namespace
