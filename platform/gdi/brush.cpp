/*
 * Wraps a colour in a solid Brush, hands it to the device's handle table and returns the resulting
 * handle through the call trace.
 */
#include "platform/gdi/brush.h"

#include "platform/device/device.h"

HBRUSH WINAPI CreateSolidBrush(COLORREF colour) {
  device::Trace::Scope scope;
  HBRUSH result = reinterpret_cast<HBRUSH>(
      device::Device::get().handles().add(std::make_unique<device::gdi::Brush>(
          device::rgbFromColorref(colour), false)));
  return device::Device::get().trace().call("CreateSolidBrush", result,
                                            device::TraceHex{colour});
}
