/*
 * Draws the strip at the top of the screen and turns taps on its right end into a posted IDOK
 * command. Painting and tapping both work out the target and the "ok" rectangle afresh, so the
 * area that reacts is the one where the label is drawn. Painting goes straight to the screen DC
 * and happens only while the dirty flag is up, which refresh raises.
 */
#include "platform/user/taskbar.h"

#include "platform/device/device.h"
#include "platform/user/dialog_state.h"
#include "platform/user/theme.h"
#include "platform/user/window_manager.h"

namespace device::user {

Taskbar::Taskbar() {
  Device &d = Device::get();
  rect_ = RECT{0, 0, d.screen().width(), d.barHeight()};
}

bool Taskbar::contains(int x, int y) const {
  return x >= rect_.left && x < rect_.right && y >= rect_.top &&
         y < rect_.bottom;
}

// The active window qualifies by its extended style or by its dialog's doneButton; with no active
// window there is no target.
HWND Taskbar::okTarget() const {
  WindowManager &wm = Device::get().windows();
  Window *a = wm.window(wm.active());
  if (!a)
    return nullptr;
  bool ok =
      (a->exStyle & WS_EX_CAPTIONOKBTN) || (a->dialog && a->dialog->doneButton);
  return ok ? a->hwnd() : nullptr;
}

RECT Taskbar::okRect() const {
  int h = rect_.bottom - rect_.top;
  // One and a half times as wide as the bar is high: a bar 20 high and 240 wide gives 30, so x
  // from 210 to 239.
  return RECT{rect_.right - h * 3 / 2, rect_.top, rect_.right, rect_.bottom};
}

void Taskbar::paintIfNeeded() {
  if (!dirty_)
    return;
  dirty_ = false;
  WindowManager &wm = Device::get().windows();
  HDC dc = GetDC(nullptr);
  int h = rect_.bottom - rect_.top;
  theme::fillGradient(dc, rect_, theme::TITLE_TOP, theme::TITLE_BOTTOM);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, theme::LABEL);
  HWND target = okTarget();
  RECT ok = okRect();
  RECT title{rect_.left + h / 4, rect_.top, target ? ok.left : rect_.right,
             rect_.bottom};
  if (Window *a = wm.window(wm.active())) {
    // A message box shows its caption in its own frame; the bar keeps the
    // title of the window it belongs to.
    Window *named = a;
    if (a->deviceOwned() && !a->dialog && wm.window(a->owner))
      named = wm.window(a->owner);
    DrawTextW(dc, named->title.c_str(), -1, &title,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (target)
    DrawTextW(dc, L"ok", -1, &ok, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  ReleaseDC(nullptr, dc);
}

void Taskbar::tap(int x, int y) {
  RECT ok = okRect();
  HWND target = okTarget();
  if (target && x >= ok.left && x < ok.right && y >= ok.top && y < ok.bottom)
    Device::get().windows().post(target, WM_COMMAND, IDOK, 0);
}

} // namespace device::user
