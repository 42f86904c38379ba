// The handset API on desktop Windows: the platform's own headers, and beside
// them what only the handset has (its shell's records, constants and
// functions), which the library in this folder supplies over real Win32.
// platform/winapi.h includes this header when it is built for Windows.
#pragma once

#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#include <windows.h>

#include "platform/handset_shell.h"

#ifndef NOMENU
#define NOMENU 0xFFFF
#endif

// ---- Handset idioms translated for the desktop --------------------------

// The handset's entry point takes a wide command line under the name
// WinMain, which the desktop keeps for the narrow one: the program's
// WinMain is renamed here and entry.cpp's wWinMain calls it.
#define WinMain handsetWinMain
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine,
                   int showCommand);

// On the handset, bit 0 of the handle also brings forward the last active
// window the window owns; the desktop knows no such bit (foreground.cpp).
#define SetForegroundWindow handsetSetForegroundWindow
BOOL WINAPI SetForegroundWindow(HWND window);

// The handset's message box has soft keys of its own, its "ok" on the left
// one; the desktop's has none (message_box.cpp gives it them).
#define MessageBoxW handsetMessageBoxW
int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
