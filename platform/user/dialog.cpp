// DialogBoxIndirectParamW and EndDialog: a dialog made from its template,
// run modally over its owner.
#include "platform/base/class_name.h"
#include "platform/device/device.h"
#include "platform/gdi/font_face.h"
#include "platform/gdi/gdi.h"
#include "platform/res/modules.h"
#include "platform/user/dialog_font.h"
#include "platform/user/dialog_manager.h"
#include "platform/user/dialog_template.h"
#include "platform/user/modal_loop.h"
#include "platform/user/theme.h"
#include "platform/user/window_manager.h"

#include <algorithm>

using device::Device;
using device::Trace;
using device::user::Window;
using device::user::WindowManager;

namespace device::user {

namespace {

// Templates of the resources are bounded by their resource; one the
// program built itself is trusted up to this size, as the platform trusts it.
constexpr size_t TEMPLATE_LIMIT = 0x10000;

// A button's kind is in the low bits of its style.
constexpr DWORD BUTTON_KIND_MASK = 0x0F;
constexpr DWORD DEFAULT_PUSH_BUTTON = 0x01;

const WindowClass *controlClass(const TemplateName &name) {
  WindowManager &wm = Device::get().windows();
  if (name.isOrdinal) {
    switch (name.ordinal) {
    case 0x80:
      return &wm.deviceClass(L"Button", buttonClassProc);
    case 0x82:
      return &wm.deviceClass(L"Static", staticClassProc);
    default:
      return nullptr;
    }
  }
  if (const WindowClass *c = wm.findClass(name.text.c_str()))
    return c;
  // The classes the device knows by name as well.
  if (base::sameClassName(name.text, L"Static"))
    return &wm.deviceClass(L"Static", staticClassProc);
  if (base::sameClassName(name.text, L"Button"))
    return &wm.deviceClass(L"Button", buttonClassProc);
  return nullptr;
}

} // namespace

Window *dialogOf(HWND control) {
  WindowManager &wm = Device::get().windows();
  for (Window *w = wm.window(control); w;
       w = w->isChild() ? wm.window(w->parent) : nullptr)
    if (w->dialog)
      return w;
  return nullptr;
}

LRESULT CALLBACK dialogClassProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  WindowManager &wm = Device::get().windows();
  Window *w = wm.window(h);
  if (!w || !w->dialog)
    return DefWindowProcW(h, msg, wp, lp);
  if (DLGPROC proc = w->dialog->proc) {
    INT_PTR handled;
    {
      Trace::ProgramCode program;
      handled = proc(h, msg, wp, lp);
    }
    if (handled)
      return handled;
    if (!(w = wm.window(h)))
      return 0;
  }
  switch (msg) {
  case WM_ERASEBKGND: {
    for (const RECT &area : w->eraseArea())
      theme::fill(reinterpret_cast<HDC>(wp), area, theme::PAPER);
    return 1;
  }
  case WM_CLOSE:
    // The default handling asks the dialog to cancel; it never ends the
    // dialog by itself.
    wm.send(h, WM_COMMAND, IDCANCEL, 0);
    return 0;
  case WM_INITDIALOG:
    return TRUE;
  default:
    return DefWindowProcW(h, msg, wp, lp);
  }
}

} // namespace device::user

namespace device::user {

namespace {

// Dialog units to pixels: x in quarters, y in eighths of the font's
// character cell, rounded to the nearest pixel (halves away from zero) as
// the platform's MapDialogRect does.
int unitsToPixels(int units, int unit, int per) {
  const int product = units * unit;
  return product >= 0 ? (product + per / 2) / per
                      : -((per / 2 - product) / per);
}

// The dialog's state, with its font: that of the template's metrics, in
// the device's face.
std::unique_ptr<DialogState> makeState(const DialogTemplate &t, DLGPROC proc) {
  Device &d = Device::get();
  const DialogFont font =
      chooseDialogFont(t.hasFont ? t.pointSize : 0, t.face, d.scale());
  auto state = std::make_unique<DialogState>();
  state->proc = proc;
  state->font = gdi::deviceFont(font.pixelSize, false);
  state->unitX = font.unitX;
  state->unitY = font.unitY;
  return state;
}

// Makes the controls the device knows, in template order, at the dialog
// font's units; returns the first one. Enter will ask for the first default
// push button, or IDOK.
HWND createControls(HWND dialog, const DialogTemplate &t, HINSTANCE instance,
                    int ux, int uy) {
  WindowManager &wm = Device::get().windows();
  HWND first = nullptr;
  bool defaultFound = false;
  for (const DialogItemTemplate &item : t.items) {
    const WindowClass *c = controlClass(item.windowClass);
    if (!c)
      continue;
    std::wstring title = item.title.isOrdinal ? L"" : item.title.text;
    HWND control =
        wm.create(item.exStyle, *c, title.c_str(), item.style | WS_CHILD,
                  unitsToPixels(item.x, ux, 4), unitsToPixels(item.y, uy, 8),
                  unitsToPixels(item.cx, ux, 4), unitsToPixels(item.cy, uy, 8),
                  dialog, item.id, instance,
                  item.title.isOrdinal
                      ? reinterpret_cast<LPVOID>(uintptr_t(item.title.ordinal))
                      : nullptr);
    if (!first)
      first = control;
    Window *dw = wm.window(dialog);
    if (!dw)
      return first;
    if (control && !defaultFound && c->proc == buttonClassProc &&
        (item.style & BUTTON_KIND_MASK) == DEFAULT_PUSH_BUTTON) {
      dw->dialog->defaultId = item.id;
      defaultFound = true;
    }
  }
  return first;
}

// The keys the dialog manager takes for a dialog: Enter asks for the
// default button, Escape for cancel.
bool dialogKey(HWND dialog, const MSG &m) {
  WindowManager &wm = Device::get().windows();
  Window *target = m.message == WM_KEYDOWN ? dialogOf(m.hwnd) : nullptr;
  if (!target || target->hwnd() != dialog)
    return false;
  if (m.wParam == VK_RETURN) {
    Window *dw = wm.window(dialog);
    wm.send(dialog, WM_COMMAND, dw ? dw->dialog->defaultId : IDOK, 0);
    return true;
  }
  if (m.wParam == VK_ESCAPE) {
    wm.send(dialog, WM_COMMAND, IDCANCEL, 0);
    return true;
  }
  return false;
}

// Makes the dialog and its controls, runs it modally and returns what
// EndDialog gave, or -1 when it could not be made.
INT_PTR runDialog(const DialogTemplate &t, HINSTANCE instance, HWND owner,
                  DLGPROC proc, LPARAM initParam) {
  WindowManager &wm = Device::get().windows();
  std::unique_ptr<DialogState> state = makeState(t, proc);
  const int ux = state->unitX, uy = state->unitY;
  // Placed in the owner's client area.
  Window *o = wm.window(owner);
  int ox = o ? o->rect.left : 0, oy = o ? o->rect.top : wm.workArea().top;
  const WindowClass &cls = wm.deviceClass(L"orvalis.dialog", dialogClassProc);
  HWND h = wm.create(t.exStyle, cls, t.caption.c_str(), t.style & ~WS_VISIBLE,
                     ox + unitsToPixels(t.x, ux, 4),
                     oy + unitsToPixels(t.y, uy, 8), unitsToPixels(t.cx, ux, 4),
                     unitsToPixels(t.cy, uy, 8), owner, 0, instance, nullptr);
  Window *w = wm.window(h);
  if (!w)
    return -1;
  w->dialog = std::move(state);
  HWND first = createControls(h, t, instance, ux, uy);
  if ((w = wm.window(h)))
    wm.callProc(*w, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
  if ((w = wm.window(h)) && !w->dialog->ended) {
    wm.show(*w, true);
    wm.activate(h);
    runModalLoop(h, owner, w->dialog->ended,
                 [h](const MSG &m) { return dialogKey(h, m); });
  }
  INT_PTR result = -1;
  if ((w = wm.window(h))) {
    result = w->dialog->result;
    wm.destroy(h);
  }
  return result;
}

} // namespace

} // namespace device::user

INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE instance,
                                       LPCDLGTEMPLATEW dialogTemplate,
                                       HWND owner, DLGPROC dialogProc,
                                       LPARAM initParam) {
  Trace::Scope scope;
  Device &d = Device::get();
  INT_PTR result = -1;
  device::user::DialogTemplate t;
  size_t extent = device::user::TEMPLATE_LIMIT;
  uint32_t offset = 0;
  device::res::locateResourceData(dialogTemplate, extent, offset);
  if ((!owner || d.windows().window(owner)) &&
      device::user::readDialogTemplate(dialogTemplate, extent, t))
    result = device::user::runDialog(t, instance, owner, dialogProc, initParam);
  return d.trace().call("DialogBoxIndirectParamW", long(result), instance,
                        device::TraceHex{offset}, owner, initParam);
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
  Trace::Scope scope;
  device::user::Window *w = Device::get().windows().window(dialog);
  BOOL ok = w && w->dialog;
  if (ok) {
    w->dialog->ended = true;
    w->dialog->result = result;
  }
  return Device::get().trace().call("EndDialog", ok, dialog, long(result));
}
