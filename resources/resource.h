// Numbers of the program's resources and commands. Read by the C++ sources
// and by the resource compiler's preprocessor, so plain #defines only.
#pragma once

// Pictures (RT_BITMAP).
#define BMP_SNAKE_SPARE 129
#define BMP_SNAKE 130
#define BMP_WALL 133
#define BMP_SAND 134
#define BMP_STRAWBERRY 136
#define BMP_BANANA 137
#define BMP_ORANGE 138
#define BMP_CHERRIES 139
#define BMP_GRAPES 140
#define BMP_MENU_POINTER 141
#define BMP_MENU_PANEL 142

// The class icon and the About box's picture (RT_GROUP_ICON).
#define ICON_APP 101

// Strings (RT_STRING).
#define STR_TITLE 1
#define STR_CLASS 2
#define STR_OK 103
#define STR_HELP 104

// The soft-key bar: its RCDATA definition and the menu holding its pop-up.
#define MENUBAR_MAIN 102

// Dialogs (RT_DIALOG).
#define DLG_ABOUT 105
#define DLG_ABOUT_WIDE 106

// Controls of the About boxes.
#define IDC_ABOUT_ICON 201
#define IDC_ABOUT_VERSION 202
#define IDC_ABOUT_COPYRIGHT 203

// Commands (WM_COMMAND, low word of the first parameter).
#define CMD_OK 40000
#define CMD_HELP 40001
#define CMD_ABOUT 40002
