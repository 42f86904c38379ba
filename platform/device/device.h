// The running device: one per process, reached through Device::get(). It
// owns the handle table, the screen and the subsystems that implement the
// API (GDI, window manager, resources), the backend and the trace.
#pragma once

#include "platform/device/handle_table.h"
#include "platform/device/options.h"
#include "platform/device/poll_points.h"
#include "platform/device/surface.h"
#include "platform/device/trace.h"

#include <functional>
#include <memory>
#include <string>

namespace device::gdi {
class Gdi;
} // namespace device::gdi
namespace device::res {
class Modules;
} // namespace device::res
namespace device::user {
class WindowManager;
} // namespace device::user

namespace device {

class Backend;
class InputSink;
class Presentation;
class RunOutputs;

class Device {
public:
  // The running device; starts a private headless one with the default
  // options when none runs. Inline: every API call asks for it.
  static Device &get() { return current_ ? *current_ : startDefault(); }
  static bool running();
  static void start(const Options &options);
  static void stop();

  ~Device();

  const Options &options() const { return options_; }
  HandleTable &handles() { return handles_; }
  Surface &screen() { return screen_; }
  Trace &trace() { return trace_; }
  Backend &backend() { return *backend_; }
  gdi::Gdi &gdi() { return *gdi_; }
  user::WindowManager &windows() { return *windows_; }
  res::Modules &modules() { return *modules_; }
  PollPoints &pollPoints() { return pollPoints_; }
  // What the backend shows besides the screen; null until the window
  // manager runs.
  Presentation *presentation() { return presentation_; }
  // Where input goes: the window manager, through the recorder when the run
  // is recorded.
  InputSink &input();

  // GetTickCount, and the milliseconds since the program started.
  uint32_t tickCount();
  uint32_t elapsed();

  // The poll points: each lets the backend's time pass (Sleep, an empty
  // PeekMessageW, a blocking wait) and is then counted.
  void sleep(uint32_t ms);
  void idle();
  void wait();

  // This box of the screen changed (screen pixels): the backend shows it
  // at the next poll point.
  void screenChanged(const RECT &box);
  // Poll points (message retrieval, Sleep) call this: with nothing changed
  // it does nothing.
  void showScreen();

  // A run's outputs (the trace, the recording, the GIF, screenshots) wait
  // until the run is known to go ahead: a start that hands over to a
  // running copy, or that cannot open its window, leaves every file it
  // names as it was. Until then the trace and the recording are kept in
  // memory and screenshots are held.
  //
  // The rule: a run that no other start can find (a private headless
  // device, or one whose registry could not be set up) goes ahead once
  // its device has started. A run on a shared device (the desktop's, or
  // --device) goes ahead when it publishes a window of its own, for from
  // then on other starts hand over to it; a run that ends before that
  // goes ahead at its end, unless a lookup of its own found a running
  // copy: that run handed over, and writes nothing.
  //
  // Opens the outputs and writes what they held; a failure ends the run
  // with status 2. Once; later calls do nothing.
  void goAhead();
  // A lookup across processes found a running copy of a program.
  void foundRunningCopy() { foundRunningCopy_ = true; }
  // A screenshot the user asked for: written, held until the run goes
  // ahead, or (after a hand-over) left out. A failure ends the run with 2.
  void screenshot(const std::string &path);

  // The run has ended (WinMain returned, the bound, the display gone): the
  // outputs are settled by the rule above, the exit screenshot taken,
  // `beforeClosing` run (what the windows do as they go belongs in the
  // trace), and the recording, the GIF and the trace finished. A failure is
  // told on stderr and ends the process with status 2. Once; later calls
  // do nothing.
  void finishOutputs(const std::function<void()> &beforeClosing = {});

  // deviceScale of this screen.
  int scale() const;
  // Taskbar and menu-bar height for this screen size.
  int barHeight() const;

private:
  static Device &startDefault();
  static Device *current_; // defined once, in the device library

  explicit Device(const Options &options);
  // Builds the subsystems, the outputs and the backend: the start-up room
  // does this (see startup/device_assembly.cpp), for it alone may know
  // every room.
  void init();
  void dropOutputs();

  Options options_;
  HandleTable handles_;
  Surface screen_;
  Trace trace_;
  uint32_t startTick_ = 0;
  RECT changed_; // what changed since the last show; at first the screen
  std::unique_ptr<gdi::Gdi> gdi_;
  std::unique_ptr<res::Modules> modules_;
  std::unique_ptr<user::WindowManager> windows_;
  std::unique_ptr<Backend> backend_;
  PollPoints pollPoints_;
  Presentation *presentation_ = nullptr;
  InputSink *windowInput_ = nullptr; // the window manager
  std::unique_ptr<RunOutputs> outputs_;
  enum class OutputState {
    Held,
    Open,
    Dropped
  } outputState_ = OutputState::Held;
  bool foundRunningCopy_ = false;
  bool finished_ = false;
};

} // namespace device
