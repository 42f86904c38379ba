/*
 * Runs a bar of up to two soft keys at the foot of the screen. createMenuBar makes the window and
 * attaches its buttons and menu; menuBarProc then paints it and turns keys and taps into presses.
 * A press ends as a WM_COMMAND posted to the owner, with the button's own command or the one
 * chosen in its pop-up.
 */
#include "platform/handset_shell/menu_bar.h"

#include "platform/device/device.h"
#include "platform/handset_shell/popup_menu.h"
#include "platform/user/theme.h"
#include "platform/user/window_manager.h"

namespace device::handset_shell {

namespace theme = user::theme;

namespace {

struct MenuBarData : user::WindowData {
  HWND owner = nullptr;
  std::vector<MenuBarButton> buttons;
  std::vector<MenuItem> menu;
};

// Null until createMenuBar attaches the data; the cast relies on this window class holding no
// other kind.
MenuBarData *dataOf(user::Window &w) {
  return static_cast<MenuBarData *>(w.data.get());
}

void paint(HWND h, MenuBarData &bar) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT all;
  GetClientRect(h, &all);
  theme::fillGradient(dc, all, theme::BAR_TOP, theme::BAR_BOTTOM);
  SetBkMode(dc, TRANSPARENT);
  int half = all.right / 2;
  if (bar.buttons.size() > 1) {
    theme::fill(
        dc, RECT{half, all.bottom / 4, half + 1, all.bottom - all.bottom / 4},
        theme::BAR_DIVIDER);
  }
  // A bar 241 pixels wide gives the left button 120 and the right one 121; a lone button keeps to
  // the left half.
  for (size_t i = 0; i < bar.buttons.size() && i < 2; ++i) {
    const MenuBarButton &button = bar.buttons[i];
    RECT r = i == 0 ? RECT{0, 0, half, all.bottom}
                    : RECT{half, 0, all.right, all.bottom};
    SetTextColor(dc, button.enabled ? theme::LABEL : theme::GRAYED);
    DrawTextW(dc, button.label.c_str(), -1, &r,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  EndPaint(h, &ps);
}

void press(HWND h, size_t index) {
  user::WindowManager &wm = Device::get().windows();
  user::Window *w = wm.window(h);
  MenuBarData *bar = w ? dataOf(*w) : nullptr;
  if (!bar || index >= bar->buttons.size() || !bar->buttons[index].enabled)
    return;
  MenuBarButton button = bar->buttons[index];
  HWND owner = bar->owner;
  UINT command = button.command;
  // A popup of 0 or more is an index into the menu; a negative one means the button posts its own
  // command.
  if (button.popup >= 0) {
    if (size_t(button.popup) >= bar->menu.size())
      return;
    // The pop-up works on its own copy: the bar may go while it is open.
    MenuItem popup = bar->menu[size_t(button.popup)];
    command = trackPopupMenu(popup, owner, index > 0, w->rect.top);
    if (!command)
      return;
  }
  wm.post(owner, WM_COMMAND, command, 0);
}

LRESULT CALLBACK menuBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  user::Window *w = Device::get().windows().window(h);
  MenuBarData *bar = w ? dataOf(*w) : nullptr;
  if (!bar)
    return DefWindowProcW(h, msg, wp, lp);
  switch (msg) {
  case WM_PAINT:
    paint(h, *bar);
    return 0;
  case WM_KEYDOWN:
    if (wp == VK_F1 || wp == VK_F2) {
      // A bar with one button puts it on the left key.
      press(h, wp == VK_F1 ? 0 : 1);
      return 0;
    }
    break;
  case WM_LBUTTONUP: {
    // The cast to short keeps a negative coordinate negative. The split matches paint's: on a
    // 240-pixel bar, x 119 is the left button and 120 the right.
    int x = short(LOWORD(lp));
    press(h, x < (w->rect.right - w->rect.left) / 2 ? 0 : 1);
    return 0;
  }
  default:
    break;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

} // namespace

HWND createMenuBar(HWND owner, std::vector<MenuBarButton> buttons,
                   std::vector<MenuItem> menu) {
  Device &d = Device::get();
  user::WindowManager &wm = d.windows();
  user::Window *o = wm.window(owner);
  if (!o)
    return nullptr;
  const user::WindowClass &cls =
      wm.deviceClass(L"menu_worker", menuBarProc, false);
  int height = d.barHeight();
  HWND h = wm.create(0, cls, L"", WS_POPUP, 0, d.screen().height() - height,
                     d.screen().width(), height, owner, 0, nullptr, nullptr);
  user::Window *w = wm.window(h);
  if (!w)
    return nullptr;
  // Must come before buttons is moved into the data below.
  for (const MenuBarButton &b : buttons)
    w->softKeys.push_back(SoftKey{b.label, b.enabled});
  auto data = std::make_unique<MenuBarData>();
  data->owner = owner;
  data->buttons = std::move(buttons);
  data->menu = std::move(menu);
  w->data = std::move(data);
  // The owner is looked up again, as it may have gone during the create.
  if ((o = wm.window(owner)))
    o->menuBar = h;
  // Shown only once its data is attached: without it menuBarProc leaves even WM_PAINT to
  // DefWindowProcW.
  wm.show(*w, true);
  return h;
}

} // namespace device::handset_shell
