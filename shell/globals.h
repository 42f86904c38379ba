// The process-wide handles of the program, one of each, for its whole run.
#pragma once

#include "platform/winapi.h"

extern HINSTANCE g_instance; // the program's module, source of every resource
extern HWND g_mainWindow;    // the one main window
extern HWND g_menuBar;       // the soft-key bar, null when there is none
extern SHACTIVATEINFO g_activateInfo; // the shell's activation record
