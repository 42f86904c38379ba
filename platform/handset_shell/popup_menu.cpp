/*
 * Runs a pop-up menu from opening to choice within one call. trackPopupMenu measures the items,
 * makes the window, attaches a PopupState and loops until that state says ended. The loop's filter
 * changes the state through moveSelection and choose, and the window procedure reads it to paint.
 * The state must outlive the window, so the window is destroyed before the call returns.
 */
#include "platform/handset_shell/popup_menu.h"

#include "platform/device/device.h"
#include "platform/user/modal_loop.h"
#include "platform/user/theme.h"
#include "platform/user/window_manager.h"

#include <algorithm>

namespace device::handset_shell {

namespace theme = user::theme;

namespace {

struct PopupState {
  const MenuItem *menu = nullptr;
  int selected = 0;
  int itemHeight = 0;
  bool ended = false;
  // Stays 0 unless a selectable item is picked, which is how the caller tells a cancelled menu.
  UINT chosen = 0;
};

// The state lives in trackPopupMenu's frame; the window only points to it.
struct PopupData : user::WindowData {
  explicit PopupData(PopupState *s) : state(s) {}
  PopupState *state;
};

PopupState *stateOf(HWND h) {
  user::Window *w = Device::get().windows().window(h);
  return w && w->data ? static_cast<PopupData *>(w->data.get())->state
                      : nullptr;
}

// The one test shared by painting, keys and taps. A nested pop-up is not opened from here, and an
// id of 0 would look like no choice.
bool selectable(const MenuItem &item) {
  return !item.popup() && !(item.flags & MF_GRAYED) && item.id != 0;
}

void paint(HWND h, PopupState &s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT all;
  GetClientRect(h, &all);
  theme::fill(dc, all, theme::FRAME);
  RECT inner{1, 1, all.right - 1, all.bottom - 1};
  theme::fill(dc, inner, theme::PAPER);
  SetBkMode(dc, TRANSPARENT);
  int pad = s.itemHeight / 3;
  for (size_t i = 0; i < s.menu->items.size(); ++i) {
    const MenuItem &item = s.menu->items[i];
    // Rows start below the one-pixel border: with itemHeight 26, row 0 covers y 1 to 26 and row 1
    // covers 27 to 52. The tap handling in trackPopupMenu reverses this sum, so the two must
    // change together.
    RECT r{1, 1 + int(i) * s.itemHeight, all.right - 1,
           1 + int(i + 1) * s.itemHeight};
    bool on = int(i) == s.selected;
    if (on)
      theme::fill(dc, r, theme::HIGHLIGHT);
    SetTextColor(dc, !selectable(item) ? theme::GRAYED
                     : on              ? theme::LABEL
                                       : theme::INK);
    RECT text{r.left + pad, r.top, r.right - pad, r.bottom};
    DrawTextW(dc, item.text.c_str(), -1, &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
  EndPaint(h, &ps);
}

LRESULT CALLBACK popupProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  PopupState *s = stateOf(h);
  if (msg == WM_PAINT && s && s->menu) {
    paint(h, *s);
    return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// Steps round the menu past items that cannot be chosen. Adding n keeps the remainder from going
// negative: with 4 items, up from 0 gives (0 - 1 + 4) % 4 = 3. The limit of n tries ends the
// search when nothing is selectable.
void moveSelection(HWND h, PopupState &s, int step) {
  int n = int(s.menu->items.size());
  for (int tries = 0; tries < n; ++tries) {
    s.selected = (s.selected + step + n) % n;
    if (selectable(s.menu->items[size_t(s.selected)]))
      break;
  }
  InvalidateRect(h, nullptr, TRUE);
}

// An index off the menu, or an item that cannot be chosen, still closes the menu, with chosen left
// at 0.
void choose(PopupState &s, int index) {
  if (index >= 0 && index < int(s.menu->items.size()) &&
      selectable(s.menu->items[size_t(index)]))
    s.chosen = s.menu->items[size_t(index)].id;
  s.ended = true;
}

} // namespace

UINT trackPopupMenu(const MenuItem &popup, HWND owner, bool alignRight,
                    int bottom) {
  if (popup.items.empty())
    return 0;
  Device &d = Device::get();
  user::WindowManager &wm = d.windows();
  const user::WindowClass &cls =
      wm.deviceClass(L"orvalis.popup", popupProc, false);

  // As wide as the longest item, as high as all of them.
  HDC screen = GetDC(nullptr);
  int itemHeight = d.barHeight();
  int width = itemHeight * 3;
  for (const MenuItem &item : popup.items) {
    RECT r{0, 0, 0, 0};
    DrawTextW(screen, item.text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
    // The added itemHeight covers the pad of a third of it that paint leaves on either side, and
    // the border.
    width = std::max(width, int(r.right) + itemHeight);
  }
  ReleaseDC(nullptr, screen);
  width = std::min(width, d.screen().width());
  int height = itemHeight * int(popup.items.size()) + 2;
  int x = alignRight ? d.screen().width() - width : 0;

  HWND h = wm.create(0, cls, L"", WS_POPUP, x, bottom - height, width, height,
                     owner, 0, nullptr, nullptr);
  user::Window *w = wm.window(h);
  if (!w)
    return 0;
  PopupState s;
  s.menu = &popup;
  s.itemHeight = itemHeight;
  // Starting before the first row makes the step below try row 0 first: (-1 + 1 + n) % n = 0.
  s.selected = -1;
  w->data = std::make_unique<PopupData>(&s);
  moveSelection(h, s, 1);
  wm.show(*w, true);
  wm.bringToFront(*w);

  user::runModalLoop(h, nullptr, s.ended, [&](const MSG &m) {
    switch (m.message) {
    case WM_KEYDOWN:
      if (m.wParam == VK_UP)
        moveSelection(h, s, -1);
      else if (m.wParam == VK_DOWN)
        moveSelection(h, s, 1);
      else if (m.wParam == VK_RETURN)
        choose(s, s.selected);
      else if (m.wParam == VK_ESCAPE || m.wParam == VK_F1 || m.wParam == VK_F2)
        s.ended = true;
      return true;
    // Taken too, so that the rest of a keystroke the menu used does not reach another window.
    case WM_KEYUP:
    case WM_CHAR:
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      if (m.hwnd != h) {
        // A tap elsewhere closes the menu and is not passed on: neither
        // half of it, so the menu ends when it has taken the second.
        if (m.message == WM_LBUTTONUP)
          s.ended = true;
      } else if (m.message == WM_LBUTTONUP) {
        // Less the border row, y = 30 with itemHeight 26 gives 29 / 26 = 1, the second row. On the
        // top border, y = 0 gives -1 / 26, which truncates to row 0. The bottom border gives an
        // index past the end, which choose turns into a close without a choice.
        choose(s, (int(short(HIWORD(m.lParam))) - 1) / s.itemHeight);
      }
      return true;
    default:
      return false;
    }
  });
  UINT chosen = s.chosen;
  wm.destroy(h);
  return chosen;
}

} // namespace device::handset_shell
