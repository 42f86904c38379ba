// The handset shell's functions over the desktop's API: the soft-key bar,
// full-screen dialogs with their "ok", and the activation bookkeeping.
#include "platform/handset_shell_win32/handset_api.h"
#include "platform/handset_shell_win32/soft_key_bar.h"

namespace {

constexpr int OK_WIDTH = 32;

// The handset's "ok" lives in its taskbar; on the desktop it is a button
// at the dialog's top right that sends IDOK as the taskbar's would.
void addDoneButton(HWND dialog) {
  RECT client;
  GetClientRect(dialog, &client);
  HWND button = CreateWindowExW(
      0, L"BUTTON", L"ok", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
      client.right - OK_WIDTH, 0, OK_WIDTH, desktop::BAR_HEIGHT - 4, dialog,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)),
      GetModuleHandleW(nullptr), nullptr);
  SendMessageW(button, WM_SETFONT,
               reinterpret_cast<WPARAM>(desktop::labelFont()), FALSE);
}

// Full screen on the handset is its work area above the soft-key bar: here
// the dialog's client area covers the main window's, 240 x 268.
void sizeToWorkArea(HWND dialog, bool withBar) {
  HWND owner = GetWindow(dialog, GW_OWNER);
  POINT corner = {0, 0};
  if (owner)
    ClientToScreen(owner, &corner);
  const RECT r = desktop::windowAround(dialog, desktop::SCREEN_WIDTH,
                                       desktop::CLIENT_HEIGHT +
                                           (withBar ? 0 : desktop::BAR_HEIGHT));
  SetWindowPos(dialog, nullptr, corner.x + r.left, corner.y + r.top,
               r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

BOOL WINAPI SHInitExtraControls(void) { return TRUE; }

BOOL WINAPI SHCreateMenuBar(SHMENUBARINFO *info) {
  if (!info || info->cbSize < sizeof(SHMENUBARINFO) ||
      !IsWindow(info->hwndParent) || (info->dwFlags & SHCMBF_HMENU) ||
      (info->dwFlags & SHCMBF_EMPTYBAR))
    return FALSE;
  info->hwndMB = desktop::createSoftKeyBar(info->hwndParent, info->hInstRes,
                                           info->nToolBarId);
  return info->hwndMB != nullptr;
}

BOOL WINAPI SHHandleWMActivate(HWND window, WPARAM wParam, LPARAM lParam,
                               SHACTIVATEINFO *info, DWORD flags) {
  (void)lParam;
  (void)flags;
  if (!info || info->cbSize < sizeof(DWORD) * 3 || !IsWindow(window))
    return FALSE;
  // No input panel on the desktop: the record only follows the focus.
  const bool active = LOWORD(wParam) != WA_INACTIVE;
  info->fActive = active ? 1 : 0;
  if (!active)
    info->hwndLastFocus = window;
  return TRUE;
}

BOOL WINAPI SHHandleWMSettingChange(HWND window, WPARAM wParam, LPARAM lParam,
                                    SHACTIVATEINFO *info) {
  (void)wParam;
  (void)lParam;
  return info && IsWindow(window);
}

BOOL WINAPI SHInitDialog(SHINITDLGINFO *info) {
  if (!info || !IsWindow(info->hDlg))
    return FALSE;
  if (!(info->dwMask & SHIDIM_FLAGS))
    return TRUE;
  const DWORD f = info->dwFlags;
  // The dialog's empty bar stands over the main window's, whose keys would
  // otherwise stay live under the dialog; the dialog is sized to stand on
  // it.
  if (f & SHIDIF_EMPTYMENU)
    desktop::createBoxBar(info->hDlg, info->hDlg, nullptr);
  if (f &
      (SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_FULLSCREENNOMENUBAR | SHIDIF_SIZEDLG))
    sizeToWorkArea(info->hDlg, !(f & SHIDIF_FULLSCREENNOMENUBAR));
  if (f & SHIDIF_DONEBUTTON)
    addDoneButton(info->hDlg);
  return TRUE;
}
