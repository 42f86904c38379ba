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

// ---- Handset shell records ----------------------------------------------

typedef struct tagSHMENUBARINFO {
  DWORD cbSize;
  HWND hwndParent;
  DWORD dwFlags;
  UINT nToolBarId;
  HINSTANCE hInstRes;
  int nBmpId;
  int cBmpImages;
  HWND hwndMB;
  COLORREF clrBk;
} SHMENUBARINFO, *PSHMENUBARINFO;

typedef struct tagSHACTIVATEINFO {
  DWORD cbSize;
  HWND hwndLastFocus;
  UINT fSipUp : 1;
  UINT fSipOnDeactivation : 1;
  UINT fActive : 1;
  UINT fReserved : 29;
} SHACTIVATEINFO, *PSHACTIVATEINFO;

typedef struct tagSHINITDLGINFO {
  DWORD dwMask;
  HWND hDlg;
  DWORD dwFlags;
} SHINITDLGINFO, *PSHINITDLGINFO;

// ---- Handset constants the desktop headers lack -------------------------

#define WS_EX_CAPTIONOKBTN 0x80000000L

#define SHCMBF_EMPTYBAR 0x0001
#define SHCMBF_HIDDEN 0x0002
#define SHCMBF_HIDESIPBUTTON 0x0004
#define SHCMBF_COLORBK 0x0008
#define SHCMBF_HMENU 0x0010

#define SHIDIM_FLAGS 0x0001
#define SHIDIF_DONEBUTTON 0x0001
#define SHIDIF_SIZEDLG 0x0002
#define SHIDIF_SIZEDLGFULLSCREEN 0x0004
#define SHIDIF_SIPDOWN 0x0008
#define SHIDIF_FULLSCREENNOMENUBAR 0x0010
#define SHIDIF_EMPTYMENU 0x0020

#ifndef NOMENU
#define NOMENU 0xFFFF
#endif

// ---- Handset shell functions --------------------------------------------

BOOL WINAPI SHInitExtraControls(void);
BOOL WINAPI SHCreateMenuBar(SHMENUBARINFO *info);
BOOL WINAPI SHHandleWMActivate(HWND window, WPARAM wParam, LPARAM lParam,
                               SHACTIVATEINFO *info, DWORD flags);
BOOL WINAPI SHHandleWMSettingChange(HWND window, WPARAM wParam, LPARAM lParam,
                                    SHACTIVATEINFO *info);
BOOL WINAPI SHInitDialog(SHINITDLGINFO *info);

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
