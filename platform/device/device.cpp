#include "platform/device/device.h"

#include "platform/device/backend.h"
#include "platform/device/headless_backend.h"
#include "platform/device/output_failure.h"
#include "platform/gdi/gdi.h"
#include "platform/res/modules.h"
#include "platform/user/window_manager.h"

#if ORVALIS_HAVE_SDL
#include "platform/device/sdl_backend.h"
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace device {

namespace {
Device *current = nullptr;
}

Device &Device::get() {
  if (!current)
    start(Options{});
  return *current;
}

bool Device::running() { return current != nullptr; }

void Device::start(const Options &options) {
  stop();
  current = new Device(options);
  current->init();
}

void Device::stop() {
  // The dying device stays reachable while it tears down: destructors of
  // its objects may still ask it for things.
  delete current;
  current = nullptr;
}

Device::Device(const Options &options)
    : options_(options),
      screen_(options.screenWidth, options.screenHeight, PixelFormat::Xrgb32) {}

void Device::init() {
  // A run asked for its trace is of no use without it.
  std::string error;
  if (!options_.tracePath.empty() && !trace_.open(options_.tracePath, error))
    endRunOnOutputFailure("trace", error);
  gdi_ = std::make_unique<Gdi>();
  modules_ = std::make_unique<Modules>();
  windows_ = std::make_unique<WindowManager>();
#if ORVALIS_HAVE_SDL
  if (!options_.headless) {
    backend_ = makeSdlBackend(options_, *windows_);
    if (!backend_) {
      std::fprintf(stderr, "device: cannot open a desktop window (is a display "
                           "there?); try --headless\n");
      std::exit(2);
    }
  }
#else
  if (!options_.headless) {
    std::fprintf(stderr, "device: built without the desktop window; "
                         "running headless\n");
  }
#endif
  if (!backend_)
    backend_ = makeHeadlessBackend(options_, *windows_);
  startTick_ = backend_->now();
  windows_->start();
}

Device::~Device() {
  // Windows first (their destruction sends messages), then every object
  // left in the table, while the subsystems they point into still exist.
  if (windows_)
    windows_->shutdown();
  handles_.clear();
  windows_.reset();
  backend_.reset();
  modules_.reset();
  gdi_.reset();
}

uint32_t Device::tickCount() { return backend_ ? backend_->now() : startTick_; }

uint32_t Device::elapsed() { return tickCount() - startTick_; }

void Device::showScreen() {
  if (screenDirty_ && backend_) {
    screenDirty_ = false;
    backend_->show(screen_);
  }
}

int Device::scale() const {
  int shorter = std::min(options_.screenWidth, options_.screenHeight);
  return shorter >= 480 ? 2 : 1;
}

int Device::barHeight() const { return 26 * scale(); }

} // namespace device
