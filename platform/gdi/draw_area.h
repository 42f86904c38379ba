// What a window DC may draw on: where the window's client area lies on the
// screen and the part of it that no window above covers.
#pragma once

#include "platform/gdi/region.h"
#include "platform/winapi.h"

namespace device::gdi {

struct DrawArea {
  POINT origin; // the client area's top-left corner, in screen pixels
  Region clip;  // visible part, in screen pixels; empty when hidden
};

// Where a window lies and what of it shows is the window manager's
// knowledge, not the GDI's: the window manager answers through this query,
// which it installs when it starts, so that the GDI never calls it.
using WindowAreaQuery = bool (*)(HWND window, DrawArea &out);
void setWindowAreaQuery(WindowAreaQuery query);

// False for a null or stale window, or with no window manager. A null window
// is not accepted here: the whole-screen DC of GetDC(0) is the GDI's own
// business.
bool windowDrawArea(HWND window, DrawArea &out);

} // namespace device::gdi
