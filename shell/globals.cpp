/*
 * Defines the program's shared handles and activation record, empty until start-up fills them.
 */
#include "shell/globals.h"

HINSTANCE g_instance = nullptr;
HWND g_mainWindow = nullptr;
HWND g_menuBar = nullptr;
SHACTIVATEINFO g_activateInfo = {};
