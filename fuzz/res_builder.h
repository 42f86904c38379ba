// Compiled resource images made in memory, for the targets that feed one
// resource (a dialog template, menu-bar data) through the program's path.
#pragma once

#include "platform/winapi.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace fuzz {

constexpr uint16_t RT_DIALOG_TYPE = 5;

struct Piece {
  uint16_t type;
  uint16_t name;
  const uint8_t *data;
  size_t size;
};

// The image's layout: an empty first entry, then each entry's header (data
// size, header size, type and name as 0xFFFF and a number, data version,
// memory flags, language, version, characteristics) and its data, each on
// a DWORD boundary.
inline std::vector<uint8_t> resImage(const std::vector<Piece> &pieces) {
  std::vector<uint8_t> out;
  auto dword = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i)
      out.push_back(uint8_t(v >> (8 * i)));
  };
  auto word = [&](uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
  };
  auto header = [&](uint32_t size, uint16_t type, uint16_t name) {
    dword(size);
    dword(32);
    word(0xFFFF);
    word(type);
    word(0xFFFF);
    word(name);
    dword(0);
    word(0x1030);
    word(1033);
    dword(0);
    dword(0);
  };
  header(0, 0, 0);
  for (const Piece &p : pieces) {
    // No padding after the last: a read past its end is past the image.
    while (out.size() % 4)
      out.push_back(0);
    header(uint32_t(p.size), p.type, p.name);
    out.insert(out.end(), p.data, p.data + p.size);
  }
  return out;
}

// A visible top-level window over the screen, the owner of what a target
// runs; DefWindowProcW closes it at the desktop window's close.
inline HWND makeOwner(HINSTANCE module) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = module;
  wc.lpszClassName = L"FuzzOwner";
  RegisterClassW(&wc);
  return CreateWindowExW(0, L"FuzzOwner", L"fuzz", WS_VISIBLE, 0, 0, 240, 320,
                         nullptr, nullptr, module, nullptr);
}

} // namespace fuzz
