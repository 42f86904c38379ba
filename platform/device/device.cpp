#include "platform/device/device.h"

#include "platform/device/backend.h"
#include "platform/files/gif_recorder.h"
#include "platform/headless/headless_backend.h"
#include "platform/files/input_recorder.h"
#include "platform/base/output_failure.h"
#include "platform/base/output_file.h"
#include "platform/base/quote.h"
#include "platform/files/recording_header.h"
#include "platform/files/png.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/region.h"
#include "platform/res/modules.h"
#include "platform/user/window_manager.h"

#if ORVALIS_HAVE_SDL
#include "platform/startup/window_module.h"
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
      screen_(options.screenWidth, options.screenHeight, PixelFormat::Xrgb32),
      changed_{0, 0, options.screenWidth, options.screenHeight} {}

void Device::init() {
  // Every call is traced from the first, though the file waits (see
  // goAhead).
  if (!options_.tracePath.empty())
    trace_.hold(options_.tracePath);
  gdi_ = std::make_unique<Gdi>();
  modules_ = std::make_unique<Modules>();
  windows_ = std::make_unique<WindowManager>();
  startRecordings();
#if ORVALIS_HAVE_SDL
  if (!options_.headless) {
    backend_ = loadWindowBackend(ORVALIS_SDL_MODULE, options_, input());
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
    backend_ = makeHeadlessBackend(options_, input());
  startTick_ = backend_->now();
  windows_->start();
  presentation_ = windows_.get();
  if (!windows_->sharesDevice())
    goAhead();
}

void Device::startRecordings() {
  if (!options_.recordPath.empty()) {
    RecordingHeader h;
    h.program = options_.program;
    h.screenWidth = options_.screenWidth;
    h.screenHeight = options_.screenHeight;
    h.uptime = options_.uptime;
    h.scale = scale();
    h.until = options_.until;
    recorder_ = std::make_unique<InputRecorder>(*windows_, pollPoints_,
                                                [this] { return elapsed(); });
    recorder_->hold(options_.recordPath, recordingHeaderText(h));
  }
  if (!options_.gifPath.empty())
    gif_ = std::make_unique<GifRecorder>(options_.screenWidth,
                                         options_.screenHeight);
}

InputSink &Device::input() {
  if (recorder_)
    return *recorder_;
  return *windows_;
}

void Device::goAhead() {
  if (outputs_ != Outputs::Held)
    return;
  outputs_ = Outputs::Open;
  // A run asked for its trace is of no use without it.
  std::string error;
  if (trace_.held() && !trace_.openHeld(error))
    endRunOnOutputFailure("trace", error);
  if (recorder_ && !recorder_->openHeld(error))
    endRunOnOutputFailure("recording", error);
  std::vector<std::pair<std::string, std::string>> shots;
  shots.swap(heldShots_);
  for (const auto &[path, png] : shots)
    if (!writeOutputFile(path, png, error))
      endRunOnOutputFailure("screenshot", error);
}

void Device::dropOutputs() {
  outputs_ = Outputs::Dropped;
  trace_.drop();
  if (recorder_)
    recorder_->drop();
  gif_.reset();
  heldShots_.clear();
}

void Device::screenshot(const std::string &path) {
  std::string error;
  if (outputs_ == Outputs::Open) {
    if (!writePng(screen_, path, error))
      endRunOnOutputFailure("screenshot", error);
  } else if (outputs_ == Outputs::Held) {
    std::string png;
    if (!encodePng(screen_, png))
      endRunOnOutputFailure("screenshot",
                            "cannot encode the screen as a PNG image");
    heldShots_.emplace_back(path, std::move(png));
  }
}

void Device::finishOutputs(const std::function<void()> &beforeClosing) {
  if (finished_)
    return;
  finished_ = true;
  if (outputs_ == Outputs::Held) {
    if (foundRunningCopy_)
      dropOutputs();
    else
      goAhead();
  }
  if (!options_.screenshotAtExit.empty())
    screenshot(options_.screenshotAtExit);
  if (beforeClosing)
    beforeClosing();
  std::string error;
  if (recorder_ && !recorder_->finish(error))
    endRunOnOutputFailure("recording", error);
  if (gif_) {
    std::unique_ptr<GifRecorder> gif = std::move(gif_);
    std::string bytes;
    if (!gif->finish(screen_, elapsed(), bytes, error))
      endRunOnOutputFailure("GIF", "cannot make " + quoted(options_.gifPath) +
                                       ": " + error);
    if (!writeOutputFile(options_.gifPath, bytes, error))
      endRunOnOutputFailure("GIF", error);
  }
  trace_.close();
}

Device::~Device() {
  // Windows first (their destruction sends messages), then every object
  // left in the table, while the subsystems they point into still exist.
  if (windows_)
    windows_->shutdown();
  handles_.clear();
  presentation_ = nullptr;
  windows_.reset();
  backend_.reset();
  modules_.reset();
  gdi_.reset();
}

uint32_t Device::tickCount() { return backend_ ? backend_->now() : startTick_; }

uint32_t Device::elapsed() { return tickCount() - startTick_; }

void Device::sleep(uint32_t ms) {
  backend_->sleep(ms);
  pollPoints_.ended(elapsed());
}

void Device::idle() {
  backend_->idle();
  pollPoints_.ended(elapsed());
}

void Device::wait() {
  backend_->wait();
  pollPoints_.ended(elapsed());
}

void Device::screenChanged(const RECT &box) {
  if (isEmpty(box))
    return;
  if (isEmpty(changed_)) {
    changed_ = box;
    return;
  }
  changed_.left = std::min(changed_.left, box.left);
  changed_.top = std::min(changed_.top, box.top);
  changed_.right = std::max(changed_.right, box.right);
  changed_.bottom = std::max(changed_.bottom, box.bottom);
}

void Device::showScreen() {
  if (!isEmpty(changed_) && backend_) {
    RECT box =
        intersect(changed_, RECT{0, 0, screen_.width(), screen_.height()});
    changed_ = RECT{0, 0, 0, 0};
    if (!isEmpty(box)) {
      backend_->show(screen_, box);
      if (gif_)
        gif_->present(screen_, elapsed());
    }
  }
}

int deviceScale(int screenWidth, int screenHeight) {
  return std::min(screenWidth, screenHeight) >= 480 ? 2 : 1;
}

int Device::scale() const {
  return deviceScale(options_.screenWidth, options_.screenHeight);
}

int Device::barHeight() const { return 26 * scale(); }

} // namespace device
