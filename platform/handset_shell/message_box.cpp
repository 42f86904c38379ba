// MessageBoxW: a box over its owner with the caption and the text, and "ok"
// on the left soft key. Enter, Escape, the soft key or a tap on "ok" close
// it; it runs its own message loop nested in the caller's.
#include "platform/device/device.h"
#include "platform/handset_shell/menu_bar.h"
#include "platform/user/modal_loop.h"
#include "platform/user/theme.h"
#include "platform/user/window_manager.h"

#include <algorithm>

using device::Device;
using device::Trace;
using device::user::Window;
using device::user::WindowManager;
namespace theme = device::user::theme;

namespace {

struct BoxData : device::user::WindowData {
  std::wstring caption;
  std::wstring text;
  int captionHeight = 0;
  int pad = 0;
  // Points at the flag in MessageBoxW's frame that ends its loop. It is null until the window is
  // set up and again after the loop, and an IDOK then goes to DefWindowProcW.
  bool *ended = nullptr;
};

// Null for an unknown handle, and for the box itself until MessageBoxW hands it the data after
// creation.
BoxData *dataOf(HWND h) {
  device::user::Window *w = Device::get().windows().window(h);
  return w ? static_cast<BoxData *>(w->data.get()) : nullptr;
}

void paint(HWND h, const BoxData &box) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT all;
  GetClientRect(h, &all);
  // The frame colour fills everything first; caption and body are inset by one pixel, so the
  // uncovered edge is the border.
  theme::fill(dc, all, theme::FRAME);
  RECT caption{1, 1, all.right - 1, box.captionHeight};
  theme::fillGradient(dc, caption, theme::TITLE_TOP, theme::TITLE_BOTTOM);
  RECT body{1, box.captionHeight, all.right - 1, all.bottom - 1};
  theme::fill(dc, body, theme::PAPER);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, theme::LABEL);
  RECT captionText{caption.left + box.pad, caption.top, caption.right - box.pad,
                   caption.bottom};
  DrawTextW(dc, box.caption.c_str(), -1, &captionText,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SetTextColor(dc, theme::INK);
  RECT text{body.left + box.pad, body.top + box.pad, body.right - box.pad,
            body.bottom - box.pad};
  DrawTextW(dc, box.text.c_str(), -1, &text,
            DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  EndPaint(h, &ps);
}

LRESULT CALLBACK boxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  BoxData *box = dataOf(h);
  if (box) {
    if (msg == WM_PAINT) {
      paint(h, *box);
      return 0;
    }
    // Only raises the flag: MessageBoxW destroys the window itself once its loop has ended.
    if (msg == WM_COMMAND && LOWORD(wp) == IDOK && box->ended) {
      *box->ended = true;
      return 0;
    }
  }
  return DefWindowProcW(h, msg, wp, lp);
}

} // namespace

int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  Trace::Scope scope;
  Device &d = Device::get();
  device::user::WindowManager &wm = d.windows();
  int result = 0;
  // A null owner is allowed, but a handle that is not a window gives no box and the result 0.
  device::user::Window *o = owner ? wm.window(owner) : nullptr;
  if (!owner || o) {
    const device::user::WindowClass &cls =
        wm.deviceClass(L"orvalis.msgbox", boxProc);
    auto box = std::make_unique<BoxData>();
    // A string resource id is not looked up: like null, it gives the default caption or an empty
    // text.
    box->caption = caption && !IS_INTRESOURCE(caption) ? caption : L"Error";
    box->text = text && !IS_INTRESOURCE(text) ? text : L"";
    int bar = d.barHeight();
    box->captionHeight = bar;
    box->pad = bar / 3;

    // As wide as the screen less a margin, as high as the text needs.
    int width = d.screen().width() - 2 * (bar / 3);
    // Must match the text width in paint, or the lines would wrap differently from the height
    // measured here. With a screen of 240 and a bar of 26, pad is 8, width 224 and the text gets
    // 224 - 2 - 16 = 206.
    RECT measure{0, 0, width - 2 - 2 * box->pad, 0};
    HDC screen = GetDC(nullptr);
    DrawTextW(screen, box->text.c_str(), -1, &measure,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    ReleaseDC(nullptr, screen);
    RECT work = wm.workArea();
    int maxHeight = work.bottom - work.top - bar;
    // The final 1 is the bottom border row. With a bar of 26 and text 40 high the box is 26 + 40 +
    // 16 + 1 = 83, and paint has rows 34 to 73 for the text. Text too tall for the limit is
    // clipped.
    int height = std::min(maxHeight, box->captionHeight + int(measure.bottom) +
                                         2 * box->pad + 1);
    int x = (d.screen().width() - width) / 2;
    int y = work.top + (maxHeight - height) / 2;

    HWND h = wm.create(0, cls, box->caption.c_str(), WS_POPUP, x, y, width,
                       height, owner, 0, nullptr, nullptr);
    if (Window *w = wm.window(h)) {
      bool ended = false;
      box->ended = &ended;
      // The window owns the data from here on, so box must not be used below; paint needs it in
      // place before the window is shown.
      w->data = std::move(box);
      device::handset_shell::createMenuBar(
          h, {device::handset_shell::MenuBarButton{L"ok", IDOK, true, -1}}, {});
      if ((w = wm.window(h))) {
        wm.show(*w, true);
        wm.activate(h);
      }
      // True means the message is taken. Only key messages addressed to the box are; the rest,
      // such as its paints, return false.
      device::user::runModalLoop(h, owner, ended, [h](const MSG &m) {
        if (m.hwnd != h)
          return false;
        if (m.message == WM_KEYDOWN &&
            (m.wParam == VK_RETURN || m.wParam == VK_ESCAPE)) {
          if (BoxData *b = dataOf(h); b && b->ended)
            *b->ended = true;
          return true;
        }
        return m.message == WM_KEYDOWN || m.message == WM_KEYUP ||
               m.message == WM_CHAR;
      });
      // The window may have gone during the loop, so it is looked up again. Clearing the pointer
      // keeps a later IDOK from writing to ended after this block is left.
      if (BoxData *b = dataOf(h))
        b->ended = nullptr;
      wm.destroy(h);
      result = IDOK;
    }
  }
  (void)type; // every box here is MB_OK
  return d.trace().call("MessageBoxW", result, owner, text, caption,
                        device::TraceHex{type});
}
