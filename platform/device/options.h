// What a run was asked to do: the device's options, and the input events of
// its script, as the command line or a test gives them.
#pragma once

#include "platform/winapi.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace device {

// One line of an input script. Small: a script of millions of events is
// held by the options, the device and the schedule at once.
struct ScriptEvent {
  enum class Type : uint8_t { Key, Down, Up, Tap, Screenshot, Close };
  uint32_t at = 0; // milliseconds since the program started
  // Which of the program's poll points at that millisecond: the number of
  // poll points that had already ended there (0: the first to reach it).
  uint32_t poll = 0;
  Type type = Type::Key;
  uint8_t key = 0;       // Key, Down, Up: a virtual-key code, 1 to 254
  uint16_t x = 0, y = 0; // Tap: a screen pixel, 0 to 4095
  // Screenshot: a PNG file, kept apart and shared by the event's copies
  // (screenshotFile reads it).
  std::shared_ptr<const std::string> path;
  // Close: the desktop window is closed
};

// The file of a Screenshot event; empty for the others.
inline const std::string &screenshotFile(const ScriptEvent &event) {
  static const std::string none;
  return event.path ? *event.path : none;
}

// The largest zoom of the desktop window, as --zoom takes it and as it
// grows at run time.
constexpr int MAX_ZOOM = 8;

struct Options {
  int screenWidth = 240;
  int screenHeight = 320;
  int zoom = 0; // desktop window zoom; 0 picks the largest that fits, up to 3
  bool pauseWhenAway =
      true; // the desktop window's handset pauses when inactive
  bool headless = true;
  bool realtime = false;           // a headless run on the real clock
  uint32_t uptime = 3600000;       // the tick count when the program starts
  std::optional<uint32_t> until;   // bound on a run; headless has a default
  std::vector<ScriptEvent> script; // input, and --screenshot-at, by time
  std::string screenshotAtExit;
  std::string tracePath;
  std::string deviceName; // a shared device (single instance across runs)
  bool version = false;   // --version: print the version line and end
  std::string program;    // the program's name, from argv[0]
  std::string recordPath; // --record: the input, as a script
  std::string gifPath;    // --gif: the screen, as an animated GIF
};

// The bound of a headless run without --until.
constexpr uint32_t DEFAULT_UNTIL = 600000;

// 2 on the VGA-class screens (the shorter side 480 pixels or more), where
// the handset draws its bars, fonts and icons twice as large; else 1.
int deviceScale(int screenWidth, int screenHeight);

// Whether a comes before b in a script: by time, then by poll point.
inline bool scriptOrder(const ScriptEvent &a, const ScriptEvent &b) {
  return a.at < b.at || (a.at == b.at && a.poll < b.poll);
}

} // namespace device
