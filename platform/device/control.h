// Control of the device itself, for the start-up code, the tests and the
// tools: options, start and stop, scripted input, screenshots and the live
// object counts. The game never includes this header.
#pragma once

#include "platform/winapi.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
const std::string &screenshotFile(const ScriptEvent &event);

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

// Parses the device's options (argv[0] is the program). On a bad option or
// script returns false and sets error to one line naming it.
bool parseOptions(int argc, const char *const *argv, Options &out,
                  std::string &error, bool &help);
std::string helpText(const char *program);
// The names of the options parseOptions knows ("--screen"...), in its order.
std::vector<std::string_view> optionNames();
// "<program> <version>" and a newline, the version being the build's.
std::string versionText(const char *program);
// The program's name as the device knows it: argv[0] without its folder.
std::string programName(const char *argv0);

// 2 on the VGA-class screens (the shorter side 480 pixels or more), where
// the handset draws its bars, fonts and icons twice as large; else 1.
int deviceScale(int screenWidth, int screenHeight);

// Parses an input script; error names the line number and what is wrong.
bool parseScript(std::string_view text, std::vector<ScriptEvent> &out,
                 std::string &error);

// Starts a device, stopping any that runs. Without a call, the first API call
// starts a private headless device with the default options.
void start(const Options &options);
// Stops the running device and frees everything it holds.
void stop();

struct Counts {
  int gdiObjects;     // bitmaps, brushes, pens, fonts (not stock objects)
  int deviceContexts; // window and memory DCs
  int windows;        // every window, the soft-key bars and boxes included
  int resources;      // loaded icons
};
Counts counts();

// Makes a module of a compiled .res image (not copied: it must outlive the
// device). The program's own module is the one GetModuleHandleW(0) returns.
HINSTANCE addModule(const void *resData, size_t size, bool programModule);

// The virtual or real milliseconds since the program started.
uint32_t elapsed();

// Input, delivered as the scripts deliver it, at the current time.
void pressKey(UINT key);
void keyDown(UINT key);
void keyUp(UINT key);
void tap(int x, int y);
// Adds a scripted event for later (its time counts from the program start).
void schedule(const ScriptEvent &event);

// The screen: 0x00RRGGBB pixels.
int screenWidth();
int screenHeight();
uint32_t screenPixel(int x, int y);
// Writes the screen as a PNG file (see output_file.h for what it does to
// what stands at the path); on failure `error` names the file and reason.
bool saveScreenshot(const std::string &path, std::string &error);
bool saveScreenshot(const std::string &path);

// Closes the outputs written as the run goes (the trace) and checks that
// they were written whole; a failure ends the run with status 2.
void closeOutputs();

// Called by the start-up code when WinMain has returned: saves the exit
// screenshot that was asked for, closes what windows are left and then the
// outputs. A failed output ends the run with status 2.
void finishRun();

} // namespace device
