// The device's control functions for the start-up code, tests and tools.
#include "platform/startup/control.h"

#include "platform/device/backend.h"
#include "platform/device/device.h"
#include "platform/device/schedule.h"
#include "platform/res/modules.h"
#include "platform/user/window_manager.h"

#include <cstdio>

namespace device::startup {

void start(const Options &options) { Device::start(options); }

void stop() { Device::stop(); }

HINSTANCE addModule(const void *resData, size_t size, bool programModule) {
  return Device::get().modules().add(resData, size, programModule);
}

Counts counts() {
  Device &d = Device::get();
  const HandleTable &h = d.handles();
  return Counts{h.count(Kind::Bitmap) + h.count(Kind::Brush) +
                    h.count(Kind::Pen) + h.count(Kind::Font),
                h.count(Kind::DC), h.count(Kind::Window),
                res::liveResourceCount()};
}

uint32_t elapsed() { return Device::get().elapsed(); }

void keyDown(UINT key) { Device::get().input().key(key, true); }

void keyUp(UINT key) { Device::get().input().key(key, false); }

void pressKey(UINT key) {
  keyDown(key);
  keyUp(key);
}

void tap(int x, int y) { Device::get().input().tap(x, y); }

void schedule(const ScriptEvent &event) {
  Device::get().backend().schedule(event);
}

void closeOutputs() {
  // A backend tried on its own (in the tests) has no device to close.
  if (Device::running())
    Device::get().trace().close();
}

void finishRun() {
  // The windows' last calls (a procedure's answer to its destruction)
  // belong in the trace, which then is complete.
  Device::get().finishOutputs([] { Device::get().windows().shutdown(); });
}

} // namespace device::startup
