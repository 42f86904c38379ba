// The .res reader, and every lookup and loader on what it finds: each
// entry is found by its type and name, then loaded as its type says
// (strings, bitmaps, icons, dialogs, menus, menu-bar data) and drawn or
// run where it can be, and everything loaded is freed again.
#include "fuzz/fuzz_input.h"
#include "platform/device/device.h"
#include "platform/handset_shell/menu_resource.h"
#include "platform/res/modules.h"
#include "platform/res/res_file.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

HWND owner = nullptr;

// A name or type as the program passes it.
struct ProgramId {
  explicit ProgramId(const device::res::ResId &id) {
    for (char16_t u : id.name)
      text.push_back(wchar_t(u));
    ordinal = id.ordinal;
  }
  LPCWSTR get() const {
    return text.empty() ? MAKEINTRESOURCE(ordinal) : text.c_str();
  }
  std::wstring text;
  uint16_t ordinal;
};

INT_PTR CALLBACK endAtOnce(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG)
    EndDialog(dialog, IDOK);
  return message == WM_INITDIALOG;
}

void loadStrings(HINSTANCE module, uint16_t bundle) {
  // Buffers of exactly their size, so a write past one is seen.
  for (int max : {1, 3, 256}) {
    std::vector<WCHAR> buffer(static_cast<size_t>(max));
    for (UINT i = 0; i < 16; ++i)
      LoadStringW(module, UINT(bundle - 1) * 16 + i, buffer.data(), max);
  }
}

void drawBitmap(HINSTANCE module, LPCWSTR name) {
  auto bitmap = static_cast<HBITMAP>(
      LoadImageW(module, name, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
  if (!bitmap)
    return;
  BITMAP info;
  GetObjectW(bitmap, sizeof info, &info);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  BitBlt(screen, 0, 0, info.bmWidth, info.bmHeight, dc, 0, 0, SRCCOPY);
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  DeleteObject(bitmap);
}

void drawIcon(HINSTANCE module, LPCWSTR name) {
  HDC screen = GetDC(nullptr);
  if (HICON icon = LoadIconW(module, name)) {
    DrawIcon(screen, 10, 10, icon);
    DestroyIcon(icon);
  }
  for (int size : {16, 32}) {
    auto icon = static_cast<HICON>(
        LoadImageW(module, name, IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    if (icon) {
      DrawIcon(screen, 0, 0, icon);
      DestroyIcon(icon);
    }
  }
  ReleaseDC(nullptr, screen);
}

void runDialog(HINSTANCE module, HRSRC found) {
  auto dialogTemplate =
      static_cast<LPCDLGTEMPLATEW>(LoadResource(module, found));
  if (dialogTemplate)
    DialogBoxIndirectParamW(module, dialogTemplate, owner, endAtOnce, 0);
}

void makeMenuBar(HINSTANCE module, uint16_t id) {
  SHMENUBARINFO info{};
  info.cbSize = sizeof info;
  info.hwndParent = owner;
  info.nToolBarId = id;
  info.hInstRes = module;
  if (SHCreateMenuBar(&info))
    DestroyWindow(info.hwndMB);
}

void loadEntry(HINSTANCE module, const device::res::ResEntry &entry) {
  ProgramId name(entry.name), type(entry.type);
  HRSRC found = FindResourceW(module, name.get(), type.get());
  if (found) {
    const auto *p = static_cast<const uint8_t *>(LoadResource(module, found));
    const DWORD size = SizeofResource(module, found);
    // Every byte of what LoadResource gave is readable.
    volatile uint8_t sum = 0;
    for (DWORD i = 0; p && i < size; ++i)
      sum = uint8_t(sum + p[i]);
  }
  if (entry.type.isName())
    return;
  switch (entry.type.ordinal) {
  case 2: // RT_BITMAP
    drawBitmap(module, name.get());
    break;
  case 4: { // RT_MENU
    std::vector<device::handset_shell::MenuItem> menu;
    device::handset_shell::readMenuResource(entry.data, entry.size, menu);
    break;
  }
  case 5: // RT_DIALOG
    if (found)
      runDialog(module, found);
    break;
  case 6: // RT_STRING
    if (!entry.name.isName())
      loadStrings(module, entry.name.ordinal);
    break;
  case 10: // RT_RCDATA
    if (!entry.name.isName())
      makeMenuBar(module, entry.name.ordinal);
    break;
  case 14: // RT_GROUP_ICON
    drawIcon(module, name.get());
    break;
  default:
    break;
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  device::startup::start(fuzz::fuzzOptions());
  owner = fuzz::plainWindow(L"FuzzOwner", DefWindowProcW);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // A copy of exactly the input's size: a read past the image is seen.
  std::vector<uint8_t> image(data, data + size);
  const device::startup::Counts before = device::startup::counts();
  HINSTANCE module =
      device::startup::addModule(image.data(), image.size(), false);
  if (!module)
    return 0;
  const device::res::ResImage read =
      device::res::readResImage(image.data(), image.size());
  for (const device::res::ResEntry &entry : read.entries)
    loadEntry(module, entry);
  device::Device::get().modules().remove(module);
  fuzz::checkCounts(before, "res_image");
  return 0;
}
