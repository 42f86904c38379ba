// The handset API as this program uses it: types, records, constants and
// functions under the platform's own names and with the platform's values.
// This is the only header the game includes for the platform; on this
// machine the device layer under platform/ implements every function.
#pragma once

#ifdef _WIN32
// Built for desktop Windows: the platform's own headers, with the handset
// shell from platform/handset_shell_win32/ beside them.
#include "platform/handset_shell_win32/handset_api.h"
#else

#include <cstddef>
#include <cstdint>
#include <cstdlib> // before the names of the handset's rand and srand below
#include <cwchar>  // wcslen

#define WINAPI
#define CALLBACK
#define APIENTRY

// ---- Scalar types -------------------------------------------------------

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
// On many 64-bit systems a plain long is 64 bits wide. The fixed types hold DWORD and LONG at 32
// bits, which keeps BITMAPINFOHEADER at the 40 bytes it has in stored bitmaps.
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef unsigned int UINT;
typedef int INT;
typedef uint16_t ATOM;
// Outside Windows wchar_t is commonly 32 bits wide, so 16-bit text from a resource cannot simply
// be cast to LPCWSTR; it has to be widened unit by unit.
typedef wchar_t WCHAR;
typedef WCHAR *LPWSTR;
typedef const WCHAR *LPCWSTR;
typedef void *LPVOID;
typedef const void *LPCVOID;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef DWORD COLORREF;
typedef void *HANDLE;
// A plain void pointer, so a bitmap, brush, pen or font converts to it without a cast for
// SelectObject and DeleteObject. In C++ the way back, as from SelectObject's result, needs a cast.
typedef void *HGDIOBJ;
typedef void *HGLOBAL;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// Handles are distinct pointer types, so one kind never passes for another.
#define ORVALIS_DECLARE_HANDLE(name)                                           \
  struct name##__ {                                                            \
    int unused;                                                                \
  };                                                                           \
  typedef struct name##__ *name

ORVALIS_DECLARE_HANDLE(HWND);
ORVALIS_DECLARE_HANDLE(HDC);
ORVALIS_DECLARE_HANDLE(HBITMAP);
ORVALIS_DECLARE_HANDLE(HBRUSH);
ORVALIS_DECLARE_HANDLE(HPEN);
ORVALIS_DECLARE_HANDLE(HFONT);
ORVALIS_DECLARE_HANDLE(HICON);
ORVALIS_DECLARE_HANDLE(HMENU);
ORVALIS_DECLARE_HANDLE(HINSTANCE);
ORVALIS_DECLARE_HANDLE(HRSRC);
// An alias, not a handle kind of its own: the compiler lets icons and cursors, and likewise
// modules and instances, stand in for each other.
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;

// Carries a 16-bit number in a pointer: 101 becomes the pointer value 0x65. Such a value must
// never be dereferenced or compared as text, so test a name or type with IS_INTRESOURCE first.
#define MAKEINTRESOURCEW(i) ((LPWSTR)((uintptr_t)((WORD)(i))))
#define MAKEINTRESOURCE(i) MAKEINTRESOURCEW(i)
#define IS_INTRESOURCE(p) ((((uintptr_t)(p)) >> 16) == 0)
// Both halves come out unsigned. A coordinate of -1 packed into a message reads back as 65535 and
// needs a cast to short to be negative again.
#define LOWORD(l) ((WORD)(((uintptr_t)(l)) & 0xFFFF))
#define HIWORD(l) ((WORD)((((uintptr_t)(l)) >> 16) & 0xFFFF))
#define MAKELONG(a, b) ((LONG)(((WORD)(a)) | (((DWORD)((WORD)(b))) << 16)))
// The cast through DWORD stops sign extension. With 0x8000 as the high half, MAKELONG gives a
// negative LONG, yet the 64-bit LPARAM holds 0x80000000 with its upper half zero.
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
// Red lies in the lowest byte: RGB(200, 10, 20) is 0x00140AC8. RGBQUAD starts with blue instead,
// so a COLORREF cannot be copied over a pixel or a colour table entry as it is.
#define RGB(r, g, b)                                                           \
  ((COLORREF)(((BYTE)(r)) | (((WORD)((BYTE)(g))) << 8) |                       \
              (((DWORD)((BYTE)(b))) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)((c) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))

// ---- Records ------------------------------------------------------------

typedef struct tagRECT {
  LONG left;
  LONG top;
  // The right and bottom edges lie just outside the rectangle, so its width is right - left and
  // its height bottom - top, with no 1 to add.
  LONG right;
  LONG bottom;
} RECT, *LPRECT;
typedef const RECT *LPCRECT;

typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT, *LPPOINT;

typedef struct tagSIZE {
  LONG cx;
  LONG cy;
} SIZE, *LPSIZE;

typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG, *LPMSG;

typedef struct tagPAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
} PAINTSTRUCT, *LPPAINTSTRUCT;

typedef LRESULT(CALLBACK *WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef INT_PTR(CALLBACK *DLGPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagWNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
} WNDCLASSW;

typedef struct tagCREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  // Height comes before width and y before x, the reverse of CreateWindowExW's parameters. A
  // positional initialiser in the usual order would swap them without a compile error.
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
} CREATESTRUCTW;

typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  // Positive when the rows are stored bottom row first, negative when the top row comes first.
  // Take the absolute value before using it as a size.
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  // For images of 8 bits or fewer, 0 means a full colour table of 2 to the power of biBitCount
  // entries, so 0 must not be read as no table.
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER;

typedef struct tagRGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // Declared with one entry but standing for the whole table. An 8-bit image with 256 colours
  // needs 40 + 256 * 4 = 1064 bytes, while sizeof(BITMAPINFO) covers only 44.
  RGBQUAD bmiColors[1];
} BITMAPINFO;

typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP;

// The dialog template header as it lies in a resource: packed to WORDs.
#pragma pack(push, 2)
typedef struct {
  // The fields add up to 18 bytes. With default alignment the struct would be padded to 20, and
  // code stepping past it by sizeof would miss the first WORD of the menu field that follows.
  DWORD style;
  DWORD dwExtendedStyle;
  WORD cdit;
  short x;
  short y;
  short cx;
  short cy;
} DLGTEMPLATE;
#pragma pack(pop)
typedef const DLGTEMPLATE *LPCDLGTEMPLATEW;

// ---- Constants ----------------------------------------------------------

// Messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SETTINGCHANGE 0x001A
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_TIMER 0x0113
#define WM_HOTKEY 0x0312
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_USER 0x0400

#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

#define SIZE_RESTORED 0
#define MK_LBUTTON 0x0001

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// Window styles.
#define WS_OVERLAPPED 0x00000000L
// The top bit of a 32-bit style. In CREATESTRUCTW, whose style is a signed LONG, it makes the
// value negative, so test styles with a bitwise and, not by comparing sizes.
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_SYSMENU 0x00080000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002

// The lowest int, -2147483648. It is a marker, not a coordinate, so it has to be recognised before
// any arithmetic is done on a position or size.
#define CW_USEDEFAULT ((int)0x80000000)

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5

// Dialog styles and controls.
#define DS_SETFONT 0x40L
#define DS_FIXEDSYS 0x0008L
#define DS_MODALFRAME 0x80L
// The low SS_ values are a type number, not separate flags: SS_ICON, 3, has the bits of both
// SS_CENTER and SS_RIGHT. Mask out the low five bits and compare the whole number. SS_NOPREFIX and
// SS_REALSIZEIMAGE are true flags.
#define SS_LEFT 0x00000000L
#define SS_CENTER 0x00000001L
#define SS_RIGHT 0x00000002L
#define SS_ICON 0x00000003L
#define SS_NOPREFIX 0x00000080L
#define SS_REALSIZEIMAGE 0x00000800L
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define LR_DEFAULTCOLOR 0x0000

#define IDOK 1
#define IDCANCEL 2

// Message boxes.
#define MB_OK 0x00000000L

// Virtual keys.
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_F1 0x70
#define VK_F2 0x71

// GDI.
#define SRCCOPY 0x00CC0020
#define PATCOPY 0x00F00021
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13

#define TRANSPARENT 1
#define OPAQUE 2

#define BI_RGB 0
#define DIB_RGB_COLORS 0

#define DT_TOP 0x00000000
// DT_TOP and DT_LEFT are zero, so a bitwise test for them never succeeds. Left alignment is the
// case where neither DT_CENTER nor DT_RIGHT is set.
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_NOCLIP 0x00000100
// Makes DrawTextW measure instead of draw: it writes the needed size into the rectangle, so pass a
// copy if the original is still wanted.
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_END_ELLIPSIS 0x00008000

// No colour made by RGB can equal this, because RGB leaves the top byte zero.
#define CLR_INVALID 0xFFFFFFFF

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1

// Resources.
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
// Strings are stored sixteen to a bundle, and this type's resource number is the bundle's: id / 16
// + 1. String 103 is in bundle 7, at place 103 % 16 = 7.
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
// A directory that lists its images by number; the pixels themselves lie in separate RT_ICON
// resources. Loading an icon therefore takes two lookups.
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)

// Menus.
#define MF_STRING 0x0000
#define MF_GRAYED 0x0001
#define MF_POPUP 0x0010
#define MF_END 0x0080

// The resource scripts write this as the WORD 0xFFFE. Code reading it from raw data must treat it
// as a signed 16-bit value, or it sees 65534 and the comparison with -2 fails.
#define I_IMAGENONE (-2)
#define TBSTATE_ENABLED 0x04
#define TBSTYLE_BUTTON 0x00
#define TBSTYLE_DROPDOWN 0x08
#define TBSTYLE_AUTOSIZE 0x10
#define NOMENU 0xFFFF

// ---- Kernel and C library -----------------------------------------------

DWORD WINAPI GetTickCount(void);
void WINAPI Sleep(DWORD milliseconds);
// Takes no buffer size, so the caller has to provide room for the longest possible result. It
// carries no WINAPI because a variable argument list needs the C calling convention.
int wsprintfW(LPWSTR buffer, LPCWSTR format, ...);
HMODULE WINAPI GetModuleHandleW(LPCWSTR moduleName);

// The handset's C library generator. The device gives it names of its own:
// under the names rand and srand it would stand in for this machine's C
// library generator for every library in the process. The program's calls
// of rand and srand reach it by these macros.
int handsetRand(void);
void handsetSrand(unsigned int seed);
// Defined without parameters, so the name is replaced wherever it stands, also in std::rand and
// where the function is passed without being called. That is why std needs the two declarations
// below.
#define rand handsetRand
#define srand handsetSrand
// Standard headers read after this one call std::rand (random_shuffle
// does): the same functions there.
namespace std {
using ::handsetRand;
using ::handsetSrand;
} // namespace std

// ---- Window manager -----------------------------------------------------

ATOM WINAPI RegisterClassW(const WNDCLASSW *wndClass);
BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE instance);
// The window procedure gets WM_CREATE before this returns, so during that message a global set
// from the result does not hold the handle yet. The param value arrives there as lpCreateParams.
HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className,
                            LPCWSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param);
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI IsWindow(HWND window);
BOOL WINAPI GetWindowRect(HWND window, LPRECT rect);
BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height,
                       BOOL repaint);
BOOL WINAPI ShowWindow(HWND window, int showCommand);
BOOL WINAPI UpdateWindow(HWND window);
BOOL WINAPI EnableWindow(HWND window, BOOL enable);
BOOL WINAPI IsWindowEnabled(HWND window);
BOOL WINAPI IsWindowVisible(HWND window);
HWND WINAPI FindWindowW(LPCWSTR className, LPCWSTR windowName);
BOOL WINAPI SetForegroundWindow(HWND window);
HWND WINAPI GetForegroundWindow(void);
HWND WINAPI GetParent(HWND window);
HWND WINAPI GetDlgItem(HWND dialog, int id);
int WINAPI GetDlgCtrlID(HWND window);
BOOL WINAPI SetWindowTextW(HWND window, LPCWSTR text);
int WINAPI GetWindowTextW(HWND window, LPWSTR buffer, int maxCount);
int WINAPI GetSystemMetrics(int index);

LRESULT WINAPI DefWindowProcW(HWND window, UINT message, WPARAM wParam,
                              LPARAM lParam);
LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wParam,
                            LPARAM lParam);
BOOL WINAPI PostMessageW(HWND window, UINT message, WPARAM wParam,
                         LPARAM lParam);
void WINAPI PostQuitMessage(int exitCode);
// Returns at once, with 0 when nothing waits, which suits a loop that has other work. GetMessageW
// waits, and gives 0 for WM_QUIT and -1 for an error.
BOOL WINAPI PeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax,
                         UINT removeFlags);
BOOL WINAPI GetMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
BOOL WINAPI TranslateMessage(const MSG *msg);
LRESULT WINAPI DispatchMessageW(const MSG *msg);

// Belongs in WM_PAINT and must be paired with EndPaint. It also clears the update region; while
// that region is not empty, WM_PAINT keeps coming.
HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT *paint);
BOOL WINAPI InvalidateRect(HWND window, const RECT *rect, BOOL erase);
BOOL WINAPI ValidateRect(HWND window, const RECT *rect);
BOOL WINAPI GetUpdateRect(HWND window, LPRECT rect, BOOL erase);

int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE instance,
                                       LPCDLGTEMPLATEW dialogTemplate,
                                       HWND owner, DLGPROC dialogProc,
                                       LPARAM initParam);
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);

// ---- Graphics device interface ------------------------------------------

HDC WINAPI GetDC(HWND window);
// For contexts from GetDC; those from CreateCompatibleDC go to DeleteDC.
int WINAPI ReleaseDC(HWND window, HDC dc);
HDC WINAPI CreateCompatibleDC(HDC dc);
BOOL WINAPI DeleteDC(HDC dc);
// Pass a window's or the screen's context. A new memory context holds a one-pixel monochrome
// bitmap, and a bitmap made compatible with that is monochrome too.
HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO *info, UINT usage,
                                void **bits, HANDLE section, DWORD offset);
HBRUSH WINAPI CreateSolidBrush(COLORREF colour);
// Returns the object it replaces. Keep that and select it back before deleting the new object or
// the context, since an object must not be deleted while selected.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
BOOL WINAPI DeleteObject(HGDIOBJ object);
HGDIOBJ WINAPI GetStockObject(int index);
int WINAPI GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source,
                   int sourceX, int sourceY, DWORD rop);
int WINAPI FillRect(HDC dc, const RECT *rect, HBRUSH brush);
COLORREF WINAPI GetPixel(HDC dc, int x, int y);
COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF colour);
COLORREF WINAPI SetTextColor(HDC dc, COLORREF colour);
COLORREF WINAPI SetBkColor(HDC dc, COLORREF colour);
int WINAPI SetBkMode(HDC dc, int mode);
int WINAPI DrawTextW(HDC dc, LPCWSTR text, int length, LPRECT rect,
                     UINT format);
BOOL WINAPI GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length,
                                  LPSIZE size);
BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon);

// ---- Resources ----------------------------------------------------------

HRSRC WINAPI FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource);
DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource);
HANDLE WINAPI LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width,
                         int height, UINT flags);
HICON WINAPI LoadIconW(HINSTANCE instance, LPCWSTR name);
BOOL WINAPI DestroyIcon(HICON icon);
int WINAPI LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer,
                       int bufferMax);

#include "platform/handset_shell.h"

// ---- Program entry ------------------------------------------------------

// Defined by the program; the device's start-up code calls it.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine,
                   int showCommand);

#endif // _WIN32
