// Numbers of the shell tests' resources, for shell_test.rc and the tests.
#pragma once

#define IDS_LEFT 1
#define IDS_MENU 2

// A bar and its menu share their number, as the game's do.
#define IDR_BAR 200
#define IDR_SHORT_BAR 201 // says two buttons, holds one
#define IDR_NO_SUCH_BAR 299

#define CMD_LEFT 300
#define CMD_MENU 301
#define CMD_FIRST 310
#define CMD_SECOND 311
