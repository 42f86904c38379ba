/*
 * Handles the main window's messages and those of its About box. Creation makes the soft-key bar,
 * whose commands come back as WM_COMMAND. The activation record set up then is passed to the shell
 * on later activation and settings messages. Destroying the window posts the quit message.
 */
#include "shell/window_proc.h"

#include "resources/resource.h"
#include "shell/globals.h"

namespace {

// The menu bar and the activation record, while the window is created.
void createMenuBar(HWND window) {
  SHMENUBARINFO info = {};
  info.cbSize = sizeof(info);
  info.hwndParent = window;
  info.nToolBarId = MENUBAR_MAIN;
  info.hInstRes = g_instance;
  // The record's window handle is taken only on success; otherwise null tells the rest of the
  // program there is no bar.
  g_menuBar = SHCreateMenuBar(&info) ? info.hwndMB : nullptr;

  g_activateInfo = SHACTIVATEINFO{};
  g_activateInfo.cbSize = sizeof(g_activateInfo);
}

void showAboutBox(HWND window) {
  HRSRC found =
      FindResourceW(g_instance, MAKEINTRESOURCE(DLG_ABOUT), RT_DIALOG);
  auto dialogTemplate =
      static_cast<LPCDLGTEMPLATEW>(LoadResource(g_instance, found));
  // Modal: this returns once aboutDialogProc calls EndDialog.
  DialogBoxIndirectParamW(g_instance, dialogTemplate, window, aboutDialogProc,
                          0);
}

} // namespace

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam,
                            LPARAM lParam) {
  switch (message) {
  case WM_CREATE:
    createMenuBar(window);
    return 0;
  case WM_DESTROY:
    if (g_menuBar)
      DestroyWindow(g_menuBar);
    PostQuitMessage(0);
    return 0;
  case WM_ACTIVATE:
    SHHandleWMActivate(window, wParam, lParam, &g_activateInfo, 0);
    return 0;
  case WM_PAINT: {
    // The game draws through its back buffer; painting only validates.
    PAINTSTRUCT paint;
    // The pair clears the update region; without it WM_PAINT would keep arriving.
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    return 0;
  }
  case WM_SETTINGCHANGE:
    SHHandleWMSettingChange(window, wParam, lParam, &g_activateInfo);
    return 0;
  case WM_COMMAND:
    switch (LOWORD(wParam)) {
    case CMD_OK:
      // WM_CLOSE falls through to DefWindowProcW, which destroys the window and so leads to
      // WM_DESTROY.
      SendMessageW(window, WM_CLOSE, 0, 0);
      return 0;
    case CMD_ABOUT:
      showAboutBox(window);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
    }
  default:
    return DefWindowProcW(window, message, wParam, lParam);
  }
}

// TRUE means handled; FALSE leaves the message to the dialog's default processing.
INT_PTR CALLBACK aboutDialogProc(HWND dialog, UINT message, WPARAM wParam,
                                 LPARAM lParam) {
  (void)lParam;
  switch (message) {
  case WM_INITDIALOG: {
    SHINITDLGINFO info = {};
    info.dwMask = SHIDIM_FLAGS;
    info.hDlg = dialog;
    info.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN |
                   SHIDIF_SIPDOWN | SHIDIF_EMPTYMENU;
    SHInitDialog(&info);
    return TRUE;
  }
  case WM_COMMAND:
    if (LOWORD(wParam) == IDOK) {
      EndDialog(dialog, IDOK);
      return TRUE;
    }
    return FALSE;
  case WM_CLOSE:
    EndDialog(dialog, WM_CLOSE);
    return TRUE;
  default:
    return FALSE;
  }
}
