// The window manager's input: keys to the window in front (the soft keys to
// its bar), taps to the window under the stylus, and the desktop window's
// close.
#include "platform/user/window_manager.h"

#include "platform/device/device.h"
#include "platform/user/taskbar.h"

namespace device::user {

namespace {

// The scan code and extended flag the handset's keyboard driver reports.
struct KeyCode {
  UINT vk;
  UINT scan;
  bool extended;
};
constexpr KeyCode KEY_CODES[] = {
    {VK_LEFT, 0x4B, true},  {VK_UP, 0x48, true},      {VK_RIGHT, 0x4D, true},
    {VK_DOWN, 0x50, true},  {VK_RETURN, 0x1C, false}, {VK_ESCAPE, 0x01, false},
    {VK_F1, 0x3B, false},   {VK_F2, 0x3C, false},     {VK_SPACE, 0x39, false},
    {VK_BACK, 0x0E, false}, {VK_TAB, 0x0F, false},
};

LPARAM keyLParam(UINT vk, bool down, bool wasDown) {
  UINT scan = 0;
  bool extended = false;
  for (const KeyCode &k : KEY_CODES)
    if (k.vk == vk) {
      scan = k.scan;
      extended = k.extended;
    }
  DWORD bits = 1 | (scan << 16) | (extended ? 1u << 24 : 0);
  if (wasDown)
    bits |= 1u << 30;
  if (!down)
    bits |= 1u << 31;
  return LPARAM(bits);
}
} // namespace

// ---- Input --------------------------------------------------------------

void WindowManager::key(UINT vk, bool down) {
  if (vk == 0 || vk > 0xFE)
    return;
  bool wasDown = keyDown_[vk];
  keyDown_[vk] = down;
  HWND target = focus();
  // The soft keys belong to the menu bar of the window in front.
  if (vk == VK_F1 || vk == VK_F2) {
    Window *a = window(active_);
    if (a && window(a->menuBar))
      target = a->menuBar;
  }
  if (!target)
    return;
  post(target, down ? WM_KEYDOWN : WM_KEYUP, vk, keyLParam(vk, down, wasDown));
}

void WindowManager::tap(int x, int y) {
  if (taskbar_ && taskbar_->contains(x, y)) {
    taskbar_->tap(x, y);
    return;
  }
  Window *w = windowAt(x, y);
  if (!w)
    return;
  // A window whose top-level window is disabled by a modal box takes no taps.
  for (Window *p = w; p; p = p->isChild() ? window(p->parent) : nullptr)
    if (!p->enabled)
      return;
  LPARAM at = MAKELPARAM(x - w->rect.left, y - w->rect.top);
  post(w->hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  post(w->hwnd(), WM_LBUTTONUP, 0, at);
}

void WindowManager::close() {
  for (bool *ended : modal_)
    *ended = true;
  closeRequested_ = true;
}

} // namespace device::user
