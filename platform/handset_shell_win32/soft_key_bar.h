// The soft-key bar on the desktop: a strip along the bottom of its owner's
// client area, built from the program's menu-bar resources.
#pragma once

#include "platform/handset_shell_win32/handset_api.h"

namespace desktop {

// The handset's screen as the desktop edition lays it out: the client
// area of the main window and the bar under it.
constexpr int SCREEN_WIDTH = 240;
constexpr int CLIENT_HEIGHT = 268;
constexpr int BAR_HEIGHT = 26;

// Makes the bar of raw data resource barId (and the menu it names) for
// owner, and places owner so that, once shrunk by the bar's height as the
// program does, its client area is the handset's. Null on failure.
HWND createSoftKeyBar(HWND owner, HINSTANCE resources, UINT barId);

// The handset's face at the device's system size, 12 pixels, drawn crisp
// as the handset draws it: the bars' labels and the dialogs' "ok".
HFONT labelFont();

// The window rectangle around a client area of this size, from the
// client's top left: the desktop's frame, with none along the bottom of a
// window that stands on a bar.
RECT windowAround(HWND window, int width, int height);

// A box's own bar, which covers its owner's as the handset's does: under
// the client area of the window under, with one key that sends IDOK to
// the box when okLabel is given, else empty. It goes with the box.
HWND createBoxBar(HWND box, HWND under, const wchar_t *okLabel);

} // namespace desktop
