// The dialog manager's device classes: the dialog itself and the controls
// its templates name.
#pragma once

#include "platform/user/window.h"
#include "platform/winapi.h"

namespace device::user {

// The procedure of every dialog: the program's dialog procedure first, then
// the default handling.
LRESULT CALLBACK dialogClassProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
// The static control: text, or an icon (SS_ICON).
LRESULT CALLBACK staticClassProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
// A push button: its label, and WM_COMMAND to its dialog when tapped.
LRESULT CALLBACK buttonClassProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

// The dialog a control sits in, or null.
Window *dialogOf(HWND control);

} // namespace device::user
