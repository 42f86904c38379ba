// The running device: one per process, reached through Device::get(). It
// owns the handle table, the screen and the subsystems that implement the
// API (GDI, window manager, resources), the backend and the trace.
#pragma once

#include "platform/device/options.h"
#include "platform/device/handle_table.h"
#include "platform/device/poll_points.h"
#include "platform/device/trace.h"
#include "platform/device/surface.h"

#include <memory>

namespace device {

class Backend;
class Gdi;
class WindowManager;
class Modules;
class InputSink;
class InputRecorder;
class GifRecorder;
class Presentation;

class Device {
public:
  // The running device; starts a private headless one with the default
  // options when none runs.
  static Device &get();
  static bool running();
  static void start(const Options &options);
  static void stop();

  ~Device();

  const Options &options() const { return options_; }
  HandleTable &handles() { return handles_; }
  Surface &screen() { return screen_; }
  Trace &trace() { return trace_; }
  Backend &backend() { return *backend_; }
  Gdi &gdi() { return *gdi_; }
  WindowManager &windows() { return *windows_; }
  Modules &modules() { return *modules_; }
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

  // The run has ended: closes the input recording and writes the GIF. A
  // failure is told on stderr and ends the process with status 2.
  void finishRecordings();

  // deviceScale of this screen.
  int scale() const;
  // Taskbar and menu-bar height for this screen size.
  int barHeight() const;

private:
  explicit Device(const Options &options);
  void init();
  void startRecordings();

  Options options_;
  HandleTable handles_;
  Surface screen_;
  Trace trace_;
  uint32_t startTick_ = 0;
  RECT changed_; // what changed since the last show; at first the screen
  std::unique_ptr<Gdi> gdi_;
  std::unique_ptr<Modules> modules_;
  std::unique_ptr<WindowManager> windows_;
  std::unique_ptr<Backend> backend_;
  PollPoints pollPoints_;
  Presentation *presentation_ = nullptr;
  std::unique_ptr<InputRecorder> recorder_;
  std::unique_ptr<GifRecorder> gif_;
};

} // namespace device
