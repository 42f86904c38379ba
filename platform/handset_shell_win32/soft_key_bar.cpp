#include "platform/handset_shell_win32/soft_key_bar.h"

#include <string>
#include <vector>

namespace desktop {

namespace {

constexpr wchar_t BAR_CLASS[] = L"OrvalisSoftKeyBar";
constexpr wchar_t BAR_PROPERTY[] = L"OrvalisSoftKeyBar";
constexpr wchar_t OWNER_PROC_PROPERTY[] = L"OrvalisOwnerProc";

// The handset bar's look: its dark grey from top to bottom, its divider,
// its white labels and the grey of a disabled one.
constexpr COLORREF BAR_TOP = RGB(60, 60, 66);
constexpr COLORREF BAR_BOTTOM = RGB(20, 20, 24);
constexpr COLORREF BAR_DIVIDER = RGB(96, 96, 104);
constexpr COLORREF BAR_LABEL = RGB(255, 255, 255);
constexpr COLORREF BAR_GRAYED = RGB(150, 150, 150);

struct Key {
  UINT command = 0;
  bool enabled = false;
  std::wstring label;
  int popup = -1; // index of the pop-up in the bar's menu, or none
};

struct Bar {
  HWND owner = nullptr; // where the keys' commands go
  HWND under = nullptr; // the window whose client area the bar stands under
  HMENU menu = nullptr;
  std::vector<Key> keys;
};

Bar *barOf(HWND window) {
  return reinterpret_cast<Bar *>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

WORD wordAt(const BYTE *data, size_t index) {
  return WORD(data[2 * index] | (data[2 * index + 1] << 8));
}

// The bar's definition: WORD menu id, WORD button count, then seven WORDs a
// button: image, command, state, style, string id, 0, pop-up index.
bool readDefinition(HINSTANCE module, UINT id, Bar &bar) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_RCDATA);
  const auto *data =
      found ? static_cast<const BYTE *>(LoadResource(module, found)) : nullptr;
  const DWORD size = found ? SizeofResource(module, found) : 0;
  if (!data || size < 4)
    return false;
  const size_t count = wordAt(data, 1);
  if (size < 4 + count * 14)
    return false;
  bar.menu = LoadMenuW(module, MAKEINTRESOURCEW(wordAt(data, 0)));
  for (size_t i = 0; i < count; ++i) {
    const size_t at = 2 + i * 7;
    Key key;
    key.command = wordAt(data, at + 1);
    key.enabled = (wordAt(data, at + 2) & 0x04) != 0; // TBSTATE_ENABLED
    wchar_t label[64] = {};
    LoadStringW(module, wordAt(data, at + 4), label, 64);
    key.label = label;
    const WORD popup = wordAt(data, at + 6);
    if ((wordAt(data, at + 3) & 0x08) && popup != NOMENU) // TBSTYLE_DROPDOWN
      key.popup = popup;
    bar.keys.push_back(key);
  }
  return true;
}

// The bar's top-left corner sits at the bottom-left of the client area of
// the window it stands under, and it is as wide as that area.
void follow(HWND barWindow, HWND under) {
  RECT client;
  GetClientRect(under, &client);
  POINT corner = {0, client.bottom};
  ClientToScreen(under, &corner);
  SetWindowPos(barWindow, nullptr, corner.x, corner.y, client.right, BAR_HEIGHT,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// A key pressed: its command to the owner, or its pop-up opened above it
// and the item chosen there sent on instead.
void press(HWND barWindow, size_t index) {
  Bar *bar = barOf(barWindow);
  if (!bar || index >= bar->keys.size() || !bar->keys[index].enabled)
    return;
  // A box over the owner has its own bar, which covers this one: a tap that
  // still reaches this one while the owner is disabled does nothing.
  if (!IsWindowEnabled(bar->owner))
    return;
  // The bar may go while its pop-up is open: what is needed is copied.
  const Key key = bar->keys[index];
  const HWND owner = bar->owner;
  UINT command = key.command;
  if (key.popup >= 0) {
    HMENU popup = bar->menu ? GetSubMenu(bar->menu, key.popup) : nullptr;
    if (!popup)
      return;
    RECT r;
    GetWindowRect(barWindow, &r);
    const bool right = index > 0;
    // The desktop closes a pop-up on a click elsewhere only when its owner
    // is in front, and it needs a message after it (its documented rule).
    SetForegroundWindow(owner);
    // The handset's pop-up opens with its first item chosen; the desktop's
    // takes a Down key for that, which its menu loop finds waiting.
    PostMessageW(owner, WM_KEYDOWN, VK_DOWN, 0);
    command = UINT(TrackPopupMenu(
        popup, TPM_RETURNCMD | TPM_BOTTOMALIGN | (right ? TPM_RIGHTALIGN : 0),
        right ? r.right : r.left, r.top, 0, owner, nullptr));
    PostMessageW(owner, WM_NULL, 0, 0);
    if (!command)
      return;
  }
  PostMessageW(owner, WM_COMMAND, command, 0);
}

void paint(HWND barWindow) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(barWindow, &ps);
  RECT all;
  GetClientRect(barWindow, &all);
  // One colour a row, as the handset shades it.
  const int rows = all.bottom;
  for (int y = 0; y < rows; ++y) {
    const int t = rows > 1 ? y * 255 / (rows - 1) : 0;
    auto mix = [t](int a, int b) { return a + (b - a) * t / 255; };
    HBRUSH row =
        CreateSolidBrush(RGB(mix(GetRValue(BAR_TOP), GetRValue(BAR_BOTTOM)),
                             mix(GetGValue(BAR_TOP), GetGValue(BAR_BOTTOM)),
                             mix(GetBValue(BAR_TOP), GetBValue(BAR_BOTTOM))));
    const RECT line = {0, y, all.right, y + 1};
    FillRect(dc, &line, row);
    DeleteObject(row);
  }
  const int half = all.right / 2;
  Bar *bar = barOf(barWindow);
  if (bar && bar->keys.size() > 1) {
    RECT divider = {half, all.bottom / 4, half + 1,
                    all.bottom - all.bottom / 4};
    HBRUSH line = CreateSolidBrush(BAR_DIVIDER);
    FillRect(dc, &divider, line);
    DeleteObject(line);
  }
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ font = SelectObject(dc, labelFont());
  for (size_t i = 0; bar && i < bar->keys.size() && i < 2; ++i) {
    RECT r = i == 0 ? RECT{0, 0, half, all.bottom}
                    : RECT{half, 0, all.right, all.bottom};
    SetTextColor(dc, bar->keys[i].enabled ? BAR_LABEL : BAR_GRAYED);
    DrawTextW(dc, bar->keys[i].label.c_str(), -1, &r,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  SelectObject(dc, font);
  EndPaint(barWindow, &ps);
}

LRESULT CALLBACK barProc(HWND window, UINT message, WPARAM wParam,
                         LPARAM lParam) {
  switch (message) {
  case WM_PAINT:
    paint(window);
    return 0;
  case WM_MOUSEACTIVATE:
    // A tap on a soft key leaves the game in front.
    return MA_NOACTIVATE;
  case WM_LBUTTONUP: {
    RECT r;
    GetClientRect(window, &r);
    press(window, short(LOWORD(lParam)) < r.right / 2 ? 0 : 1);
    return 0;
  }
  case WM_NCDESTROY:
    if (Bar *bar = barOf(window)) {
      if (bar->menu)
        DestroyMenu(bar->menu);
      RemovePropW(bar->owner, BAR_PROPERTY);
      delete bar;
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    }
    break;
  default:
    break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Put in front of the owner's own procedure: the soft keys' F1 and F2, the
// bar kept under the client area when the owner moves or changes size, and
// no frame along the owner's bottom, where the bar stands: on the handset
// the bar meets the client area, and a frame there would lie over it.
LRESULT CALLBACK ownerProc(HWND window, UINT message, WPARAM wParam,
                           LPARAM lParam) {
  auto previous =
      reinterpret_cast<WNDPROC>(GetPropW(window, OWNER_PROC_PROPERTY));
  HWND barWindow = static_cast<HWND>(GetPropW(window, BAR_PROPERTY));
  if (message == WM_NCCALCSIZE) {
    RECT *area = wParam
                     ? &reinterpret_cast<NCCALCSIZE_PARAMS *>(lParam)->rgrc[0]
                     : reinterpret_cast<RECT *>(lParam);
    const LONG bottom = area->bottom;
    const LRESULT result =
        CallWindowProcW(previous, window, message, wParam, lParam);
    area->bottom = bottom;
    return result;
  }
  if (message == WM_KEYDOWN && barWindow &&
      (wParam == VK_F1 || wParam == VK_F2)) {
    press(barWindow, wParam == VK_F1 ? 0 : 1);
    return 0;
  }
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(previous));
    RemovePropW(window, OWNER_PROC_PROPERTY);
  }
  LRESULT result = CallWindowProcW(previous, window, message, wParam, lParam);
  if (message == WM_WINDOWPOSCHANGED && barWindow && IsWindow(barWindow))
    if (Bar *bar = barOf(barWindow))
      follow(barWindow, bar->under);
  return result;
}

// The bar becomes the window's: its keys, its following, its frame.
void attach(HWND window, HWND barWindow) {
  SetPropW(window, BAR_PROPERTY, barWindow);
  if (!GetPropW(window, OWNER_PROC_PROPERTY)) {
    LONG_PTR previous = SetWindowLongPtrW(
        window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ownerProc));
    SetPropW(window, OWNER_PROC_PROPERTY, reinterpret_cast<HANDLE>(previous));
  }
  // The frame is worked out again without its bottom.
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                   SWP_FRAMECHANGED);
}

bool registerBarClass(HINSTANCE instance) {
  WNDCLASSW wc = {};
  if (GetClassInfoW(instance, BAR_CLASS, &wc))
    return true;
  wc.lpfnWndProc = barProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
  wc.lpszClassName = BAR_CLASS;
  return RegisterClassW(&wc) != 0;
}

// The owner's client area, the handset's plus the bar's rows, at the top
// left of the desktop's work area.
void placeOwner(HWND owner) {
  const RECT r = windowAround(owner, SCREEN_WIDTH, CLIENT_HEIGHT + BAR_HEIGHT);
  RECT work = {0, 0, 0, 0};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  SetWindowPos(owner, nullptr, work.left, work.top, r.right - r.left,
               r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The bar's window for owner, with the keys in bar, under the client area
// of the window under; the bar is the window's from then on. Null on
// failure, the bar freed.
HWND makeBarWindow(Bar *bar, HWND under) {
  HINSTANCE self = GetModuleHandleW(nullptr);
  HWND window = nullptr;
  if (registerBarClass(self))
    // Above the windows, as the handset's shell keeps its bar; a box's bar
    // comes later and covers its owner's.
    window =
        CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
                        BAR_CLASS, L"", WS_POPUP, 0, 0, SCREEN_WIDTH,
                        BAR_HEIGHT, bar->owner, nullptr, self, nullptr);
  if (!window) {
    if (bar->menu)
      DestroyMenu(bar->menu);
    delete bar;
    return nullptr;
  }
  bar->under = under;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(bar));
  follow(window, under);
  ShowWindow(window, SW_SHOWNOACTIVATE);
  return window;
}

} // namespace

HFONT labelFont() {
  // Made once and kept for the program's life: every bar and "ok" shares it.
  static const HFONT font = [] {
    HFONT made = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                             VARIABLE_PITCH | FF_SWISS, L"Tahoma");
    return made ? made : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  }();
  return font;
}

RECT windowAround(HWND window, int width, int height) {
  RECT r = {0, 0, width, height};
  AdjustWindowRectEx(&r, DWORD(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                     DWORD(GetWindowLongPtrW(window, GWL_EXSTYLE)));
  if (GetPropW(window, OWNER_PROC_PROPERTY))
    r.bottom = height;
  return r;
}

HWND createSoftKeyBar(HWND owner, HINSTANCE resources, UINT barId) {
  auto bar = new Bar;
  bar->owner = owner;
  if (!IsWindow(owner) || !readDefinition(resources, barId, *bar)) {
    if (bar->menu)
      DestroyMenu(bar->menu);
    delete bar;
    return nullptr;
  }
  HWND window = makeBarWindow(bar, owner);
  if (!window)
    return nullptr;
  attach(owner, window);
  placeOwner(owner);
  follow(window, owner);
  return window;
}

HWND createBoxBar(HWND box, HWND under, const wchar_t *okLabel) {
  if (!IsWindow(box) || !IsWindow(under))
    return nullptr;
  auto bar = new Bar;
  bar->owner = box;
  if (okLabel) {
    Key ok;
    ok.command = IDOK;
    ok.enabled = true;
    ok.label = okLabel;
    bar->keys.push_back(ok);
  }
  HWND window = makeBarWindow(bar, under);
  // A box over the whole client area stands on the bar as its owner does.
  if (window && under == box)
    attach(box, window);
  return window;
}

} // namespace desktop
