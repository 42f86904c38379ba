// What the fuzz targets share: a device started for them, and input events
// read from the front of a fuzz input, so that the rest of the input (a
// template, a resource image) keeps its own layout and the seeds can be
// real resources behind a short prefix.
#pragma once

#include "platform/startup/control.h"
#include "platform/winapi.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace fuzz {

// A run that never ends would stop at this bound with status 3, which
// libFuzzer reports: a fuzz input must not hang the device.
constexpr uint32_t RUN_BOUND = 3600000;
constexpr size_t MAX_EVENTS = 32;
constexpr size_t EVENT_BYTES = 3;

inline device::Options fuzzOptions() {
  device::Options options;
  options.headless = true;
  options.until = RUN_BOUND;
  return options;
}

// A visible screen-sized window of a class of its own with this procedure:
// the owner or the surface a target works on.
inline HWND plainWindow(const wchar_t *className, WNDPROC procedure,
                        HINSTANCE module = nullptr) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = procedure;
  wc.hInstance = module;
  wc.lpszClassName = className;
  RegisterClassW(&wc);
  return CreateWindowExW(0, className, L"fuzz", WS_VISIBLE, 0, 0, 240, 320,
                         nullptr, nullptr, module, nullptr);
}

// The prefix: one byte n (at most MAX_EVENTS are kept), then n events of
// three bytes each: a kind and two coordinates.
struct Input {
  std::vector<device::ScriptEvent> events;
  const uint8_t *rest = nullptr;
  size_t restSize = 0;
};

inline Input splitEvents(const uint8_t *data, size_t size) {
  static constexpr UINT KEYS[] = {VK_LEFT,   VK_UP,     VK_RIGHT, VK_DOWN,
                                  VK_RETURN, VK_ESCAPE, VK_F1,    VK_F2};
  Input in;
  if (size == 0)
    return in;
  size_t n = data[0];
  size_t at = 1;
  const int width = device::startup::screenWidth(),
            height = device::startup::screenHeight();
  for (size_t i = 0; i < n && size - at >= EVENT_BYTES;
       ++i, at += EVENT_BYTES) {
    if (in.events.size() == MAX_EVENTS)
      continue;
    const uint8_t kind = data[at] % 10, a = data[at + 1], b = data[at + 2];
    device::ScriptEvent e;
    if (kind < 8) {
      e.type = device::ScriptEvent::Type::Key;
      e.key = KEYS[kind];
    } else {
      // Anywhere on the screen, or on the soft-key bar along the bottom,
      // where most of the taps that do something land.
      e.type = device::ScriptEvent::Type::Tap;
      e.x = a * width / 256;
      e.y = kind == 8 ? b * height / 256 : height - 1 - b % 26;
    }
    in.events.push_back(e);
  }
  in.rest = data + at;
  in.restSize = size - at;
  return in;
}

// Schedules the events a millisecond apart from now, then a close of the
// desktop window, which ends every modal loop and closes every top-level
// window: the input cannot leave a box open.
inline void scheduleWithClose(const std::vector<device::ScriptEvent> &events) {
  uint32_t at = device::startup::elapsed();
  for (device::ScriptEvent e : events) {
    e.at = ++at;
    device::startup::schedule(e);
  }
  device::ScriptEvent close;
  close.type = device::ScriptEvent::Type::Close;
  close.at = ++at;
  device::startup::schedule(close);
}

// Stops the fuzzer with a message when the device's objects after an input
// are not those before it: a leak the sanitizers cannot see, because the
// device frees everything at its stop.
inline void checkCounts(const device::startup::Counts &before,
                        const char *what) {
  const device::startup::Counts after = device::startup::counts();
  if (after.gdiObjects != before.gdiObjects ||
      after.deviceContexts != before.deviceContexts ||
      after.windows != before.windows || after.resources != before.resources) {
    std::fprintf(stderr,
                 "%s: objects left: gdi %d -> %d, dc %d -> %d, windows %d -> "
                 "%d, resources %d -> %d\n",
                 what, before.gdiObjects, after.gdiObjects,
                 before.deviceContexts, after.deviceContexts, before.windows,
                 after.windows, before.resources, after.resources);
    std::abort();
  }
}

} // namespace fuzz
