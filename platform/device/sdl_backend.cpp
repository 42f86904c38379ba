#include "platform/device/sdl_backend.h"

#include "platform/device/device.h"
#include "platform/device/picture_folder.h"
#include "platform/device/schedule.h"
#include "platform/device/sdl_keys.h"
#include "platform/device/sdl_pump_pace.h"
#include "platform/device/sdl_window.h"
#include "platform/device/sdl_x11.h"
#include "platform/device/utf8.h"
#include "platform/res/icon.h"
#include "platform/user/window_manager.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <errno.h>
#include <optional>
#include <string>
#include <thread>

namespace device {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long a blocking wait may go without input before it returns to its
// caller's loop.
constexpr milliseconds WAIT_LIMIT{100};
// How long the window shows that it took a screenshot.
constexpr milliseconds NOTE_TIME{1500};

// The front program's window: the root of the active window's owners (a
// dialog's title shows on the handset's taskbar, its program's on the
// desktop).
Window *frontWindow() {
  if (!Device::running())
    return nullptr;
  WindowManager &wm = Device::get().windows();
  Window *w = wm.window(wm.active());
  for (int depth = 0; w && w->owner && wm.window(w->owner) && depth < 64;
       ++depth)
    w = wm.window(w->owner);
  return w;
}

// The desktop names the program and the screen: "Orvalis — 240×320".
std::string programTitle(const Options &o) {
  Window *w = frontWindow();
  if (!w || w->title.empty())
    return {};
  return toUtf8(w->title) + " \u2014 " + std::to_string(o.screenWidth) +
         "\u00D7" + std::to_string(o.screenHeight);
}

// The icon of the front program's window class, as the handset's taskbar
// would show it.
HICON programIcon() {
  Window *w = frontWindow();
  return w && w->windowClass ? w->windowClass->icon : nullptr;
}

// The largest image of an icon: the desktop scales it down for its own
// sizes.
const IconImage *largestImage(const Icon &icon) {
  const IconImage *best = nullptr;
  for (const IconImage &image : icon.images)
    if (!best || image.size() > best->size() ||
        (image.size() == best->size() && image.bitCount > best->bitCount))
      best = &image;
  return best;
}

// SDL falls back on drivers that show nothing when the desktop is missing;
// they count only when asked for by name.
bool showsNothing(const char *driver) {
  const char *asked = SDL_getenv("SDL_VIDEODRIVER");
  if (!driver || (asked && *asked))
    return false;
  return SDL_strcmp(driver, "offscreen") == 0 ||
         SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "evdev") == 0;
}

class SdlBackend final : public Backend {
public:
  SdlBackend(const Options &options, InputSink &sink,
             std::unique_ptr<SdlWindow> window)
      : options_(options), sink_(sink), uptime_(options.uptime),
        bound_(options.until), exitScreenshot_(options.screenshotAtExit),
        window_(std::move(window)), start_(Clock::now()) {
    for (const ScriptEvent &e : options.script)
      schedule_.add(e);
  }

  ~SdlBackend() override { quitSdl(); }

  // Tick arithmetic is 32-bit and wraps; the elapsed time does not.
  uint32_t now() override {
    return uptime_ + uint32_t(elapsedAt(Clock::now()));
  }

  void sleep(uint32_t ms) override {
    // The deadline is the handset's: a pause on the way moves it on.
    uint64_t until = elapsedAt(Clock::now()) + ms;
    for (;;) {
      service();
      if (elapsedAt(Clock::now()) >= until)
        return;
      waitForEvent(std::min(realTime(until), nextWake()));
    }
  }

  void idle() override {
    if (pump_.due(Clock::now()) ? service() : deliverDue())
      return;
    // Rest until the tick count moves on, so that a program polling for its
    // next move keeps its pace to the millisecond without burning a core.
    Clock::time_point t = Clock::now();
    std::this_thread::sleep_until(realTime(elapsedAt(t) + 1));
  }

  void wait() override {
    Clock::time_point limit = Clock::now() + WAIT_LIMIT;
    for (;;) {
      if (service())
        return;
      if (Clock::now() >= limit)
        return;
      if (waitForEvent(std::min(limit, nextWake()))) {
        service();
        return;
      }
    }
  }

  void show(const Surface &screen, const RECT &changed) override {
    if (!window_ || x11WindowDestroyed())
      return;
    std::string title = programTitle(options_);
    if (!title.empty())
      window_->setTitle(title);
    showProgramIcon();
    window_->present(screen, changed);
    pump_.frameSent();
  }

  void schedule(const ScriptEvent &event) override { schedule_.add(event); }

  void raise() override {
    if (window_ && !x11WindowDestroyed())
      window_->raise();
  }

private:
  void showProgramIcon() {
    HICON handle = programIcon();
    if (!handle || handle == iconShown_)
      return;
    const Icon *icon = Device::get().handles().get<Icon>(handle);
    const IconImage *image = icon ? largestImage(*icon) : nullptr;
    if (!image)
      return;
    iconShown_ = handle;
    window_->setIcon(image->image, &image->mask);
  }

  // The handset's time leaves out the time it stood paused.
  uint64_t elapsedAt(Clock::time_point t) const {
    return uint64_t(
        std::chrono::duration_cast<milliseconds>(t - start_ - pausedFor_)
            .count());
  }

  // When the handset's clock reads this many milliseconds since the start.
  Clock::time_point realTime(uint64_t handsetMs) const {
    return start_ + pausedFor_ + milliseconds(handsetMs);
  }

  bool paused() const {
    return !closed_ && (heldByHand_ || (away_ && options_.pauseWhenAway));
  }

  // While paused the program is held here: no time passes for it and no
  // input reaches it, and the process sleeps in SDL's wait until the
  // window is active again (or is closed, which ends the pause).
  bool holdWhilePaused() {
    if (!paused() || !window_)
      return false;
    Clock::time_point began = Clock::now();
    window_->setNote("PAUSED", true);
    SDL_Event e;
    while (paused() && SDL_WaitEvent(&e)) {
      handle(e);
      noticeDestroyedWindow();
    }
    window_->setNote("", false);
    noteUntil_.reset();
    pausedFor_ += Clock::now() - began;
    return closed_; // the close is the program's to take now
  }

  // F12, the window's own key: the handset's screen, pixel for pixel, as a
  // new picture in the user's pictures folder.
  bool screenshotKey(const SDL_KeyboardEvent &k) {
    if (k.keysym.sym != SDLK_F12)
      return false;
    if (k.type == SDL_KEYDOWN && !k.repeat && !paused()) {
      char when[32];
      std::time_t now = std::time(nullptr);
      std::strftime(when, sizeof when, "%Y%m%d-%H%M%S", std::localtime(&now));
      std::string folder = picturesFolder(), error;
      std::string path = saveNewPng(
          Device::get().screen(), folder,
          std::string(program_invocation_short_name) + "-" + when, error);
      if (path.empty()) {
        std::fprintf(stderr, "device: cannot save a screenshot in %s: %s\n",
                     folder.c_str(), error.c_str());
        return true;
      }
      std::fprintf(stderr, "device: screenshot saved to %s\n", path.c_str());
      window_->setNote("SCREENSHOT SAVED", false);
      noteUntil_ = Clock::now() + NOTE_TIME;
    }
    return true;
  }

  // The screenshot's note goes after a moment.
  void clearNote() {
    if (noteUntil_ && Clock::now() >= *noteUntil_) {
      noteUntil_.reset();
      window_->setNote("", false);
    }
  }

  // The window's own keys: Ctrl with +, - and 0 zooms in, out and to the
  // largest zoom that fits the desktop.
  bool zoomKey(const SDL_KeyboardEvent &k) {
    if (!(k.keysym.mod & KMOD_CTRL))
      return false;
    int step;
    switch (k.keysym.sym) {
    case SDLK_PLUS:
    case SDLK_EQUALS: // + without Shift on most layouts
    case SDLK_KP_PLUS:
      step = 1;
      break;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      step = -1;
      break;
    case SDLK_0:
    case SDLK_KP_0:
      step = 0;
      break;
    default:
      return false;
    }
    if (k.type == SDL_KEYDOWN)
      window_->setZoom(step ? window_->zoom() + step : window_->fittingZoom());
    return true;
  }

  // The window's own keys: Pause or Ctrl+P pauses and resumes by hand.
  bool pauseKey(const SDL_KeyboardEvent &k) {
    bool pause = k.keysym.sym == SDLK_PAUSE ||
                 (k.keysym.sym == SDLK_p && (k.keysym.mod & KMOD_CTRL));
    if (pause && k.type == SDL_KEYDOWN && !k.repeat)
      heldByHand_ = !heldByHand_;
    return pause;
  }

  void windowEvent(const SDL_WindowEvent &w) {
    switch (w.event) {
    case SDL_WINDOWEVENT_EXPOSED:
      window_->redraw();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      window_->fitToWindow();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
      away_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      away_ = false;
      break;
    default:
      break;
    }
  }

  // Delivers the desktop's pending input and the scripted events that fell
  // due; true when the program got something.
  bool service() {
    bool delivered = false;
    SDL_Event e;
    while (SDL_PollEvent(&e))
      delivered = handle(e) || delivered;
    delivered = noticeDestroyedWindow() || delivered;
    delivered = holdWhilePaused() || delivered;
    clearNote();
    return deliverDue() || delivered;
  }

  // When the next scripted event or the bound falls due.
  Clock::time_point nextWake() const {
    Clock::time_point wake = Clock::time_point::max();
    if (!schedule_.empty())
      wake = realTime(schedule_.nextTime());
    if (bound_)
      wake = std::min(wake, realTime(uint64_t(*bound_) + 1));
    return wake;
  }

  // Sleeps until `until` or the next desktop event, which it handles; true
  // when that gave the program input.
  bool waitForEvent(Clock::time_point until) {
    Clock::time_point t = Clock::now();
    if (until <= t)
      return false;
    auto left = std::chrono::duration_cast<milliseconds>(until - t).count();
    if (left < 1) {
      // SDL waits in whole milliseconds: the rest is a plain sleep.
      std::this_thread::sleep_until(until);
      return false;
    }
    SDL_Event e;
    int timeout = int(std::min<long long>(left, WAIT_LIMIT.count()));
    bool delivered = SDL_WaitEventTimeout(&e, timeout) && handle(e);
    delivered = noticeDestroyedWindow() || delivered;
    return holdWhilePaused() || delivered;
  }

  // A window that the X server destroyed under the program (a forced close,
  // another client's) is closed as its close button would close it. An
  // error about it may come with any call, so this looks at the mark.
  bool noticeDestroyedWindow() { return x11WindowDestroyed() && closeOnce(); }

  bool handle(const SDL_Event &e) {
    switch (e.type) {
    case SDL_QUIT:
      return closeOnce();
    case SDL_SYSWMEVENT:
      return x11WindowDestroyed(e) && closeOnce();
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE)
        return closeOnce();
      windowEvent(e.window);
      return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // The desktop's auto-repeat arrives as further key-downs, as the
      // handset's keypad repeats a held key.
      UINT vk = virtualKeyFor(e.key.keysym.sym);
      if (pauseKey(e.key) || screenshotKey(e.key) || zoomKey(e.key) || !vk ||
          paused())
        return false;
      sink_.key(vk, e.type == SDL_KEYDOWN);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && !paused())
        pressed_ = window_->toScreen(e.button.x, e.button.y, pressX_, pressY_);
      return false;
    case SDL_MOUSEBUTTONUP:
      // A stylus taps where it touched down.
      if (e.button.button != SDL_BUTTON_LEFT || !pressed_)
        return false;
      pressed_ = false;
      sink_.tap(pressX_, pressY_);
      return true;
    default:
      return false;
    }
  }

  // The window manager sends SDL_QUIT after the window's own close: the
  // program hears of it once.
  bool closeOnce() {
    if (closed_)
      return false;
    closed_ = true;
    sink_.close();
    return true;
  }

  bool deliverDue() {
    uint64_t t = elapsedAt(Clock::now());
    if (bound_ && t > *bound_) {
      deliverThrough(*bound_);
      reachBound();
    }
    return deliverThrough(t);
  }

  bool deliverThrough(uint64_t through) {
    bool delivered = false;
    while (schedule_.due(through)) {
      deliverEvent(sink_, schedule_.takeNext());
      delivered = true;
    }
    return delivered;
  }

  [[noreturn]] void reachBound() {
    // exit() does not stop the device: the window is closed first.
    endRunAtBound(exitScreenshot_, *bound_, [this] { quitSdl(); });
  }

  void quitSdl() {
    if (!window_)
      return;
    if (x11WindowDestroyed()) {
      // SDL cannot take down a window that is gone (it waits for its
      // unmapping); the process ends without it, and so does its display.
      window_->abandon();
      window_.reset();
      return;
    }
    window_.reset();
    SDL_Quit();
  }

  Options options_;
  InputSink &sink_;
  uint32_t uptime_;
  std::optional<uint32_t> bound_;
  std::string exitScreenshot_;
  std::unique_ptr<SdlWindow> window_;
  SdlPumpPace pump_;
  Clock::time_point start_; // when the window was up
  Schedule schedule_;
  bool closed_ = false;
  bool away_ = false;       // the window is not the active one
  bool heldByHand_ = false; // paused with the Pause key
  Clock::duration pausedFor_{0};
  std::optional<Clock::time_point> noteUntil_; // when the note goes
  HICON iconShown_ = nullptr; // the icon the desktop window carries
  bool pressed_ = false;      // the left button went down on the screen
  int pressX_ = 0, pressY_ = 0;
};

} // namespace

std::unique_ptr<Backend> makeSdlBackend(const Options &options,
                                        InputSink &sink) {
  // A windowed program: let the desktop composite it, blank its screen and
  // take the click that focuses the window as a tap.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // SDL gives the desktop a title with non-ASCII characters only in the
  // user's locale.
  std::setlocale(LC_CTYPE, "");
  catchX11Errors();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "device: %s\n", SDL_GetError());
    return nullptr;
  }
  if (showsNothing(SDL_GetCurrentVideoDriver())) {
    std::fprintf(stderr, "device: no desktop display (SDL found only '%s')\n",
                 SDL_GetCurrentVideoDriver());
    SDL_Quit();
    return nullptr;
  }
  // Keys only, never text: an input method must not swallow them.
  SDL_StopTextInput();
  auto window = std::make_unique<SdlWindow>(options.screenWidth,
                                            options.screenHeight, options.zoom);
  if (!window->ok()) {
    std::fprintf(stderr, "device: %s\n", window->error().c_str());
    window.reset();
    SDL_Quit();
    return nullptr;
  }
  return std::make_unique<SdlBackend>(options, sink, std::move(window));
}

} // namespace device
