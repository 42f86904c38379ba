// Start-up: the single-instance test and the main window.
#pragma once

#include "platform/winapi.h"

// True when the main window exists and is shown; false when the program is
// to end at once (a running copy was brought forward, or a step failed).
bool initInstance(HINSTANCE instance, int showCommand);

// Registers the main window's class; the atom, or 0 on failure.
ATOM registerWindowClass(HINSTANCE instance, LPCWSTR className);
