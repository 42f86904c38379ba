// Control of the device itself, for the start-up code, the tests and the
// tools: the command line, start and stop, scripted input, screenshots and the
// live object counts. The game never includes this header.
#pragma once

#include "platform/device/options.h"
#include "platform/files/script.h"
#include "platform/winapi.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace device::startup {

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

} // namespace device::startup
