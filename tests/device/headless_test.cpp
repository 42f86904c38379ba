/*
 * Checks that the headless device's clock moves by sleeps, polls and waits, and that scripted
 * keys, taps and screenshots happen at their appointed millisecond. The first half drives a
 * backend directly and logs what reaches its input sink; the second starts the whole device and
 * observes it through the tick count, window messages and PNG files. Event times count from the
 * start of the run, whereas the tick count also includes the uptime. Cases that end the process
 * use EXPECT_EXIT, which runs its statement in a child, so the parent's clock and log stay where
 * they were.
 */
#include "platform/device/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/startup/control.h"
#include "platform/winapi.h"
#include "tests/support/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using device::Options;
using device::ScriptEvent;
using Type = ScriptEvent::Type;

// `at` is elapsed time, not a tick count. Type::Key stands for a whole press: the sink gets a down
// and an up in the same millisecond. Type::Down and Type::Up give one half each.
ScriptEvent keyAt(uint32_t at, Type type, UINT key) {
  ScriptEvent e;
  e.at = at;
  e.type = type;
  e.key = key;
  return e;
}

ScriptEvent tapAt(uint32_t at, int x, int y) {
  ScriptEvent e;
  e.at = at;
  e.type = Type::Tap;
  e.x = x;
  e.y = y;
  return e;
}

ScriptEvent screenshotAt(uint32_t at, const std::string &path) {
  ScriptEvent e;
  e.at = at;
  e.type = Type::Screenshot;
  // The path sits behind a shared pointer to a const string, so copies of the event share one
  // string.
  e.path = std::make_shared<const std::string>(path);
  return e;
}

// ---- The backend on its own: what reaches the input sink, and when.

// Writes down each input with the milliseconds since the start at which it
// arrived; with `echo` also on stderr, for the runs that end the process.
class RecordingSink : public device::InputSink {
public:
  // Entries read like "100 down 37": elapsed time, direction, key code. The time comes from the
  // backend's clock at the moment of the call, so `backend` must be set before any input arrives.
  void key(UINT vk, bool down) override {
    note(std::to_string(elapsed()) + (down ? " down " : " up ") +
         std::to_string(vk));
  }
  void tap(int x, int y) override {
    note(std::to_string(elapsed()) + " tap " + std::to_string(x) + "," +
         std::to_string(y));
  }
  void close() override { note("close"); }

  // Not owned. The backend's factory needs the sink first, so make() fills this in afterwards.
  device::Backend *backend = nullptr;
  uint32_t uptime = 0;
  bool echo = false;
  std::vector<std::string> log;

private:
  // Unsigned subtraction stays right when the tick count wraps: with an uptime of 0xFFFFFFF0 and
  // now() at 0x10 it gives 0x20.
  uint32_t elapsed() const { return backend->now() - uptime; }
  void note(const std::string &line) {
    log.push_back(line);
    if (echo)
      std::fprintf(stderr, "[%s]\n", line.c_str());
  }
};

class HeadlessBackendTest : public testing::Test {
protected:
  void make(Options options) {
    sink.uptime = options.uptime;
    backend = device::headless::makeHeadlessBackend(options, sink);
    sink.backend = backend.get();
  }
  uint32_t elapsed() const { return backend->now() - sink.uptime; }

  // Declared before the backend and so destroyed after it: the backend never outlives the sink it
  // reports to.
  RecordingSink sink;
  std::unique_ptr<device::Backend> backend;
};

using Log = std::vector<std::string>;

TEST_F(HeadlessBackendTest, TheClockMovesOnlyWhenTheProgramWaits) {
  Options o;
  o.uptime = 5000;
  make(o);
  EXPECT_EQ(backend->now(), 5000u);
  EXPECT_EQ(backend->now(), 5000u) << "reading the clock lets no time pass";
  backend->sleep(30);
  EXPECT_EQ(backend->now(), 5030u);
  // A poll that finds nothing costs one millisecond, which keeps a program that polls in a loop
  // moving towards its next event. Sleeping for 0 and showing a picture cost nothing.
  backend->idle();
  EXPECT_EQ(backend->now(), 5031u);
  backend->sleep(0);
  EXPECT_EQ(backend->now(), 5031u);
  backend->show(device::Surface(2, 2, device::PixelFormat::Xrgb32),
                RECT{0, 0, 2, 2});
  EXPECT_EQ(backend->now(), 5031u);
}

TEST_F(HeadlessBackendTest, EventsArriveEachAtItsOwnTime) {
  Options o;
  o.script = {keyAt(100, Type::Key, VK_LEFT),    keyAt(150, Type::Down, VK_F1),
              keyAt(150, Type::Up, VK_F1),       tapAt(300, 12, 34),
              keyAt(1000, Type::Key, VK_RETURN), keyAt(1001, Type::Key, 0x41)};
  make(o);
  // Stops one millisecond short, so that the single millisecond of the idle() below brings the key
  // at 100.
  backend->sleep(99);
  EXPECT_TRUE(sink.log.empty()) << "nothing is due before 100";
  backend->idle();
  EXPECT_EQ(sink.log, (Log{"100 down 37", "100 up 37"}));
  // One long sleep delivers everything on the way, each at its own time,
  // and ends where it was asked to.
  backend->sleep(900);
  // 100 + 900 = 1000, so the event at 1001 stays in the queue and is missing from the log below.
  EXPECT_EQ(elapsed(), 1000u);
  EXPECT_EQ(sink.log,
            (Log{"100 down 37", "100 up 37", "150 down 112", "150 up 112",
                 "300 tap 12,34", "1000 down 13", "1000 up 13"}));
}

TEST_F(HeadlessBackendTest, AWaitJumpsToTheNextEvent) {
  Options o;
  o.script = {keyAt(500, Type::Down, VK_UP), keyAt(500, Type::Up, VK_UP),
              keyAt(800, Type::Key, VK_DOWN)};
  make(o);
  backend->sleep(10);
  // From 10 the wait jumps straight to 500 and delivers both events due then, leaving the one at
  // 800 for the second wait.
  backend->wait();
  EXPECT_EQ(elapsed(), 500u);
  EXPECT_EQ(sink.log, (Log{"500 down 38", "500 up 38"}));
  backend->wait();
  EXPECT_EQ(elapsed(), 800u);
  EXPECT_EQ(sink.log.size(), 4u);
}

TEST_F(HeadlessBackendTest, ScheduledEventsJoinInTimeOrder) {
  Options o;
  o.script = {keyAt(200, Type::Down, VK_LEFT)};
  make(o);
  backend->schedule(keyAt(200, Type::Up, VK_LEFT)); // after the one at 200
  // Scheduled last but due first: the queue goes by time, and among equal times by the order of
  // arrival.
  backend->schedule(keyAt(100, Type::Key, VK_RIGHT));
  backend->sleep(300);
  EXPECT_EQ(sink.log,
            (Log{"100 down 39", "100 up 39", "200 down 37", "200 up 37"}));
  // An event whose time has gone by comes at once, and the clock does not
  // go back for it.
  backend->schedule(keyAt(50, Type::Key, VK_ESCAPE));
  backend->wait();
  EXPECT_EQ(elapsed(), 300u);
  EXPECT_EQ(sink.log.back(), "300 up 27");
}

TEST_F(HeadlessBackendTest, TheTickCountWrapsWhileTheElapsedTimeGoesOn) {
  Options o;
  // 16 ms before the 32-bit tick count wraps. The script time 0x20 is elapsed time, so the key is
  // due when now() reads 0x10; comparing it with the tick count itself would deliver it at the
  // wrong moment.
  o.uptime = 0xFFFFFFF0u;
  o.script = {keyAt(0x20, Type::Key, VK_UP)};
  make(o);
  EXPECT_EQ(backend->now(), 0xFFFFFFF0u);
  backend->sleep(0x10);
  EXPECT_EQ(backend->now(), 0u);
  EXPECT_TRUE(sink.log.empty());
  backend->sleep(0x0F);
  EXPECT_EQ(backend->now(), 0x0Fu);
  EXPECT_TRUE(sink.log.empty()) << "the event is due at 0x20 elapsed";
  backend->idle();
  EXPECT_EQ(sink.log, (Log{"32 down 38", "32 up 38"}));
}

TEST_F(HeadlessBackendTest, TheRealClockStillDeliversTheScriptAndSleeps) {
  Options o;
  o.realtime = true;
  o.uptime = 1000;
  o.script = {keyAt(2, Type::Key, VK_UP)};
  make(o);
  backend->sleep(5);
  // Real time gives only a lower bound, since a sleep may overrun.
  EXPECT_GE(backend->now() - 1000u, 5u);
  ASSERT_EQ(sink.log.size(), 2u);
  // The arrival time varies from run to run, so the entry is compared from its first space on.
  EXPECT_EQ(sink.log[0].substr(sink.log[0].find(' ')), " down 38");
}

using HeadlessBackendDeathTest = HeadlessBackendTest;

TEST_F(HeadlessBackendDeathTest, ARunEndsAtItsBoundWithStatus3) {
  Options o;
  o.until = 1000;
  o.script = {keyAt(1000, Type::Key, VK_LEFT), keyAt(1001, Type::Key, VK_UP)};
  make(o);
  // The child's log vector is lost when it exits; stderr is what EXPECT_EXIT can match.
  sink.echo = true;
  backend->sleep(999);
  // What is due at the bound itself still arrives; what comes later not.
  EXPECT_EXIT(backend->sleep(5), testing::ExitedWithCode(3),
              "\\[1000 down 37\\]\n\\[1000 up 37\\]\n.*reached its bound of "
              "1000 ms");
  // A sleep that ends exactly at the bound is still inside the run.
  backend->sleep(1);
  EXPECT_EQ(elapsed(), 1000u);
}

TEST_F(HeadlessBackendDeathTest, AWaitWithNothingLeftGoesToTheBound) {
  Options o; // no --until: the default bound
  make(o);
  EXPECT_EXIT(backend->wait(), testing::ExitedWithCode(3),
              "reached its bound of " + std::to_string(device::DEFAULT_UNTIL) +
                  " ms");
  // A sleep that lands on the bound is inside the run; the next poll is not.
  EXPECT_EXIT(backend->sleep(device::DEFAULT_UNTIL);
              backend->idle(), testing::ExitedWithCode(3), "reached its bound");
}

TEST_F(HeadlessBackendDeathTest, TheRealClockHasItsBoundToo) {
  Options o;
  o.realtime = true;
  o.until = 1;
  o.script = {keyAt(1, Type::Key, VK_UP)};
  make(o);
  // The pattern leaves out the key's arrival time, which the real clock does not fix.
  sink.echo = true;
  EXPECT_EXIT(backend->sleep(50), testing::ExitedWithCode(3),
              "down 38\\].*reached its bound of 1 ms");
}

// ---- The clock and the script through the API of a running device.

std::string tempPath(const std::string &name) {
  return testing::TempDir() + "headless_test_" + name;
}

class DeviceClockTest : public testing::Test {
protected:
  // Each test gets a running device with default options. A test that needs its own calls
  // startWith(), which starts again over the running one, and TearDown stops whichever is current.
  void SetUp() override { device::startup::start(Options{}); }
  void TearDown() override { device::startup::stop(); }

  void startWith(const Options &o) { device::startup::start(o); }

  // A shown, focused window on the screen, its start-up messages handled.
  HWND makeWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"HeadlessTestWindow";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, L"HeadlessTestWindow", L"Clock", WS_VISIBLE, 0,
                             26, 240, 268, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(w, SW_SHOW);
    SetForegroundWindow(w);
    UpdateWindow(w);
    MSG m;
    // Stops at the first poll that finds nothing, with 50 as a cap. Polls can move the clock, so
    // callers should measure from elapsed() and not assume that 0 ms have passed.
    for (int i = 0; i < 50 && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); ++i)
      DispatchMessageW(&m);
    return w;
  }
};

TEST_F(DeviceClockTest, SleepAndEmptyPollsMoveTheTickCount) {
  Options o;
  o.uptime = 7000;
  startWith(o);
  EXPECT_EQ(GetTickCount(), 7000u);
  EXPECT_EQ(device::startup::elapsed(), 0u);
  Sleep(30);
  EXPECT_EQ(GetTickCount(), 7030u);
  MSG m;
  // A poll filtered to a message nobody posts finds nothing.
  EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  // The empty poll cost one millisecond, as idle() does on the backend.
  EXPECT_EQ(GetTickCount(), 7031u);
  EXPECT_EQ(device::startup::elapsed(), 31u);
}

TEST_F(DeviceClockTest, AScriptedKeyArrivesWhenTheClockPassesIt) {
  Options o;
  o.script = {keyAt(100, Type::Key, VK_LEFT)};
  startWith(o);
  HWND w = makeWindow();
  ASSERT_TRUE(IsWindow(w));
  // Guards the subtraction below: it is unsigned, and a start-up longer than 99 ms would turn it
  // into an enormous sleep.
  ASSERT_LT(device::startup::elapsed(), 99u);
  Sleep(99 - device::startup::elapsed());
  std::vector<std::string> got;
  MSG m;
  // The clock stands at 99, so an empty poll moves it to 100 and brings the key. The cap of 20
  // turns a key that never comes into a failure, not an endless loop.
  for (int i = 0; i < 20 && got.size() < 2; ++i) {
    if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
      continue;
    if (m.message == WM_KEYDOWN || m.message == WM_KEYUP)
      got.push_back(std::to_string(device::startup::elapsed()) +
                    (m.message == WM_KEYDOWN ? " down " : " up ") +
                    std::to_string(m.wParam) +
                    (m.hwnd == w ? "" : " elsewhere"));
    DispatchMessageW(&m);
  }
  EXPECT_EQ(got, (Log{"100 down 37", "100 up 37"}));
}

TEST_F(DeviceClockTest, AModalWaitJumpsToTheNextScriptedKey) {
  Options o;
  o.script = {keyAt(5000, Type::Key, VK_RETURN)};
  startWith(o);
  HWND w = makeWindow();
  MSG m;
  // GetMessageW blocks once the queue is empty, and that wait carries the clock to 5000. The loop
  // ends with the key message still in m, undispatched, for the checks below.
  while (GetMessageW(&m, nullptr, 0, 0) && m.message != WM_KEYDOWN)
    DispatchMessageW(&m);
  EXPECT_EQ(m.message, UINT(WM_KEYDOWN));
  EXPECT_EQ(m.hwnd, w);
  EXPECT_EQ(m.wParam, WPARAM(VK_RETURN));
  EXPECT_EQ(device::startup::elapsed(), 5000u);
}

TEST_F(DeviceClockTest, AScreenshotEventWritesTheScreenAsPng) {
  std::string path = tempPath("event.png");
  // Removes what an earlier run may have left, so that a screenshot that was never written cannot
  // pass.
  std::remove(path.c_str());
  HWND w = makeWindow();
  HDC dc = GetDC(w);
  // 40 x 40 pixels of red and, below, a single blue one: a file with red and blue swapped, or with
  // a shifted edge, gives other counts.
  RECT red = {10, 20, 50, 60};
  HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &red, brush);
  RECT blue = {60, 20, 61, 21};
  HBRUSH blueBrush = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(dc, &blue, blueBrush);
  DeleteObject(brush);
  DeleteObject(blueBrush);
  ReleaseDC(w, dc);
  device::startup::schedule(
      screenshotAt(device::startup::elapsed() + 10, path));
  // Ends exactly on the event's time, which is enough for it to be carried out.
  Sleep(10);

  const testsupport::Picture shot = testsupport::readPng(path);
  ASSERT_FALSE(shot.empty()) << path;
  const int width = shot.width, height = shot.height;
  const std::vector<uint32_t> &pixels = shot.pixels;
  ASSERT_EQ(width, device::startup::screenWidth());
  ASSERT_EQ(height, device::startup::screenHeight());
  // Counts every differing pixel but reports just the first four, so a wholly wrong picture does
  // not flood the output.
  int mismatches = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (pixels[size_t(y) * size_t(width) + size_t(x)] !=
              device::startup::screenPixel(x, y) &&
          ++mismatches < 5)
        ADD_FAILURE() << "pixel " << x << "," << y;
  EXPECT_EQ(mismatches, 0);
  // The file holds the drawing, not just a blank screen.
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xFF0000u), 40 * 40);
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0x0000FFu), 1);
  std::remove(path.c_str());
}

using DeviceClockDeathTest = DeviceClockTest;

// An output the user asked for that cannot be written ends the run at once
// with its reason and status 2, not with the run's ordinary status.
TEST_F(DeviceClockDeathTest, AFailedOutputEndsTheRunWith2) {
  // `ask` sets the options that request an output, `run` brings the device to the point where
  // writing it fails, and `message` is a pattern for stderr. /dev/full can be opened but refuses
  // the data, while the missing directory already fails on opening, so both kinds of error are
  // covered.
  const struct {
    const char *name;
    std::function<void(Options &)> ask;
    std::function<void()> run;
    std::string message;
  } cases[] = {
      {"a scripted screenshot",
       [](Options &o) { o.script = {screenshotAt(5, "/dev/full")}; },
       [] { Sleep(10); },
       "^device: screenshot: cannot write '/dev/full': No space left on "
       "device\n"},
      {"the screenshot at the bound",
       [](Options &o) {
         // The Sleep(500) of this case crosses the bound at 200, so the exit screenshot is
         // attempted there. Its failure takes precedence: status 2, not the bound's 3.
         o.until = 200;
         o.screenshotAtExit = "/nonexistent/dir/shot.png";
       },
       [] { Sleep(500); },
       "^device: screenshot: cannot write '/nonexistent/dir/shot.png': No "
       "such file or directory\n"},
      {"the screenshot at the end",
       [](Options &o) { o.screenshotAtExit = "/dev/full"; },
       [] { device::startup::finishRun(); },
       "screenshot: cannot write '/dev/full'"},
      {"the trace, closed at the bound",
       [](Options &o) {
         o.until = 200;
         o.tracePath = "/dev/full";
       },
       [] { Sleep(500); },
       "^device: trace: cannot write '/dev/full': No space left on "
       "device\n"},
      {"the trace, closed at the end",
       [](Options &o) { o.tracePath = "/dev/full"; },
       [] {
         GetTickCount();
         device::startup::finishRun();
       },
       "^device: trace: cannot write '/dev/full': No space left on "
       "device\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Options o;
    c.ask(o);
    // Started in the child alone: this process must not hold a failing
    // output when it goes on.
    EXPECT_EXIT(
        {
          startWith(o);
          makeWindow(); // something to trace
          c.run();
        },
        testing::ExitedWithCode(2), c.message);
  }
  // A screenshot asked for through the control API only reports.
  EXPECT_FALSE(device::startup::saveScreenshot("/nonexistent/dir/shot.png"));
}

TEST_F(DeviceClockDeathTest, TheBoundSavesTheExitScreenshotAndEndsWith3) {
  std::string atBound = tempPath("at_bound.png");
  std::string atExit = tempPath("at_exit.png");
  std::remove(atBound.c_str());
  std::remove(atExit.c_str());
  Options o;
  o.until = 200;
  o.screenshotAtExit = atExit;
  // Due exactly at the bound, so it is still carried out before the run ends, alongside the exit
  // screenshot.
  o.script = {screenshotAt(200, atBound)};
  startWith(o);
  EXPECT_EXIT(Sleep(500), testing::ExitedWithCode(3),
              "reached its bound of 200 ms");
  // The child wrote both files before it ended; they outlast it on disk, so the parent can read
  // them here.
  const testsupport::Picture bound = testsupport::readPng(atBound);
  const testsupport::Picture end = testsupport::readPng(atExit);
  EXPECT_EQ(bound.width, 240);
  EXPECT_EQ(bound.height, 320);
  EXPECT_EQ(end.width, 240);
  EXPECT_EQ(end.height, 320);
  std::remove(atBound.c_str());
  std::remove(atExit.c_str());
}

} // namespace
