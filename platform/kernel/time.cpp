// The kernel's clock: the tick count and Sleep, both the backend's.
#include "platform/device/backend.h"
#include "platform/device/device.h"

using device::Device;

DWORD WINAPI GetTickCount(void) {
  // Polled without rest by the game loop: never traced.
  return Device::get().tickCount();
}

void WINAPI Sleep(DWORD milliseconds) {
  device::Trace::Scope scope;
  Device &d = Device::get();
  d.showScreen();
  d.sleep(milliseconds);
  d.trace().callVoid("Sleep", milliseconds);
}
