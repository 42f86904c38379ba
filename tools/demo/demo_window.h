// The device demo's window, for the demo program and the device's tests.
#pragma once

#include "platform/winapi.h"

constexpr LPCWSTR DEMO_CLASS = L"OrvalisDemo";

ATOM registerDemoClass(HINSTANCE instance);
// A window of the work area's size; it draws four stripes, a label and a
// 24 x 24 black square at (40, 40) that the arrows move 8 pixels a press.
HWND createDemoWindow(HINSTANCE instance, LPCWSTR title);
