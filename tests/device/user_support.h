// Shared by the window manager's and the shell's tests: a fresh device per
// test, a window procedure that writes down every message it gets, and the
// comparison of that log with a terminated array of the messages expected,
// printing both on a mismatch.
#pragma once

#include "platform/device/trace.h"
#include "platform/startup/control.h"
#include "platform/winapi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace user_test {

// One message as a procedure received it.
struct Logged {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// One message expected: which parts of it are compared.
struct Expected {
  enum Check { MESSAGE = 0, WPARAM_TOO = 1, LPARAM_TOO = 2, BOTH = 3 };
  UINT message; // 0 ends the array
  int check = MESSAGE;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  HWND hwnd = nullptr; // null: any window
};

// Screen pixels (0xRRGGBB) the tests look for.
constexpr uint32_t WHITE = 0xFFFFFF;
constexpr uint32_t BLACK = 0x000000;

// A window handle or a string as a message's lParam.
inline LPARAM lp(HWND h) { return reinterpret_cast<LPARAM>(h); }
inline LPARAM lp(const wchar_t *s) { return reinterpret_cast<LPARAM>(s); }

inline std::string messageName(UINT m) {
  if (const char *name = device::Trace::messageName(m))
    return name;
  char buffer[32];
  if (m >= WM_USER)
    std::snprintf(buffer, sizeof buffer, "WM_USER+%u", m - WM_USER);
  else
    std::snprintf(buffer, sizeof buffer, "0x%04X", m);
  return buffer;
}

inline std::string describe(const Logged &m) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "hwnd %p: %s wp=0x%llx lp=0x%llx",
                static_cast<void *>(m.hwnd), messageName(m.message).c_str(),
                static_cast<unsigned long long>(m.wParam),
                static_cast<unsigned long long>(m.lParam));
  return buffer;
}

inline std::string describe(const Expected &e) {
  char buffer[64];
  std::string s;
  if (e.hwnd) {
    std::snprintf(buffer, sizeof buffer,
                  "hwnd %p: ", static_cast<void *>(e.hwnd));
    s = buffer;
  }
  s += messageName(e.message);
  if (e.check & Expected::WPARAM_TOO) {
    std::snprintf(buffer, sizeof buffer, " wp=0x%llx",
                  static_cast<unsigned long long>(e.wParam));
    s += buffer;
  }
  if (e.check & Expected::LPARAM_TOO) {
    std::snprintf(buffer, sizeof buffer, " lp=0x%llx",
                  static_cast<unsigned long long>(e.lParam));
    s += buffer;
  }
  return s;
}

inline bool matches(const Logged &m, const Expected &e) {
  return m.message == e.message && (!e.hwnd || m.hwnd == e.hwnd) &&
         (!(e.check & Expected::WPARAM_TOO) || m.wParam == e.wParam) &&
         (!(e.check & Expected::LPARAM_TOO) || m.lParam == e.lParam);
}

// Compares the log with the array (ended by a zero message), printing both
// in full on a mismatch.
inline ::testing::AssertionResult sequenceIs(const std::vector<Logged> &log,
                                             const Expected *expected) {
  size_t n = 0;
  while (expected[n].message)
    ++n;
  bool same = log.size() == n;
  for (size_t i = 0; same && i < n; ++i)
    same = matches(log[i], expected[i]);
  if (same)
    return ::testing::AssertionSuccess();
  std::string text = "\nreceived:\n";
  for (size_t i = 0; i < log.size(); ++i)
    text += "  " + std::to_string(i) + ": " + describe(log[i]) +
            (i < n && !matches(log[i], expected[i]) ? "   <--" : "") + "\n";
  text += "expected:\n";
  for (size_t i = 0; i < n; ++i)
    text += "  " + std::to_string(i) + ": " + describe(expected[i]) + "\n";
  return ::testing::AssertionFailure() << text;
}

// The messages of the log that one window received.
inline std::vector<Logged> of(const std::vector<Logged> &log, HWND h) {
  std::vector<Logged> out;
  for (const Logged &m : log)
    if (m.hwnd == h)
      out.push_back(m);
  return out;
}

// The procedure of the recording class: every message goes into `log`, then
// to `handler` when one is set (it returns true when it answered, with the
// answer in `result`), else to DefWindowProcW.
struct Recorder {
  std::vector<Logged> log;
  std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT &)> handler;
};
inline Recorder &recorder() {
  static Recorder r;
  return r;
}

inline LRESULT CALLBACK recordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  Recorder &r = recorder();
  r.log.push_back(Logged{h, m, w, l});
  LRESULT result = 0;
  if (r.handler && r.handler(h, m, w, l, result))
    return result;
  return DefWindowProcW(h, m, w, l);
}

inline constexpr const wchar_t *RECORDING_CLASS = L"RecordingWindow";

// A fresh device per test, with the recording class registered (its
// background the white stock brush).
// The options of a device with a screen of the given size.
inline device::Options screenOf(int width, int height) {
  device::Options o;
  o.screenWidth = width;
  o.screenHeight = height;
  return o;
}

class DeviceTest : public ::testing::Test {
protected:
  virtual device::Options options() const { return device::Options{}; }
  void SetUp() override {
    device::startup::start(options());
    recorder() = Recorder{};
    WNDCLASSW c{};
    c.lpfnWndProc = recordingProc;
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    c.lpszClassName = RECORDING_CLASS;
    ASSERT_NE(RegisterClassW(&c), 0);
  }
  void TearDown() override {
    // The windows still get messages as the device stops: no handler of a
    // test that has ended may see them.
    recorder().handler = nullptr;
    device::startup::stop();
    recorder() = Recorder{};
  }

  std::vector<Logged> &log() { return recorder().log; }
  void handle(std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT &)> h) {
    recorder().handler = std::move(h);
  }

  HWND topLevel(DWORD style = WS_VISIBLE, const wchar_t *title = L"Main",
                int x = CW_USEDEFAULT, int y = CW_USEDEFAULT,
                int w = CW_USEDEFAULT, int h = CW_USEDEFAULT,
                HWND owner = nullptr) {
    return CreateWindowExW(0, RECORDING_CLASS, title, style, x, y, w, h, owner,
                           nullptr, nullptr, nullptr);
  }
  HWND child(HWND parent, int x, int y, int w, int h, int id = 0,
             DWORD style = WS_CHILD | WS_VISIBLE) {
    return CreateWindowExW(0, RECORDING_CLASS, L"", style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(uintptr_t(id)), nullptr,
                           nullptr);
  }

  // Takes and dispatches what the queue holds (paints included); returns
  // how many messages that was. Bounded, so that a window that never
  // validates cannot hang the test.
  static int pump(int limit = 1000) {
    MSG msg;
    int n = 0;
    while (n < limit && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      ++n;
    }
    return n;
  }
};

// A rectangle that compares and prints, for the checks.
struct Rect {
  LONG left, top, right, bottom;
  bool operator==(const Rect &) const = default;
  friend std::ostream &operator<<(std::ostream &os, const Rect &r) {
    return os << "(" << r.left << "," << r.top << ")-(" << r.right << ","
              << r.bottom << ")";
  }
};
inline Rect rectOf(const RECT &r) {
  return Rect{r.left, r.top, r.right, r.bottom};
}

inline Rect windowRect(HWND h) {
  RECT r{-1, -1, -1, -1};
  GetWindowRect(h, &r);
  return rectOf(r);
}
inline Rect clientRect(HWND h) {
  RECT r{-1, -1, -1, -1};
  GetClientRect(h, &r);
  return rectOf(r);
}
inline Rect updateRect(HWND h) {
  RECT r{-1, -1, -1, -1};
  GetUpdateRect(h, &r, FALSE);
  return rectOf(r);
}

inline device::ScriptEvent keyEvent(uint32_t at, UINT key) {
  device::ScriptEvent e;
  e.at = at;
  e.type = device::ScriptEvent::Type::Key;
  e.key = key;
  return e;
}
inline device::ScriptEvent closeEvent(uint32_t at) {
  device::ScriptEvent e;
  e.at = at;
  e.type = device::ScriptEvent::Type::Close;
  return e;
}
inline device::ScriptEvent tapEvent(uint32_t at, int x, int y) {
  device::ScriptEvent e;
  e.at = at;
  e.type = device::ScriptEvent::Type::Tap;
  e.x = x;
  e.y = y;
  return e;
}

} // namespace user_test
