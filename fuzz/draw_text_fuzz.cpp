// DrawTextW and GetTextExtentPoint32W with any text, rectangle, length and
// flags, on each kind of DC. The input: a 16-byte head (flags, rectangle,
// length, DC kind, mode), then the text as UTF-16LE units, where 0xFFFF
// takes the next two units as one 32-bit character (beyond Unicode, or
// negative, as a wchar_t may be).
#include "fuzz/fuzz_input.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr size_t HEAD = 16;
constexpr uint16_t WIDE_ESCAPE = 0xFFFF;

HWND window = nullptr;

struct Head {
  uint32_t flags;
  int16_t left, top, right, bottom;
  int16_t length;
  uint8_t dcKind;
  uint8_t mode;
};

// Bits of the head's mode byte.
constexpr uint8_t HUGE_COORDINATES = 1; // the rectangle's sides times 65536
constexpr uint8_t TRANSPARENT_TEXT = 2;
constexpr uint8_t SYSTEM_FONT_SELECTED = 4;

std::vector<wchar_t> readText(const uint8_t *data, size_t size) {
  std::vector<wchar_t> text;
  auto unit = [&](size_t i) {
    return uint16_t(data[2 * i] | data[2 * i + 1] << 8);
  };
  const size_t units = size / 2;
  for (size_t i = 0; i < units; ++i) {
    uint16_t u = unit(i);
    if (u == WIDE_ESCAPE && i + 2 < units) {
      text.push_back(
          wchar_t(uint32_t(unit(i + 1)) | uint32_t(unit(i + 2)) << 16));
      i += 2;
    } else {
      text.push_back(wchar_t(u));
    }
  }
  return text;
}

void drawOn(HDC dc, const Head &h, const std::vector<wchar_t> &text) {
  const int scale = (h.mode & HUGE_COORDINATES) ? 65536 : 1;
  // Exact-size copies: with a length the text has no terminator, so a
  // read past the length is a read past the buffer.
  int length = -1;
  std::vector<wchar_t> buffer = text;
  if (h.length < 0) {
    buffer.push_back(0);
  } else {
    length = std::min<int>(h.length, int(text.size()));
    buffer.resize(size_t(length));
  }
  if (h.mode & TRANSPARENT_TEXT)
    SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldFont = nullptr;
  if (h.mode & SYSTEM_FONT_SELECTED)
    oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  auto rect = std::make_unique<RECT>(
      RECT{h.left * scale, h.top * scale, h.right * scale, h.bottom * scale});
  DrawTextW(dc, buffer.data(), length, rect.get(), h.flags);
  auto extent = std::make_unique<SIZE>();
  GetTextExtentPoint32W(dc, buffer.data(),
                        length < 0 ? int(text.size()) : length, extent.get());
  if (oldFont)
    SelectObject(dc, oldFont);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  device::startup::start(fuzz::fuzzOptions());
  window = fuzz::plainWindow(L"FuzzText", DefWindowProcW);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < HEAD)
    return 0;
  Head h;
  std::memcpy(&h.flags, data, 4);
  std::memcpy(&h.left, data + 4, 2);
  std::memcpy(&h.top, data + 6, 2);
  std::memcpy(&h.right, data + 8, 2);
  std::memcpy(&h.bottom, data + 10, 2);
  std::memcpy(&h.length, data + 12, 2);
  h.dcKind = data[14];
  h.mode = data[15];
  const std::vector<wchar_t> text = readText(data + HEAD, size - HEAD);
  const device::startup::Counts before = device::startup::counts();
  switch (h.dcKind % 4) {
  case 0: {
    HDC dc = GetDC(window);
    drawOn(dc, h, text);
    ReleaseDC(window, dc);
    break;
  }
  case 1:
  case 3: {
    // A memory DC with a small bitmap, or with the one-pixel bitmap it
    // starts with.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap =
        h.dcKind % 4 == 1 ? CreateCompatibleBitmap(screen, 37, 23) : nullptr;
    HGDIOBJ old = bitmap ? SelectObject(dc, bitmap) : nullptr;
    drawOn(dc, h, text);
    if (old)
      SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    break;
  }
  case 2: {
    HDC dc = GetDC(nullptr);
    drawOn(dc, h, text);
    ReleaseDC(nullptr, dc);
    break;
  }
  }
  fuzz::checkCounts(before, "draw_text");
  return 0;
}
