// What the device needs of the machine it runs on: a clock, a way to let
// time pass, input, and a place to show the screen. Two backends: headless
// (virtual clock, scripted input, screenshots) and SDL (a desktop window).
#pragma once

#include "platform/device/options.h"
#include "platform/device/surface.h"
#include "platform/winapi.h"

#include <cstdint>

namespace device {

// Where the backends deliver input; the window manager implements it.
class InputSink {
public:
  virtual ~InputSink() = default;
  virtual void key(UINT vk, bool down) = 0;
  virtual void tap(int x, int y) = 0; // a stylus press and release
  virtual void close() = 0;           // the desktop window was closed
};

// A live backend's input, held until the poll point that delivers it.
struct HeldInput {
  enum class Kind { Key, Tap, Close } kind;
  UINT vk = 0;
  bool down = false;
  int x = 0, y = 0;
  uint64_t at = 0; // the handset's ms when it came, where the backend keeps it

  void deliverTo(InputSink &sink) const {
    switch (kind) {
    case Kind::Key:
      sink.key(vk, down);
      break;
    case Kind::Tap:
      sink.tap(x, y);
      break;
    case Kind::Close:
      sink.close();
      break;
    }
  }
};

class Backend {
public:
  virtual ~Backend() = default;
  // Milliseconds since power-on: GetTickCount.
  virtual uint32_t now() = 0;
  // Called by Sleep: lets ms pass, delivering the input that falls due.
  virtual void sleep(uint32_t ms) = 0;
  // Called when PeekMessageW found nothing: delivers due input; lets at most
  // one millisecond pass.
  virtual void idle() = 0;
  // Called when a blocking wait found nothing: returns once input arrived.
  virtual void wait() = 0;
  // Called at a poll point after the screen changed: shows it; changed is
  // the box (inside the screen, not empty) that may differ from the last.
  virtual void show(const Surface &screen, const RECT &changed) = 0;
  // Another start of the program asked this one to come forward.
  virtual void raise() {}
  // Adds an input event for later (device::schedule, the tests' way in).
  virtual void schedule(const ScriptEvent &event) = 0;
};

} // namespace device
