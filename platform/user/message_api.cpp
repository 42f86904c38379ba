// The message queue's API: posting, sending, taking and dispatching.
#include "platform/device/backend.h"
#include "platform/device/device.h"
#include "platform/user/message_pump.h"
#include "platform/user/window_manager.h"

using device::Device;
using device::Trace;
using device::TraceParams;

namespace device::user {

// The screen is shown before the queue is looked at, so a program that polls without pause still
// gets its drawing shown. Without PM_REMOVE the message stays queued and a later call can find it
// again.
bool peekMessage(MSG &out, HWND filter, UINT min, UINT max, UINT flags) {
  Device &d = Device::get();
  d.showScreen();
  if (d.windows().take(out, filter, min, max, (flags & PM_REMOVE) != 0))
    return true;
  d.idle();
  return false;
}

// Being woken is not enough to return: if nothing in the queue passes the filter, the loop shows
// the screen and waits again.
bool getMessage(MSG &out, HWND filter, UINT min, UINT max) {
  Device &d = Device::get();
  for (;;) {
    d.showScreen();
    // For WM_QUIT the message is filled in as well, so the caller can read the exit code from
    // wParam, as runModalLoop does.
    if (d.windows().take(out, filter, min, max, true))
      return out.message != WM_QUIT;
    d.wait();
  }
}

LRESULT dispatchMessage(const MSG &msg) {
  WindowManager &wm = Device::get().windows();
  Window *w = wm.window(msg.hwnd);
  // The window may have been destroyed while its message was queued; the message is then dropped
  // with 0.
  if (!w)
    return 0;
  return wm.callProc(*w, msg.message, msg.wParam, msg.lParam);
}

} // namespace device::user

BOOL WINAPI PeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax,
                         UINT removeFlags) {
  Trace::Scope scope;
  // Returns before the queue is touched, so no message is taken that could not be handed over.
  if (!msg)
    return FALSE;
  bool found = device::user::peekMessage(*msg, window, filterMin, filterMax,
                                         removeFlags);
  // An empty poll is not worth a line of the trace.
  if (!found)
    return FALSE;
  return Device::get().trace().call("PeekMessageW", TRUE,
                                    static_cast<const MSG *>(msg), window,
                                    filterMin, filterMax, removeFlags);
}

BOOL WINAPI GetMessageW(LPMSG msg, HWND window, UINT filterMin,
                        UINT filterMax) {
  Trace::Scope scope;
  if (!msg)
    return FALSE;
  BOOL r = device::user::getMessage(*msg, window, filterMin, filterMax) ? TRUE
                                                                        : FALSE;
  // Traced only after the wait, when msg holds the message that was taken.
  return Device::get().trace().call("GetMessageW", r,
                                    static_cast<const MSG *>(msg), window,
                                    filterMin, filterMax);
}

BOOL WINAPI PostMessageW(HWND window, UINT message, WPARAM wParam,
                         LPARAM lParam) {
  Trace::Scope scope;
  // The result tells only about the posting; what the window's procedure answers is not known
  // here.
  BOOL r = Device::get().windows().post(window, message, wParam, lParam);
  return Device::get().trace().call("PostMessageW", r, window,
                                    TraceParams{message, wParam, lParam});
}

LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wParam,
                            LPARAM lParam) {
  Trace::Scope scope;
  LRESULT r = Device::get().windows().send(window, message, wParam, lParam);
  return Device::get().trace().call("SendMessageW", r, window,
                                    TraceParams{message, wParam, lParam});
}

void WINAPI PostQuitMessage(int exitCode) {
  Trace::Scope scope;
  // A modal loop that takes the quit ends and posts it again with the same code, so the loop
  // outside it gets its own WM_QUIT.
  Device::get().windows().postQuit(exitCode);
  Device::get().trace().callVoid("PostQuitMessage", exitCode);
}

// Belongs between taking a message and dispatching it. WM_CHAR is only queued here, so the window
// handles the WM_KEYDOWN first and the character on a later turn of the loop.
BOOL WINAPI TranslateMessage(const MSG *msg) {
  Trace::Scope scope;
  BOOL r = FALSE;
  if (msg && msg->message == WM_KEYDOWN) {
    // Keys that type a character also post it as WM_CHAR.
    WPARAM vk = msg->wParam;
    // 0 means that the key types nothing: no WM_CHAR is posted and the result is FALSE. Letter
    // keys give lower case, so 'A' (65) becomes 'a' (97), while digits, Tab, Space, Backspace and
    // Escape keep their key code.
    WPARAM ch = 0;
    if (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_BACK || vk == VK_TAB ||
        vk == VK_SPACE)
      ch = vk == VK_RETURN ? L'\r' : vk;
    else if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
      ch = (vk >= 'A' && vk <= 'Z') ? vk + ('a' - 'A') : vk;
    if (ch) {
      // The character comes next, before any later key message.
      Device::get().windows().post(msg->hwnd, WM_CHAR, ch, msg->lParam, true);
      r = TRUE;
    }
  }
  return Device::get().trace().call("TranslateMessage", r, msg);
}

LRESULT WINAPI DispatchMessageW(const MSG *msg) {
  Trace::Scope scope;
  // A null message gives 0 and is still traced.
  LRESULT r = msg ? device::user::dispatchMessage(*msg) : 0;
  return Device::get().trace().call("DispatchMessageW", r, msg);
}
