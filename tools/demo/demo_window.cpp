// The device demo's window: a picture drawn into a back buffer and copied
// to the window on every paint, a square moved with the arrow keys, and an
// end on Escape.
#include "tools/demo/demo_window.h"

namespace {

constexpr int SQUARE = 24;
constexpr int STEP = 8;

struct BackBuffer {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  // The bitmap the memory DC came with, kept so that it can be selected back before ours is
  // deleted.
  HGDIOBJ displaced = nullptr;
  RECT client{};
};

// Shared by the whole process, so the code serves one window at a time. WM_CREATE fills the buffer
// and WM_DESTROY empties it.
BackBuffer buffer;
POINT square{40, 40};

void fill(HDC dc, const RECT &r, COLORREF colour) {
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// Redraws the whole frame from `square` into the back buffer; the window shows it only after
// present().
void drawFrame() {
  const RECT &c = buffer.client;
  // Stripes of colour, a label, and the square.
  const COLORREF stripes[] = {RGB(200, 40, 40), RGB(40, 160, 60),
                              RGB(40, 80, 200), RGB(230, 200, 40)};
  for (int i = 0; i < 4; ++i) {
    // Multiplying before dividing leaves no gap and no lost rows: a height of 310 gives edges at
    // 0, 77, 155, 232 and 310.
    RECT r{0, c.bottom * i / 4, c.right, c.bottom * (i + 1) / 4};
    fill(buffer.dc, r, stripes[i]);
  }
  RECT label{0, 0, c.right, c.bottom / 4};
  SetBkMode(buffer.dc, TRANSPARENT);
  SetTextColor(buffer.dc, RGB(255, 255, 255));
  DrawTextW(buffer.dc, L"Device demo", -1, &label,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  RECT s{square.x, square.y, square.x + SQUARE, square.y + SQUARE};
  // A stock brush is not ours to delete, unlike the one in fill().
  FillRect(buffer.dc, &s, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void present(HWND window) {
  HDC dc = GetDC(window);
  BitBlt(dc, 0, 0, buffer.client.right, buffer.client.bottom, buffer.dc, 0, 0,
         SRCCOPY);
  ReleaseDC(window, dc);
}

LRESULT CALLBACK demoProc(HWND window, UINT message, WPARAM wParam,
                          LPARAM lParam) {
  switch (message) {
  case WM_CREATE: {
    GetClientRect(window, &buffer.client);
    HDC screen = GetDC(window);
    buffer.dc = CreateCompatibleDC(screen);
    // Made from the window's DC, because a new memory DC holds a monochrome bitmap and would give
    // another one.
    buffer.bitmap = CreateCompatibleBitmap(screen, buffer.client.right,
                                           buffer.client.bottom);
    buffer.displaced = SelectObject(buffer.dc, buffer.bitmap);
    ReleaseDC(window, screen);
    drawFrame();
    return 0;
  }
  case WM_PAINT: {
    PAINTSTRUCT ps;
    // This pair marks the window as painted; without it WM_PAINT would keep coming. present() then
    // copies the whole picture through its own DC.
    BeginPaint(window, &ps);
    EndPaint(window, &ps);
    present(window);
    return 0;
  }
  case WM_KEYDOWN: {
    int dx = wParam == VK_LEFT ? -STEP : wParam == VK_RIGHT ? STEP : 0;
    int dy = wParam == VK_UP ? -STEP : wParam == VK_DOWN ? STEP : 0;
    if (wParam == VK_ESCAPE) {
      // WM_DESTROY is handled inside this call, so the buffer is gone when it returns and nothing
      // may be drawn after it.
      DestroyWindow(window);
      return 0;
    }
    if (dx || dy) {
      square.x += dx;
      square.y += dy;
      drawFrame();
      present(window);
    }
    return 0;
  }
  case WM_DESTROY:
    // The order matters: a bitmap cannot be deleted properly while it is selected into a DC.
    SelectObject(buffer.dc, buffer.displaced);
    DeleteObject(buffer.bitmap);
    DeleteDC(buffer.dc);
    buffer = BackBuffer{};
    // Makes GetMessageW return 0, which ends the caller's message loop.
    PostQuitMessage(0);
    return 0;
  default:
    return DefWindowProcW(window, message, wParam, lParam);
  }
}

} // namespace

ATOM registerDemoClass(HINSTANCE instance) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = demoProc;
  wc.hInstance = instance;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = DEMO_CLASS;
  return RegisterClassW(&wc);
}

HWND createDemoWindow(HINSTANCE instance, LPCWSTR title) {
  // Must come before CreateWindowExW, which runs WM_CREATE before it returns and so already draws
  // from both. A second window thus starts with the square back at (40, 40).
  buffer = BackBuffer{};
  square = POINT{40, 40};
  return CreateWindowExW(0, DEMO_CLASS, title, WS_VISIBLE, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                         nullptr, instance, nullptr);
}
