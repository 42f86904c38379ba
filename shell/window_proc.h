// The main window's procedure and the About box's dialog procedure.
#pragma once

#include "platform/winapi.h"

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam,
                            LPARAM lParam);
INT_PTR CALLBACK aboutDialogProc(HWND dialog, UINT message, WPARAM wParam,
                                 LPARAM lParam);
