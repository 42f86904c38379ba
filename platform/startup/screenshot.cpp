// The screen as the tests and the start-up code see it.
#include "platform/device/device.h"
#include "platform/files/png.h"
#include "platform/startup/control.h"

namespace device::startup {

int screenWidth() { return Device::get().screen().width(); }

int screenHeight() { return Device::get().screen().height(); }

uint32_t screenPixel(int x, int y) {
  return Device::get().screen().pixel(x, y);
}

bool saveScreenshot(const std::string &path, std::string &error) {
  return files::writePng(Device::get().screen(), path, error);
}

bool saveScreenshot(const std::string &path) {
  std::string error;
  return saveScreenshot(path, error);
}

} // namespace device::startup
