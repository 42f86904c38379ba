// The device put together: its subsystems, the files the run writes and the
// backend, in the order they need each other, and taken apart again. Only
// here does the device core meet every room above it.
#include "platform/device/backend.h"
#include "platform/device/device.h"
#include "platform/files/file_outputs.h"
#include "platform/gdi/gdi.h"
#include "platform/headless/headless_backend.h"
#include "platform/res/modules.h"
#include "platform/user/window_manager.h"

#if ORVALIS_HAVE_SDL
#include "platform/startup/window_module.h"
#endif
#if ORVALIS_WEB
#include "platform/web/web_backend.h"
#endif

#include <cstdio>
#include <cstdlib>

namespace device {

Device::Device(const Options &options)
    : options_(options),
      screen_(options.screenWidth, options.screenHeight, PixelFormat::Xrgb32),
      changed_{0, 0, options.screenWidth, options.screenHeight} {}

void Device::init() {
  // Every call is traced from the first, though the file waits (see
  // goAhead).
  if (!options_.tracePath.empty())
    trace_.hold(options_.tracePath);
  gdi_ = std::make_unique<gdi::Gdi>();
  modules_ = std::make_unique<res::Modules>();
  windows_ = std::make_unique<user::WindowManager>();
  windowInput_ = windows_.get();
  outputs_ = std::make_unique<files::FileOutputs>(
      options_, scale(), *windows_, pollPoints_, [this] { return elapsed(); });
#if ORVALIS_HAVE_SDL
  if (!options_.headless) {
    backend_ =
        startup::loadWindowBackend(ORVALIS_SDL_MODULE, options_, input());
    if (!backend_) {
      std::fprintf(stderr, "device: cannot open a desktop window (is a display "
                           "there?); try --headless\n");
      std::exit(2);
    }
  }
#elif ORVALIS_WEB
  // The browser edition's screen is the page's canvas.
  if (!options_.headless)
    backend_ = web::makeWebBackend(options_, input());
#else
  if (!options_.headless) {
    std::fprintf(stderr, "device: built without the desktop window; "
                         "running headless\n");
  }
#endif
  if (!backend_)
    backend_ = headless::makeHeadlessBackend(options_, input());
  startTick_ = backend_->now();
  windows_->start();
  presentation_ = windows_.get();
  if (!windows_->sharesDevice())
    goAhead();
}

Device::~Device() {
  // Windows first (their destruction sends messages), then every object
  // left in the table, while the subsystems they point into still exist.
  if (windows_)
    windows_->shutdown();
  handles_.clear();
  presentation_ = nullptr;
  windowInput_ = nullptr;
  outputs_.reset();
  windows_.reset();
  backend_.reset();
  modules_.reset();
  gdi_.reset();
}

} // namespace device
