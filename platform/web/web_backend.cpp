#include "platform/web/web_backend.h"

#include "platform/base/utf8.h"
#include "platform/device/device.h"
#include "platform/device/presentation.h"
#include "platform/device/schedule.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// The page's side, in web_library.js.
extern "C" {
double orvalis_web_now();
// Yields to the browser for up to `ms` (at once again when 0), or until
// the page has input for the program.
void orvalis_web_wait(int ms);
// The page's next input for the program: kind, and two values.
int orvalis_web_take(int *event);
int orvalis_web_paused();
void orvalis_web_show(const uint8_t *rgba, int width, int height, int x0,
                      int y0, int x1, int y1);
void orvalis_web_clock(double handsetMs, int paused);
void orvalis_web_front(const char *title, const char *left, int leftEnabled,
                       const char *right, int rightEnabled);
void orvalis_web_checkpoint(const char *name, double handsetMs);
}

namespace device::web {

namespace {

// How long a blocking wait may go without input before it returns to its
// caller's loop, as in the desktop window.
constexpr double WAIT_LIMIT = 100;
// How far the handset's clock may lag behind the real one and still catch
// up; past it the rest is let go, as a pause is.
constexpr double CATCH_UP_LIMIT = 250;
// A program that never has to wait for the real clock (one behind it)
// still gives the page a turn this often, for its input and its frames.
constexpr double TURN_EVERY = 8;
// How often a paused handset looks whether the page let it go on.
constexpr int PAUSED_LOOK = 250;

// The page's input kinds (web_library.js).
enum InputKind { KEY_DOWN = 1, KEY_UP = 2, TAP = 3, CLOSE = 4 };

class WebBackend final : public Backend {
public:
  WebBackend(const Options &options, InputSink &sink)
      : sink_(sink), uptime_(options.uptime), bound_(options.until),
        width_(options.screenWidth), height_(options.screenHeight),
        rgba_(size_t(width_) * size_t(height_) * 4, 0),
        start_(orvalis_web_now()), lastTurn_(start_) {
    for (const ScriptEvent &e : options.script)
      schedule_.add(e);
  }

  // The handset's clock moves only at poll points, by the headless rules,
  // and each poll point waits for the real clock to catch up with it (see
  // sdl_backend.cpp): a run recorded here replays headless exactly.
  uint32_t now() override { return uptime_ + uint32_t(handset_); }

  void sleep(uint32_t ms) override {
    uint64_t target = handset_ + ms;
    uint64_t until = bound_ ? std::min(target, *bound_ + 1) : target;
    for (;;) {
      double left = realTime(until) - orvalis_web_now();
      if (left <= 0)
        break;
      turn(int(std::ceil(left)));
      take();
      holdWhilePaused();
    }
    forgiveLag(until);
    advanceTo(target);
    service();
    deliverHeld();
  }

  void idle() override {
    uint64_t target = handset_ + 1;
    double now = orvalis_web_now();
    double due = realTime(target);
    if (now < due)
      turn(int(std::ceil(due - now)));
    else if (now - lastTurn_ >= TURN_EVERY)
      turn(0);
    forgiveLag(target);
    advanceTo(target);
    service();
    deliverHeld();
  }

  void wait() override {
    double limit = orvalis_web_now() + WAIT_LIMIT;
    bool scripted = false;
    for (;;) {
      service();
      if (!held_.empty())
        break;
      double wake = std::min(limit, nextWake());
      double now = orvalis_web_now();
      if (now >= wake) {
        scripted = wake < limit;
        break;
      }
      turn(int(std::ceil(wake - now)));
    }
    advanceTo(clockAfterWait(handset_, elapsedAt(orvalis_web_now()),
                             scripted && held_.empty(), bound_, schedule_));
    deliverHeld();
  }

  void show(const Surface &screen, const RECT &changed) override {
    showFront();
    present(screen, changed);
  }

  void schedule(const ScriptEvent &event) override { schedule_.add(event); }

private:
  // The handset's milliseconds since the start that the real clock reads:
  // it leaves out the time the handset stood paused (and lag let go).
  uint64_t elapsedAt(double real) const {
    double ms = real - start_ - pausedFor_;
    return ms <= 0 ? 0 : uint64_t(ms);
  }
  double realTime(uint64_t handsetMs) const {
    return start_ + pausedFor_ + double(handsetMs);
  }

  void forgiveLag(uint64_t target) {
    double lag = orvalis_web_now() - realTime(target);
    if (lag > CATCH_UP_LIMIT)
      pausedFor_ += lag - CATCH_UP_LIMIT;
  }

  // The browser's turn: the page runs (its input, its frames) meanwhile.
  void turn(int ms) {
    orvalis_web_clock(double(handset_), 0);
    orvalis_web_wait(ms);
    lastTurn_ = orvalis_web_now();
  }

  void advanceTo(uint64_t target) {
    if (bound_ && target > *bound_) {
      deliverThrough(*bound_);
      handset_ = std::max(handset_, *bound_);
      // The page keeps the screen as the run left it.
      endRunAtBound(uint32_t(*bound_), [this] {
        const Surface &screen = Device::get().screen();
        present(screen, RECT{0, 0, screen.width(), screen.height()});
        orvalis_web_clock(double(handset_), 0);
      });
    }
    deliverThrough(target);
    handset_ = target;
  }

  // Each event is delivered with the clock at its own time, as headless.
  // A script's screenshot is no file here: the page is shown the screen
  // as it stands, at that time, and may hold the handset there.
  void deliverThrough(uint64_t through) {
    while (schedule_.due(through)) {
      ScriptEvent e = schedule_.takeNext();
      handset_ = std::max<uint64_t>(handset_, e.at);
      if (e.type == ScriptEvent::Type::Screenshot) {
        const Surface &screen = Device::get().screen();
        present(screen, RECT{0, 0, screen.width(), screen.height()});
        orvalis_web_checkpoint(screenshotFile(e).c_str(), double(handset_));
        continue;
      }
      deliverEvent(sink_, e);
    }
  }

  void take() {
    int e[3];
    while (orvalis_web_take(e)) {
      switch (e[0]) {
      case KEY_DOWN:
      case KEY_UP:
        held_.push_back({HeldInput::Kind::Key, UINT(e[1]), e[0] == KEY_DOWN});
        break;
      case TAP:
        held_.push_back({HeldInput::Kind::Tap, 0, false, e[1], e[2]});
        break;
      case CLOSE:
        held_.push_back({HeldInput::Kind::Close});
        break;
      default:
        break;
      }
    }
  }

  void service() {
    take();
    holdWhilePaused();
  }

  // While the page is hidden, not focused, paused by hand or held at a
  // screenshot, no time passes for the program and no input reaches it
  // (the page drops what comes meanwhile); the page shows its veil.
  void holdWhilePaused() {
    if (!orvalis_web_paused())
      return;
    double began = orvalis_web_now();
    // The veil goes over the screen as the program left it.
    const Surface &screen = Device::get().screen();
    present(screen, RECT{0, 0, screen.width(), screen.height()});
    orvalis_web_clock(double(handset_), 1);
    while (orvalis_web_paused())
      orvalis_web_wait(PAUSED_LOOK);
    pausedFor_ += orvalis_web_now() - began;
    orvalis_web_clock(double(handset_), 0);
    lastTurn_ = orvalis_web_now();
  }

  void deliverHeld() {
    std::vector<HeldInput> input;
    input.swap(held_);
    for (const HeldInput &in : input)
      in.deliverTo(sink_);
  }

  double nextWake() const {
    double wake = 1e300;
    if (!schedule_.empty())
      wake = realTime(std::max<uint64_t>(handset_, schedule_.nextTime()));
    if (bound_)
      wake = std::min(wake, realTime(*bound_ + 1));
    return wake;
  }

  // The changed box as the page's RGBA; the page draws it at its next
  // frame.
  void present(const Surface &screen, const RECT &changed) {
    int x0 = std::clamp(int(changed.left), 0, width_);
    int x1 = std::clamp(int(changed.right), 0, width_);
    int y0 = std::clamp(int(changed.top), 0, height_);
    int y1 = std::clamp(int(changed.bottom), 0, height_);
    if (x0 >= x1 || y0 >= y1 || screen.width() != width_ ||
        screen.height() != height_)
      return;
    for (int y = y0; y < y1; ++y) {
      uint8_t *out = rgba_.data() + (size_t(y) * size_t(width_) + x0) * 4;
      for (int x = x0; x < x1; ++x, out += 4) {
        Rgb p = screen.pixel(x, y);
        out[0] = uint8_t(p >> 16);
        out[1] = uint8_t(p >> 8);
        out[2] = uint8_t(p);
        out[3] = 255;
      }
    }
    orvalis_web_show(rgba_.data(), width_, height_, x0, y0, x1, y1);
  }

  // The front program's title and the labels of its soft keys, told to
  // the page when they change.
  void showFront() {
    Presentation *p = Device::get().presentation();
    if (!p)
      return;
    FrontProgram front = p->frontProgram();
    std::string title = base::toUtf8(front.title);
    std::string left = base::toUtf8(front.softKeys[0].label);
    std::string right = base::toUtf8(front.softKeys[1].label);
    std::string shown = title + '\n' + left + '\n' + right + '\n' +
                        char('0' + front.softKeys[0].enabled) +
                        char('0' + front.softKeys[1].enabled);
    if (shown == frontShown_)
      return;
    frontShown_ = shown;
    orvalis_web_front(title.c_str(), left.c_str(), front.softKeys[0].enabled,
                      right.c_str(), front.softKeys[1].enabled);
  }

  InputSink &sink_;
  uint32_t uptime_;
  std::optional<uint64_t> bound_;
  int width_, height_;
  std::vector<uint8_t> rgba_;
  double start_;         // the real time at the start, in ms
  double lastTurn_;      // when the page last had a turn
  double pausedFor_ = 0; // paused, or lag let go
  uint64_t handset_ = 0; // the handset's ms since the start
  Schedule schedule_;
  std::vector<HeldInput> held_;
  std::string frontShown_;
};

} // namespace

std::unique_ptr<Backend> makeWebBackend(const Options &options,
                                        InputSink &sink) {
  return std::make_unique<WebBackend>(options, sink);
}

} // namespace device::web
