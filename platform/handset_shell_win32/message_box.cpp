// MessageBoxW with the handset's soft keys: the desktop's box gets a bar
// of its own over the main window's, with "ok" on the left key, and F1 is
// its "ok", as on the handset.
#include "platform/handset_shell_win32/handset_api.h"
#include "platform/handset_shell_win32/soft_key_bar.h"

#include <cwchar>

#undef MessageBoxW

namespace {

// The box of the call that runs, found when it is set up. The program's
// boxes all run on its one thread.
struct RunningBox {
  HWND owner = nullptr;
  HWND box = nullptr;
  RunningBox *outer = nullptr;
};
RunningBox *running = nullptr;

bool isDialog(HWND window) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  return std::wcscmp(name, L"#32770") == 0;
}

// The box's bar, once the box has laid itself out.
LRESULT CALLBACK afterMessage(int code, WPARAM wParam, LPARAM lParam) {
  const auto *sent = reinterpret_cast<const CWPRETSTRUCT *>(lParam);
  if (code == HC_ACTION && running && !running->box &&
      sent->message == WM_INITDIALOG && isDialog(sent->hwnd)) {
    running->box = sent->hwnd;
    if (running->owner)
      desktop::createBoxBar(sent->hwnd, running->owner, L"ok");
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// F1 while the box runs is its "ok", wherever the focus is: on the handset
// the left soft key is the front box's.
LRESULT CALLBACK beforeMessage(int code, WPARAM wParam, LPARAM lParam) {
  auto *m = reinterpret_cast<MSG *>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE && running && running->box &&
      m->message == WM_KEYDOWN && m->wParam == VK_F1) {
    PostMessageW(running->box, WM_COMMAND, IDOK, 0);
    m->message = WM_NULL;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

int WINAPI handsetMessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption,
                              UINT type) {
  RunningBox box;
  box.owner = IsWindow(owner) ? owner : nullptr;
  box.outer = running;
  running = &box;
  const DWORD thread = GetCurrentThreadId();
  HHOOK after =
      SetWindowsHookExW(WH_CALLWNDPROCRET, afterMessage, nullptr, thread);
  HHOOK before =
      SetWindowsHookExW(WH_GETMESSAGE, beforeMessage, nullptr, thread);
  const int result = MessageBoxW(owner, text, caption, type);
  if (before)
    UnhookWindowsHookEx(before);
  if (after)
    UnhookWindowsHookEx(after);
  running = box.outer;
  return result;
}
