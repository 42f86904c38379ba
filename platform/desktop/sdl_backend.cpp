#include "platform/desktop/sdl_backend.h"

#include "platform/base/quote.h"
#include "platform/base/termination_signal.h"
#include "platform/base/utf8.h"
#include "platform/desktop/poll_rhythm.h"
#include "platform/desktop/sdl_keys.h"
#include "platform/desktop/sdl_pump_pace.h"
#include "platform/desktop/sdl_window.h"
#include "platform/desktop/sdl_x11.h"
#include "platform/device/device.h"
#include "platform/device/presentation.h"
#include "platform/device/schedule.h"
#include "platform/files/picture_folder.h"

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
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

namespace device::desktop {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long a blocking wait may go without input before it returns to its
// caller's loop.
constexpr milliseconds WAIT_LIMIT{100};
// How far the handset's clock may lag behind the real one and still catch
// up: past it (a stopped process, a machine that slept) the rest is let go,
// as a pause is, rather than played through at full speed.
constexpr milliseconds CATCH_UP_LIMIT{250};
// How often a paused window looks for other starts' requests to come
// forward: soon enough for a person, and a wake-up that costs nothing.
constexpr milliseconds PAUSED_LOOK{250};
// How long the window shows that it took a screenshot.
constexpr milliseconds NOTE_TIME{1500};
// How many milliseconds before the program's next action, foreseen from its
// rhythm, an idle poll point stops waiting and polls each millisecond again.
constexpr uint64_t RHYTHM_LEAD = 2;

// The desktop names the program and the screen: "Orvalis — 240×320".
std::string programTitle(const std::wstring &title, const Options &o) {
  return base::toUtf8(title) + " \u2014 " + std::to_string(o.screenWidth) +
         "\u00D7" + std::to_string(o.screenHeight);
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
        bound_(options.until), window_(std::move(window)),
        start_(Clock::now()) {
    for (const ScriptEvent &e : options.script)
      schedule_.add(e);
  }

  ~SdlBackend() override { quitSdl(); }

  // The handset's clock moves only at poll points, by the headless rules,
  // and each poll point waits for the real clock to catch up with it: what
  // the program reads is a function of its input and of when that input
  // was delivered, so a run recorded here replays headless exactly.
  // Tick arithmetic is 32-bit and wraps; the elapsed time does not.
  uint32_t now() override { return uptime_ + uint32_t(handset_); }

  void sleep(uint32_t ms) override {
    programRested(true);
    uint64_t target = handset_ + ms;
    keepPaceTo(target);
    advanceTo(target);
    lookAtDesktop();
    deliverHeld();
  }

  void idle() override {
    uint64_t calls = Device::get().trace().programCalls();
    rhythm_.polled(handset_, calls != callsSeen_);
    callsSeen_ = calls;
    uint64_t target = handset_ + 1;
    // Rest until the real clock reaches the new millisecond, so that a
    // program polling for its next move keeps its pace to the millisecond
    // without burning a core; where its rhythm shows the next move, rest
    // until just before it (see restUntil). The menu's one poll between
    // two sleeps does not wait: the sleep after it waits for its
    // millisecond as well as its own, so the program is at most that
    // millisecond ahead of the real clock while it draws its frame.
    Clock::time_point due =
        rhythm_.sleepFollows() ? Clock::now() : realTime(target);
    Clock::time_point until = restUntil(target, due);
    for (;;) {
      // Input, or another start's request, ends the long rest: the clock
      // then catches up with the real time, poll point by poll point, and
      // the input is delivered at the millisecond it came.
      Clock::time_point end = held_.empty() && !woken_ ? until : due;
      if (Clock::now() >= end)
        break;
      waitForEvent(end);
    }
    woken_ = false;
    forgiveLag(target);
    advanceTo(target);
    lookAtDesktop();
    deliverHeld();
  }

  void wait() override {
    programRested(false);
    Clock::time_point limit = Clock::now() + WAIT_LIMIT;
    bool scripted = false;
    for (;;) {
      service();
      // Another start's request is served by the loop that waits.
      if (!held_.empty() || woken_)
        break;
      Clock::time_point wake = std::min(limit, nextWake());
      if (Clock::now() >= wake) {
        scripted = wake < limit;
        break;
      }
      waitForEvent(wake);
    }
    woken_ = false;
    advanceTo(clockAfterWait(handset_, elapsedAt(Clock::now()),
                             scripted && held_.empty(), bound_, schedule_));
    deliverHeld();
  }

  void show(const Surface &screen, const RECT &changed) override {
    if (!window_ || x11WindowDestroyed())
      return;
    if (Presentation *p = Device::get().presentation())
      showProgram(p->frontProgram());
    window_->present(screen, changed);
    touchedX();
    // On X the display's events are seen by the poll of the next wait, or
    // in Xlib's queue when the frame's reply brought them.
    if (x11ConnectionFd() < 0)
      pump_.frameSent();
  }

  void schedule(const ScriptEvent &event) override { schedule_.add(event); }

  void raise() override {
    if (window_ && !x11WindowDestroyed())
      window_->raise();
    touchedX();
  }

private:
  // The desktop window carries the front program's title and the icon of
  // its window class, as the handset's taskbar would show them; a frame
  // that changes neither costs a comparison.
  void showProgram(const FrontProgram &front) {
    if (!front.title.empty() && front.title != titleShown_) {
      titleShown_ = front.title;
      window_->setTitle(programTitle(titleShown_, options_));
    }
    if (!front.icon || front.iconKey == iconShown_)
      return;
    iconShown_ = front.iconKey;
    window_->setIcon(*front.icon, front.iconMask);
  }

  // How long an idle poll point that moves the clock to `target` (due at
  // `due`) may rest. While the program keeps a rhythm (PollRhythm), until
  // RHYTHM_LEAD ms before its next action, so that the program wakes a few
  // times per action instead of every millisecond; the poll points in
  // between then run one after another as the clock catches up, each
  // moving it by its own millisecond, so the program reads the same ticks
  // as ever and acts at the same one. Never past a scripted event, the
  // bound or WAIT_LIMIT (the lag stays well inside CATCH_UP_LIMIT), and
  // not while input waits for its millisecond.
  Clock::time_point restUntil(uint64_t target, Clock::time_point due) const {
    std::optional<uint64_t> next = rhythm_.nextAction();
    if (!next || *next < target + RHYTHM_LEAD || !held_.empty())
      return due;
    Clock::time_point until = std::min(
        {realTime(*next - RHYTHM_LEAD), nextWake(), Clock::now() + WAIT_LIMIT});
    return std::max(due, until);
  }

  // A sleep or a blocking wait: the program's pace is its own again.
  void programRested(bool sleeping) {
    if (sleeping)
      rhythm_.slept();
    else
      rhythm_.waited();
    callsSeen_ = Device::get().trace().programCalls();
  }

  // The real time since the start that the handset's clock follows: it
  // leaves out the time the handset stood paused (and lag let go).
  uint64_t elapsedAt(Clock::time_point t) const {
    return uint64_t(
        std::chrono::duration_cast<milliseconds>(t - start_ - pausedFor_)
            .count());
  }

  // When the handset's clock is due to read this many milliseconds since
  // the start.
  Clock::time_point realTime(uint64_t handsetMs) const {
    return start_ + pausedFor_ + milliseconds(handsetMs);
  }

  // A poll point that moves the clock to `target` waits for the real time
  // of it, serving the desktop meanwhile (its input is held for the end of
  // the poll point). A program behind the real clock waits for nothing:
  // each poll point still moves the clock by its own amount, so the clock
  // never runs ahead of the program, and catches up as the program does.
  void keepPaceTo(uint64_t target) {
    // A sleep past the bound ends the run at the bound's time.
    uint64_t until = bound_ ? std::min(target, *bound_ + 1) : target;
    for (;;) {
      Clock::time_point due = realTime(until);
      if (Clock::now() >= due)
        break;
      // Input is delivered at the sleep's end whenever it comes: the
      // sleep need not wake for it, only look at the end.
      waitForEvent(due, false);
      clearNote();
    }
    forgiveLag(until);
  }

  // Lag past CATCH_UP_LIMIT is not caught up but let go.
  void forgiveLag(uint64_t target) {
    Clock::duration lag = Clock::now() - realTime(target);
    if (lag <= CATCH_UP_LIMIT)
      return;
    pausedFor_ += lag - CATCH_UP_LIMIT;
    heldUpToNow();
  }

  // Input held while the time it came at was let go (a pause, lag) came
  // at the time now left behind: no later than now.
  void heldUpToNow() {
    uint64_t latest = elapsedAt(Clock::now());
    for (HeldInput &in : held_)
      in.at = std::min(in.at, latest);
  }

  // The handset's clock moves to `target`, delivering each scripted event
  // that falls due on the way at its own time, as headless.
  void advanceTo(uint64_t target) {
    if (bound_ && target > *bound_) {
      deliverThrough(*bound_);
      handset_ = std::max(handset_, *bound_);
      reachBound();
    }
    deliverThrough(target);
    handset_ = target;
  }

  bool paused() const {
    return !closed_ && (heldByHand_ || (away_ && options_.pauseWhenAway));
  }

  // While paused the program is held here: no time passes for it and no
  // input reaches it, and the process sleeps in SDL's wait until the
  // window is active again (or is closed, which ends the pause). SDL cannot
  // wait on the registry's socket too, so the wait looks at it every
  // PAUSED_LOOK: another start's request brings the window forward at
  // once (which ends a pause for being away), and the program serves the
  // request itself when it runs again.
  void holdWhilePaused() {
    if (!paused() || !window_)
      return;
    Clock::time_point began = Clock::now();
    window_->setNote("PAUSED", true);
    SDL_Event e;
    while (paused()) {
      if (SDL_WaitEventTimeout(&e, int(PAUSED_LOOK.count())))
        handle(e);
      noticeOutsideClose();
      if (Device::running() && Device::get().presentation() &&
          Device::get().presentation()->raiseRequested())
        window_->raise();
      clearNote();
    }
    window_->setNote("", false);
    noteUntil_.reset();
    touchedX();
    pausedFor_ += Clock::now() - began;
    heldUpToNow();
  }

  // F12, the window's own key: the handset's screen, pixel for pixel, as a
  // new picture in the user's pictures folder; while paused too, as the
  // program left it (the veil is the window's, not the screen's).
  bool screenshotKey(const SDL_KeyboardEvent &k) {
    if (k.keysym.sym != SDLK_F12)
      return false;
    if (!k.repeat) {
      char when[32];
      std::time_t now = std::time(nullptr);
      std::strftime(when, sizeof when, "%Y%m%d-%H%M%S", std::localtime(&now));
      std::string folder = files::picturesFolder(), error;
      std::string path = files::saveNewPng(
          Device::get().screen(), folder,
          std::string(program_invocation_short_name) + "-" + when, error);
      if (path.empty()) {
        std::fprintf(stderr, "device: cannot save a screenshot in %s: %s\n",
                     base::quoted(folder).c_str(), error.c_str());
        return true;
      }
      std::fprintf(stderr, "device: screenshot saved to %s\n",
                   base::quoted(path).c_str());
      window_->setNote("SCREENSHOT SAVED", paused());
      noteUntil_ = Clock::now() + NOTE_TIME;
    }
    return true;
  }

  // The screenshot's note goes after a moment, for the pause's if paused.
  void clearNote() {
    if (noteUntil_ && Clock::now() >= *noteUntil_) {
      noteUntil_.reset();
      touchedX();
      window_->setNote(paused() ? "PAUSED" : "", paused());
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
    window_->setZoom(step ? window_->zoom() + step : window_->fittingZoom());
    return true;
  }

  // The window's own keys: Pause or Ctrl+P pauses and resumes by hand.
  bool pauseKey(const SDL_KeyboardEvent &k) {
    bool pause = k.keysym.sym == SDLK_PAUSE ||
                 (k.keysym.sym == SDLK_p && (k.keysym.mod & KMOD_CTRL));
    if (pause && !k.repeat)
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

  // Takes the desktop's pending events; the program's input among them is
  // held for the poll point's end.
  void service() {
    pump_.looked(Clock::now());
    touchedX(); // what the events' handling asked of the server
    SDL_PumpEvents();
    SDL_Event e;
    // One read of the display for all of them: SDL_PollEvent would read
    // it again for each.
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) >
           0)
      handle(e);
    noticeOutsideClose();
    holdWhilePaused();
    clearNote();
  }

  // The program's input of this poll point, stamped with the handset's
  // time now.
  void deliverHeld() {
    if (held_.empty())
      return;
    // Input that came at a later millisecond than the clock reads (it
    // came while the clock caught up) waits for its millisecond.
    auto due = std::find_if(held_.begin(), held_.end(), [this](const auto &in) {
      return in.at > handset_;
    });
    std::vector<HeldInput> input(held_.begin(), due);
    held_.erase(held_.begin(), due);
    for (const HeldInput &in : input)
      in.deliverTo(sink_);
  }

  // When the next scripted event or the bound falls due.
  Clock::time_point nextWake() const {
    Clock::time_point wake = Clock::time_point::max();
    if (!schedule_.empty())
      wake = realTime(std::max<uint64_t>(handset_, schedule_.nextTime()));
    if (bound_)
      wake = std::min(wake, realTime(*bound_ + 1));
    return wake;
  }

  // The end of a poll point: the desktop's events are taken when some have
  // been read already, or when no wait has looked for a while (a program
  // behind the real clock does not wait, and would not see them). A wait
  // that found nothing on the display's connection leaves nothing to read.
  void lookAtDesktop() {
    if (pump_.due(Clock::now()) || desktopEventsRead()) {
      service();
      return;
    }
    noticeOutsideClose();
    holdWhilePaused();
    clearNote();
  }

  // Whether the desktop's events wait already in SDL's or Xlib's queue,
  // where a poll of the display's connection cannot see them (a frame's
  // reply reads them, say). Both queues are looked at every time, without
  // a system call: any Xlib call of SDL's or ours may have read events
  // into them, and one left there waits until the next event comes.
  bool desktopEventsRead() {
    return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || x11EventsRead();
  }

  // SDL or Xlib was asked something: Xlib may hold requests to send.
  void touchedX() { flushOwed_ = true; }

  // Sleeps until `until` or the next desktop event, which it takes, or
  // another start's request (woken_). On X one poll waits on the display's
  // connection and the registry's socket together: a wake is one system
  // call, and events are read only when there are some.
  // A wait not `forInput` sleeps first (a timer alone costs the kernel
  // less than a poll that sleeps on two sockets) and then looks once.
  void waitForEvent(Clock::time_point until, bool forInput = true) {
    Clock::time_point t = Clock::now();
    if (until <= t)
      return;
    if (int display = x11ConnectionFd(); display >= 0) {
      if (desktopEventsRead()) {
        service();
        return;
      }
      if (flushOwed_) {
        // Requests of ours that Xlib holds may be what the server's
        // answer waits for.
        flushOwed_ = false;
        x11Flush();
      }
      if (!forInput) {
        std::this_thread::sleep_until(
            std::min<Clock::time_point>(until, t + WAIT_LIMIT));
        t = until = Clock::now();
      }
      Presentation *p =
          Device::running() ? Device::get().presentation() : nullptr;
      pollfd looks[2] = {{display, POLLIN, 0},
                         {p ? p->watchRequests() : -1, POLLIN, 0}};
      auto rest = std::chrono::duration_cast<std::chrono::nanoseconds>(
          std::min<Clock::duration>(until - t, WAIT_LIMIT));
      timespec timeout{time_t(rest.count() / 1000000000),
                       long(rest.count() % 1000000000)};
      int ready = ppoll(looks, looks[1].fd >= 0 ? 2 : 1, &timeout, nullptr);
      pump_.looked(Clock::now());
      if (ready > 0) {
        if (looks[1].revents) {
          p->requestsArrived();
          woken_ = true;
        }
        if (looks[0].revents)
          service();
      }
      noticeOutsideClose();
      holdWhilePaused();
      return;
    }
    auto left = std::chrono::duration_cast<milliseconds>(until - t).count();
    if (left < 1) {
      // SDL waits in whole milliseconds: the rest is a plain sleep.
      std::this_thread::sleep_until(until);
      return;
    }
    SDL_Event e;
    int timeout = int(std::min<long long>(left, WAIT_LIMIT.count()));
    if (SDL_WaitEventTimeout(&e, timeout))
      handle(e);
    noticeOutsideClose();
    holdWhilePaused();
  }

  // A window that the X server destroyed under the program (a forced close,
  // another client's) is closed as its close button would close it. An
  // error about it may come with any call, so this looks at the mark. A
  // termination signal (the start-up code's handler marks it) is a close
  // too, as headless: this is asked after every wait, and no wait is
  // longer than WAIT_LIMIT (PAUSED_LOOK while paused).
  void noticeOutsideClose() {
    if (x11WindowDestroyed() || base::takeTerminationSignal())
      closeOnce();
  }

  void handle(const SDL_Event &e) {
    switch (e.type) {
    case SDL_QUIT:
      closeOnce();
      return;
    case SDL_SYSWMEVENT:
      if (x11WindowDestroyed(e))
        closeOnce();
      return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE)
        closeOnce();
      else
        windowEvent(e.window);
      return;
    case SDL_KEYDOWN:
      keyDown(e.key);
      return;
    case SDL_KEYUP:
      keyUp(e.key);
      return;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && !paused())
        pressed_ = window_->toScreen(e.button.x, e.button.y, pressX_, pressY_);
      return;
    case SDL_MOUSEBUTTONUP:
      // A stylus taps where it touched down.
      if (e.button.button != SDL_BUTTON_LEFT || !pressed_)
        return;
      pressed_ = false;
      hold({HeldInput::Kind::Tap, 0, false, pressX_, pressY_});
      return;
    default:
      return;
    }
  }

  // A desktop key reaches the program as a press and then its release, or
  // not at all: the window's own keys and the keys pressed while paused stay
  // unheard, whichever key is let go first. The desktop's auto-repeat
  // arrives as further key-downs, as the handset's keypad repeats a held
  // key.
  void keyDown(const SDL_KeyboardEvent &k) {
    if (pauseKey(k) || screenshotKey(k) || zoomKey(k) || paused())
      return;
    UINT vk = virtualKeyFor(k.keysym.sym);
    if (!vk)
      return;
    if (keyHeard(k) == keysDown_.end())
      keysDown_.emplace_back(k.keysym.scancode, vk);
    hold({HeldInput::Kind::Key, vk, true});
  }

  // The release of a key the program heard pressed, as the key it heard;
  // one let go while paused is heard when the program runs again.
  void keyUp(const SDL_KeyboardEvent &k) {
    auto down = keyHeard(k);
    if (down == keysDown_.end())
      return;
    hold({HeldInput::Kind::Key, down->second, false});
    keysDown_.erase(down);
  }

  // Where the program's press of this desktop key is in keysDown_.
  std::vector<std::pair<SDL_Scancode, UINT>>::iterator
  keyHeard(const SDL_KeyboardEvent &k) {
    return std::find_if(keysDown_.begin(), keysDown_.end(), [&](const auto &d) {
      return d.first == k.keysym.scancode;
    });
  }

  // Input waits for the end of a poll point at or after the millisecond it
  // came at.
  void hold(HeldInput in) {
    in.at = elapsedAt(Clock::now());
    held_.push_back(in);
  }

  // The window manager sends SDL_QUIT after the window's own close: the
  // program hears of it once.
  void closeOnce() {
    if (closed_)
      return;
    closed_ = true;
    hold({HeldInput::Kind::Close});
  }

  // Each event is delivered with the clock at its own time, as headless.
  void deliverThrough(uint64_t through) {
    while (schedule_.due(through)) {
      ScriptEvent e = schedule_.takeNext();
      handset_ = std::max<uint64_t>(handset_, e.at);
      deliverEvent(sink_, e);
    }
  }

  [[noreturn]] void reachBound() {
    // exit() does not stop the device: the window is closed first.
    endRunAtBound(uint32_t(*bound_), [this] { quitSdl(); });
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

  // The device's, which outlives its backend: a copy would hold the
  // script's events once more.
  const Options &options_;
  InputSink &sink_;
  uint32_t uptime_;
  // 64 bits, so that the first millisecond past the largest bound is one.
  std::optional<uint64_t> bound_;
  std::unique_ptr<SdlWindow> window_;
  SdlPumpPace pump_;
  Clock::time_point start_; // when the window was up
  uint64_t handset_ = 0;    // the handset's ms since the start
  Schedule schedule_;
  // The desktop's input, held until the poll point ends.
  std::vector<HeldInput> held_;
  PollRhythm rhythm_;
  uint64_t callsSeen_ = 0; // the trace's count of the program's calls
  bool woken_ = false;     // another start's request came during a rest
  bool flushOwed_ = true;  // X work done since the last wait
  // The desktop keys down whose press the program heard, and as which key.
  std::vector<std::pair<SDL_Scancode, UINT>> keysDown_;
  bool closed_ = false;
  bool away_ = false;            // the window is not the active one
  bool heldByHand_ = false;      // paused with the Pause key
  Clock::duration pausedFor_{0}; // paused, or lag let go

  std::optional<Clock::time_point> noteUntil_; // when the note goes
  std::wstring titleShown_; // the program title the desktop window shows
  uintptr_t iconShown_ = 0; // the icon the desktop window carries
  bool pressed_ = false;    // the left button went down on the screen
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
  // The device takes SIGINT, SIGTERM and SIGHUP itself, one way in either
  // backend (SDL's own handler knows nothing of SIGHUP).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // SDL gives the desktop a title with non-ASCII characters only in the
  // user's locale.
  std::setlocale(LC_CTYPE, "");
  // The window takes keys only, never text (below), yet SDL opens the X
  // input method, which parses the locale's whole Compose table: about a
  // quarter of a windowed start, for sequences the window never composes.
  // With an empty table no key can start a sequence that the method would
  // hold back either.
  setenv("XCOMPOSEFILE", "/dev/null", 1);
  catchX11Errors();
  // SDL's error text echoes what it was given (a video driver's name, a
  // display's): it is outside text like any other.
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "device: %s\n", base::escaped(SDL_GetError()).c_str());
    return nullptr;
  }
  if (showsNothing(SDL_GetCurrentVideoDriver())) {
    std::fprintf(stderr, "device: no desktop display (SDL found only %s)\n",
                 base::quoted(SDL_GetCurrentVideoDriver()).c_str());
    SDL_Quit();
    return nullptr;
  }
  // Keys only, never text: an input method must not swallow them.
  SDL_StopTextInput();
  auto window = std::make_unique<SdlWindow>(options.screenWidth,
                                            options.screenHeight, options.zoom);
  if (!window->ok()) {
    std::fprintf(stderr, "device: %s\n",
                 base::escaped(window->error()).c_str());
    window.reset();
    SDL_Quit();
    return nullptr;
  }
  return std::make_unique<SdlBackend>(options, sink, std::move(window));
}

} // namespace device::desktop
