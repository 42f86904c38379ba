// The handset shell's API: the soft-key bar, dialog set-up and the
// activation bookkeeping.
#include "platform/device/device.h"
#include "platform/handset_shell/menu_bar.h"
#include "platform/handset_shell/menu_resource.h"
#include "platform/res/res_text.h"
#include "platform/user/taskbar.h"
#include "platform/user/window_manager.h"

#include <algorithm>

using device::Device;
using device::Trace;
using device::TraceHex;
using device::res::wordAt;

namespace {

// A resource's bytes, or null.
const uint8_t *resourceData(HINSTANCE module, UINT id, LPCWSTR type,
                            size_t &size) {
  // size is set on every path, to 0 when there is no data, so callers may pass it uninitialised.
  HRSRC r = FindResourceW(module, MAKEINTRESOURCE(id), type);
  const void *p = r ? LoadResource(module, r) : nullptr;
  size = p ? SizeofResource(module, r) : 0;
  return static_cast<const uint8_t *>(p);
}

// The bar's definition: WORD menu id, WORD button count, then seven WORDs a
// button: image, command, state, style, string id, 0, pop-up index.
bool readBarDefinition(
    HINSTANCE module, UINT id,
    std::vector<device::handset_shell::MenuBarButton> &buttons,
    std::vector<device::handset_shell::MenuItem> &menu) {
  size_t size;
  const uint8_t *p = resourceData(module, id, RT_RCDATA, size);
  if (!p || size < 4)
    return false;
  UINT menuId = device::res::wordAt(p, 0);
  size_t count = device::res::wordAt(p, 1);
  // The count comes from the data, so it is checked before any button is read: two buttons need 4
  // + 2 * 14 = 32 bytes. After this the reads in the loop stay within the resource.
  if (size < 4 + count * 14)
    return false;
  size_t menuSize;
  // A missing or malformed menu does not fail the bar: the buttons are still made, with the menu
  // empty or as far as it could be read.
  if (const uint8_t *m = resourceData(module, menuId, RT_MENU, menuSize))
    device::handset_shell::readMenuResource(m, menuSize, menu);
  for (size_t i = 0; i < count; ++i) {
    // Counted in WORDs, not bytes: the second button starts at word 2 + 7 = 9, which is byte 18.
    const size_t at = 2 + i * 7;
    device::handset_shell::MenuBarButton b;
    b.command = device::res::wordAt(p, at + 1);
    b.enabled = (device::res::wordAt(p, at + 2) & TBSTATE_ENABLED) != 0;
    uint16_t style = device::res::wordAt(p, at + 3);
    WCHAR label[64];
    // LoadStringW cuts the text to 63 characters and a terminator; a missing string leaves the
    // label empty.
    if (LoadStringW(module, device::res::wordAt(p, at + 4), label, 64) > 0)
      b.label = label;
    uint16_t popup = device::res::wordAt(p, at + 6);
    // The index counts only with the drop-down style. Otherwise popup stays -1, which marks a
    // button that has no pop-up.
    if ((style & TBSTYLE_DROPDOWN) && popup != NOMENU)
      b.popup = popup;
    buttons.push_back(std::move(b));
  }
  return true;
}

} // namespace

BOOL WINAPI SHInitExtraControls(void) {
  Trace::Scope scope;
  return Device::get().trace().call("SHInitExtraControls", TRUE);
}

BOOL WINAPI SHCreateMenuBar(SHMENUBARINFO *info) {
  Trace::Scope scope;
  BOOL ok = FALSE;
  // A bar described by a menu handle (SHCMBF_HMENU) is refused; only a resource definition or an
  // empty bar is accepted.
  if (info && info->cbSize >= sizeof(SHMENUBARINFO) &&
      Device::get().windows().window(info->hwndParent) &&
      !(info->dwFlags & SHCMBF_HMENU)) {
    std::vector<device::handset_shell::MenuBarButton> buttons;
    std::vector<device::handset_shell::MenuItem> menu;
    // An empty bar needs no resource: the definition is not looked for, and buttons and menu go on
    // empty.
    bool defined =
        (info->dwFlags & SHCMBF_EMPTYBAR) ||
        readBarDefinition(info->hInstRes, info->nToolBarId, buttons, menu);
    if (defined) {
      // The handle is stored even when it is null, so after a failed creation the caller finds
      // null there.
      info->hwndMB = device::handset_shell::createMenuBar(
          info->hwndParent, std::move(buttons), std::move(menu));
      ok = info->hwndMB != nullptr;
    }
  }
  return Device::get().trace().call(
      "SHCreateMenuBar", ok, info ? info->hwndParent : nullptr,
      info ? TraceHex{info->dwFlags} : TraceHex{0},
      info ? info->nToolBarId : 0u, info ? info->hwndMB : nullptr);
}

BOOL WINAPI SHHandleWMActivate(HWND window, WPARAM wParam, LPARAM lParam,
                               SHACTIVATEINFO *info, DWORD flags) {
  Trace::Scope scope;
  BOOL ok = info && info->cbSize >= sizeof(DWORD) * 3 &&
            Device::get().windows().window(window);
  if (ok) {
    // No input panel on this device: the record only follows the focus.
    bool active = LOWORD(wParam) != WA_INACTIVE;
    info->fActive = active ? 1 : 0;
    // The window passed in is what is remembered, not a control inside it, and activation leaves
    // the earlier value alone.
    if (!active)
      info->hwndLastFocus = window;
  }
  return Device::get().trace().call("SHHandleWMActivate", ok, window, wParam,
                                    lParam, TraceHex{flags});
}

BOOL WINAPI SHHandleWMSettingChange(HWND window, WPARAM wParam, LPARAM lParam,
                                    SHACTIVATEINFO *info) {
  Trace::Scope scope;
  // Only the arguments are checked; nothing in the record or the window is changed.
  BOOL ok = info && Device::get().windows().window(window);
  return Device::get().trace().call("SHHandleWMSettingChange", ok, window,
                                    wParam, lParam);
}

BOOL WINAPI SHInitDialog(SHINITDLGINFO *info) {
  Trace::Scope scope;
  device::user::WindowManager &wm = Device::get().windows();
  device::user::Window *w = info ? wm.window(info->hDlg) : nullptr;
  BOOL ok = w != nullptr;
  // Without SHIDIM_FLAGS in the mask, dwFlags is not acted on and the call still succeeds for a
  // valid window.
  if (ok && (info->dwMask & SHIDIM_FLAGS)) {
    Device &d = Device::get();
    DWORD f = info->dwFlags;
    if (f & SHIDIF_DONEBUTTON) {
      // A window with no dialog record cannot hold the flag. The taskbar is refreshed after the
      // flag is set, so that it sees the new value.
      if (w->dialog)
        w->dialog->doneButton = true;
      if (wm.taskbar())
        wm.taskbar()->refresh();
    }
    // Full screen is the work area above the menu bar, or down to the
    // screen's bottom when the dialog has no bar.
    RECT area = wm.workArea();
    if (!(f & SHIDIF_FULLSCREENNOMENUBAR))
      area.bottom -= d.barHeight();
    // Either full-screen flag wins over SHIDIF_SIZEDLG when both are given.
    if (f & (SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_FULLSCREENNOMENUBAR)) {
      wm.move(*w, area, true);
    } else if (f & SHIDIF_SIZEDLG) {
      // Only the sides are stretched. The top stays, and the bottom is pulled up if it lies below
      // the area but is not pushed down: with the area ending at 294, a bottom of 310 becomes 294
      // and one of 200 stays.
      RECT r = w->rect;
      r.left = area.left;
      r.right = area.right;
      r.bottom = std::min(r.bottom, area.bottom);
      wm.move(*w, r, true);
    }
    // The dialog is looked up again after the move instead of relying on the earlier pointer, and
    // gets no bar if it has gone.
    if ((f & SHIDIF_EMPTYMENU) && (w = wm.window(info->hDlg)))
      device::handset_shell::createMenuBar(info->hDlg, {}, {});
  }
  return Device::get().trace().call(
      "SHInitDialog", ok, info ? info->hDlg : nullptr,
      info ? TraceHex{info->dwFlags} : TraceHex{0});
}
