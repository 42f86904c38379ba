// LoadIconW, DestroyIcon and DrawIcon.
#include "platform/device/device.h"
#include "platform/res/icon.h"

using device::Device;

HICON WINAPI LoadIconW(HINSTANCE instance, LPCWSTR name) {
  device::Trace::Scope scope;
  // Every call makes an icon of its own, which DestroyIcon frees, so the
  // device's counts show an icon that is never destroyed.
  HICON result = device::res::loadIcon(instance, name);
  return Device::get().trace().call("LoadIconW", result, instance, name);
}

BOOL WINAPI DestroyIcon(HICON icon) {
  device::Trace::Scope scope;
  BOOL result = Device::get().handles().get<device::res::Icon>(icon) &&
                Device::get().handles().remove(icon);
  return Device::get().trace().call("DestroyIcon", result, icon);
}

BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon) {
  device::Trace::Scope scope;
  BOOL result = device::res::drawSystemIcon(dc, x, y, icon);
  return Device::get().trace().call("DrawIcon", result, dc, x, y, icon);
}
