#include "platform/user/modal_loop.h"

#include "platform/device/device.h"
#include "platform/user/message_pump.h"
#include "platform/user/window_manager.h"

namespace device::user {

void runModalLoop(HWND window, HWND owner, bool &ended,
                  const std::function<bool(const MSG &)> &filter) {
  WindowManager &wm = Device::get().windows();
  Window *o = wm.window(owner);
  bool reenable = o && o->enabled;
  if (o)
    wm.enable(*o, false);
  wm.pushModal(&ended);
  while (!ended && wm.window(window)) {
    MSG msg;
    if (!getMessage(msg, nullptr, 0, 0)) {
      wm.postQuit(int(msg.wParam));
      break;
    }
    if (msg.message == WM_NULL && !msg.hwnd)
      continue;
    if (filter && filter(msg))
      continue;
    TranslateMessage(&msg);
    dispatchMessage(msg);
  }
  wm.popModal();
  // The owner takes input again before the box goes, so that activation
  // can return to it.
  if (reenable && (o = wm.window(owner)))
    wm.enable(*o, true);
}

} // namespace device::user
