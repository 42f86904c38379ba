// The controls a dialog template can name: static text and icons, and the
// push button.
#include "platform/device/device.h"
#include "platform/res/icon.h"
#include "platform/user/dialog_manager.h"
#include "platform/user/theme.h"
#include "platform/user/window_manager.h"

#include <algorithm>

namespace device::user {

namespace {

// Owns its icon: the handle is destroyed together with the window's data, so no other code may
// destroy it.
struct IconData : WindowData {
  HICON icon = nullptr;
  ~IconData() override {
    if (icon)
      DestroyIcon(icon);
  }
};

// Paints in the dialog's font, black on the dialog's white.
HDC beginControlPaint(HWND h, PAINTSTRUCT &ps, HGDIOBJ &oldFont) {
  // Each call needs a matching endControlPaint with the same ps and oldFont. oldFont stays null
  // when no dialog font was selected, and nothing is put back then.
  HDC dc = BeginPaint(h, &ps);
  Window *dialog = dialogOf(h);
  oldFont = dialog && dialog->dialog->font
                ? SelectObject(dc, dialog->dialog->font)
                : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, theme::INK);
  return dc;
}

void endControlPaint(HWND h, PAINTSTRUCT &ps, HGDIOBJ oldFont) {
  // The dialog's font must leave the DC before EndPaint gives the DC up.
  if (oldFont)
    SelectObject(ps.hdc, oldFont);
  EndPaint(h, &ps);
}

} // namespace

LRESULT CALLBACK staticClassProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Window *w = Device::get().windows().window(h);
  if (!w)
    return 0;
  // The low five bits hold one number, not separate flags, so the kind is compared whole:
  // SS_CENTER is 1, SS_RIGHT is 2 and SS_ICON is 3.
  DWORD kind = w->style & 0x1F;
  switch (msg) {
  case WM_CREATE: {
    auto *cs = reinterpret_cast<const CREATESTRUCTW *>(lp);
    // createControls passes a title given by number as the creation parameter, so a title of
    // 0xFFFF, 101 arrives here as 101. A title given as text arrives as null and loads no icon.
    uintptr_t iconId = cs ? reinterpret_cast<uintptr_t>(cs->lpCreateParams) : 0;
    if (kind == SS_ICON && iconId) {
      auto data = std::make_unique<IconData>();
      data->icon = LoadIconW(w->instance, MAKEINTRESOURCE(iconId));
      w->data = std::move(data);
    }
    return 0;
  }
  case WM_ERASEBKGND:
    return 1; // the dialog behind has painted its white
  case WM_PAINT: {
    PAINTSTRUCT ps;
    HGDIOBJ oldFont;
    HDC dc = beginControlPaint(h, ps, oldFont);
    RECT r = w->clientRect();
    if (kind == SS_ICON) {
      auto *data = static_cast<IconData *>(w->data.get());
      if (data && data->icon) {
        // At its own size with SS_REALSIZEIMAGE, else to fit the control.
        int size = (w->style & SS_REALSIZEIMAGE) ? res::systemIconSize()
                                                 : std::min(r.right, r.bottom);
        // Without SS_REALSIZEIMAGE the shorter side decides, so the icon stays inside the control:
        // one of 40 by 32 pixels draws it at 32.
        res::drawIconSized(dc, 0, 0, data->icon, size);
      }
    } else {
      UINT format = DT_WORDBREAK | (kind == SS_CENTER  ? DT_CENTER
                                    : kind == SS_RIGHT ? DT_RIGHT
                                                       : DT_LEFT);
      if (w->style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
      DrawTextW(dc, w->title.c_str(), -1, &r, format);
    }
    endControlPaint(h, ps, oldFont);
    return 0;
  }
  case STM_GETIMAGE: {
    // Text controls have no icon data, so the cast gives null and the answer is 0. The returned
    // icon still belongs to the control.
    auto *data = dynamic_cast<IconData *>(w->data.get());
    return data ? reinterpret_cast<LRESULT>(data->icon) : 0;
  }
  default:
    return DefWindowProcW(h, msg, wp, lp);
  }
}

LRESULT CALLBACK buttonClassProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Window *w = Device::get().windows().window(h);
  if (!w)
    return 0;
  switch (msg) {
  case WM_ERASEBKGND:
    return 1;
  case WM_PAINT: {
    PAINTSTRUCT ps;
    HGDIOBJ oldFont;
    HDC dc = beginControlPaint(h, ps, oldFont);
    RECT r = w->clientRect();
    theme::fill(dc, r, theme::BUTTON_FRAME);
    // The frame colour has filled the whole rectangle, so a face one pixel smaller on each side
    // leaves the border: 60 by 20 gets a face from 1,1 to 59,19.
    RECT face{1, 1, r.right - 1, r.bottom - 1};
    theme::fill(dc, face, theme::BUTTON_FACE);
    DrawTextW(dc, w->title.c_str(), -1, &r,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    endControlPaint(h, ps, oldFont);
    return 0;
  }
  // Posted rather than sent, so the dialog's procedure handles the command from the message loop,
  // after this procedure has returned. The high word of WPARAM is 0, which is BN_CLICKED.
  case WM_LBUTTONUP:
    if (Window *dialog = dialogOf(h))
      Device::get().windows().post(dialog->hwnd(), WM_COMMAND, WPARAM(w->id),
                                   reinterpret_cast<LPARAM>(h));
    return 0;
  default:
    return DefWindowProcW(h, msg, wp, lp);
  }
}

} // namespace device::user
