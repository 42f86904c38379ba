// The desktop window on a private X server of its own: keys and clicks that
// the X server delivers reach the program's queue as the handset's, a click
// on the bezel reaches nothing, closing the window closes the program once
// (even from inside a modal box), and scripts and the run's bound work on
// the real clock as they do headless.
#include "platform/startup/control.h"
#include "platform/winapi.h"

#include "tests/support/find_program.h"
#include "tests/support/picture.h"

#include <gtest/gtest.h>

#if __has_include(<SDL.h>)
#include <SDL.h>
#define ORVALIS_TEST_SDL 1
#endif

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int ZOOM = 2;
constexpr int BEZEL = 4 * ZOOM; // window pixels around the screen
constexpr int TASKBAR = 26;     // on the default 240 x 320 screen
constexpr const char *TITLE = "SdlBackendTest";
// SDL names the window's class after the program; xdotool finds the window
// by it, as it cannot read a title with non-ASCII characters.
constexpr const char *WINDOW_CLASS = "desktop_tests";
// How long the X server may take to start and input may take to arrive
// before the test gives up, rather than hang.
constexpr int PATIENCE_MS = 20000;
constexpr unsigned WATCHDOG_SECONDS = 120;

using testsupport::findProgram;
using testsupport::onPath;

// An X server of the test's own, on a display number it picks itself. It
// dies with the test process, however that ends.
class PrivateXServer {
public:
  bool start(std::string &error) {
    std::string program = findProgram("Xvfb");
    int fds[2];
    if (program.empty() || pipe2(fds, O_CLOEXEC) != 0) {
      error = "cannot run Xvfb";
      return false;
    }
    int childFd = fds[1] == 3 ? 4 : 3;
    std::string fdText = std::to_string(childFd);
    // The abstract socket only, and no reset: tests/program/x_server.cpp
    // says why.
    const char *argv[] = {"Xvfb",      "-displayfd",  fdText.c_str(), "-screen",
                          "0",         "1024x768x24", "-nolisten",    "tcp",
                          "-nolisten", "unix",        "-noreset",     nullptr};
    pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      // Only calls that are safe between fork and exec.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent)
        _exit(127);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      dup2(fds[1], childFd);
      execv(program.c_str(), const_cast<char *const *>(argv));
      _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
      close(fds[0]);
      error = "cannot run Xvfb";
      return false;
    }
    // The server writes its display number once it takes clients.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, PATIENCE_MS) == 1 && read(fds[0], &c, 1) == 1 &&
           c != '\n')
      number += c;
    close(fds[0]);
    if (number.empty() || c != '\n') {
      stop();
      error = "Xvfb did not start";
      return false;
    }
    display_ = ":" + number;
    return true;
  }

  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }

  const std::string &display() const { return display_; }

private:
  pid_t pid_ = -1;
  std::string display_;
};

// A line of what the program's queue gave, for readable mismatches.
std::string describe(const MSG &m) {
  switch (m.message) {
  case WM_KEYDOWN:
    return "down " + std::to_string(m.wParam);
  case WM_KEYUP:
    return "up " + std::to_string(m.wParam);
  case WM_LBUTTONDOWN:
  case WM_LBUTTONUP:
    return std::string(m.message == WM_LBUTTONDOWN ? "press " : "release ") +
           std::to_string(short(LOWORD(m.lParam))) + "," +
           std::to_string(short(HIWORD(m.lParam)));
  case WM_CLOSE:
    return "close";
  default:
    return {};
  }
}

void clearEnvironment(const char *name, std::string &saved, bool &had) {
  const char *value = std::getenv(name);
  had = value != nullptr;
  saved = value ? value : "";
  unsetenv(name);
}

void restoreEnvironment(const char *name, const std::string &saved, bool had) {
  if (had)
    setenv(name, saved.c_str(), 1);
  else
    unsetenv(name);
}

class SdlBackendTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    if (!onPath("Xvfb") || !onPath("xdotool"))
      return;
    server_ = new PrivateXServer;
    if (!server_->start(serverError_)) {
      delete server_;
      server_ = nullptr;
    }
  }

  static void TearDownTestSuite() {
    if (server_)
      server_->stop();
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
#ifndef ORVALIS_TEST_SDL
    GTEST_SKIP() << "built without the desktop window";
#endif
    if (!onPath("Xvfb") || !onPath("xdotool"))
      GTEST_SKIP() << "Xvfb and xdotool are needed for the desktop window";
    ASSERT_NE(server_, nullptr) << serverError_;
    // A watchdog: input that never arrives fails the test instead of
    // hanging it.
    alarm(WATCHDOG_SECONDS);
    clearEnvironment("DISPLAY", savedDisplay_, hadDisplay_);
    clearEnvironment("SDL_VIDEODRIVER", savedDriver_, hadDriver_);
    setenv("DISPLAY", server_->display().c_str(), 1);
    // The private desktop has no session bus; without this SDL's libdbus
    // would try to launch one, and lose a buffer when that fails.
    clearEnvironment("DBUS_SESSION_BUS_ADDRESS", savedBus_, hadBus_);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    // The window sets the Compose table for the whole process as it opens
    // (sdl_backend.cpp): it goes back with the rest, for the tests after.
    clearEnvironment("XCOMPOSEFILE", savedCompose_, hadCompose_);
    environmentSet_ = true;
  }

  void TearDown() override {
    alarm(0);
    if (window_)
      DestroyWindow(window_);
    device::startup::stop();
    if (environmentSet_) {
      restoreEnvironment("DISPLAY", savedDisplay_, hadDisplay_);
      restoreEnvironment("SDL_VIDEODRIVER", savedDriver_, hadDriver_);
      restoreEnvironment("DBUS_SESSION_BUS_ADDRESS", savedBus_, hadBus_);
      restoreEnvironment("XCOMPOSEFILE", savedCompose_, hadCompose_);
    }
  }

  static device::Options windowed() {
    device::Options o;
    o.headless = false;
    o.zoom = ZOOM;
    return o;
  }

  // A device in a desktop window, and a program window filling the screen
  // below the taskbar, painted and shown, so that the desktop window
  // carries the program's title.
  void startProgram(const device::Options &options = windowed()) {
    device::startup::start(options);
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"SdlBackendTest";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    ASSERT_NE(RegisterClassW(&wc), 0);
    window_ = CreateWindowExW(0, L"SdlBackendTest", L"SdlBackendTest",
                              WS_VISIBLE, 0, TASKBAR, 240, 320 - TASKBAR,
                              nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(GetWindowRect(window_, &rect_));
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageW(&m);
  }

  // Runs xdotool on the desktop window; false when it failed.
  static bool xdotool(const std::string &commands) {
    std::string line = "timeout " + std::to_string(PATIENCE_MS / 1000) +
                       " xdotool search --sync --classname '^" + WINDOW_CLASS +
                       "$' " + commands + " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
  }

  // Takes messages through PeekMessageW, writing down the input ones (and
  // the milliseconds since the start at which each was posted), until
  // `count` are down or patience runs out.
  std::vector<std::string> take(size_t count,
                                std::vector<uint32_t> *postedAt = nullptr) {
    std::vector<std::string> got;
    auto giveUp = std::chrono::steady_clock::now() +
                  std::chrono::milliseconds(PATIENCE_MS);
    while (got.size() < count && std::chrono::steady_clock::now() < giveUp) {
      MSG m;
      if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
        continue;
      // The program window stays when the device closes it.
      if (m.message != WM_CLOSE)
        DispatchMessageW(&m);
      std::string line = describe(m);
      if (line.empty())
        continue;
      got.push_back(line);
      if (postedAt)
        postedAt->push_back(m.time -
                            (GetTickCount() - device::startup::elapsed()));
    }
    return got;
  }

  // A screen pixel as the program window's client coordinates.
  std::string clientPoint(int x, int y) const {
    return std::to_string(x - rect_.left) + "," + std::to_string(y - rect_.top);
  }

  HWND window_ = nullptr;
  RECT rect_{};

private:
  static PrivateXServer *server_;
  static std::string serverError_;
  std::string savedDisplay_, savedDriver_, savedBus_, savedCompose_;
  bool hadDisplay_ = false, hadDriver_ = false, hadBus_ = false,
       hadCompose_ = false;
  bool environmentSet_ = false;
};

PrivateXServer *SdlBackendTest::server_ = nullptr;
std::string SdlBackendTest::serverError_;

TEST_F(SdlBackendTest, DesktopKeysArriveAsTheHandsetsKeys) {
  startProgram();
  struct {
    const char *keysym;
    UINT vk;
  } const keys[] = {
      {"Left", VK_LEFT}, {"Up", VK_UP},         {"Right", VK_RIGHT},
      {"Down", VK_DOWN}, {"Return", VK_RETURN}, {"KP_Enter", VK_RETURN},
      {"KP_8", VK_UP},   {"KP_4", VK_LEFT},     {"KP_6", VK_RIGHT},
      {"KP_2", VK_DOWN}, {"KP_5", VK_RETURN},   {"F1", VK_F1},
      {"F2", VK_F2},     {"Escape", VK_ESCAPE}, {"a", 'A'},
      {"7", '7'},
  };
  std::string names;
  std::vector<std::string> expected;
  for (const auto &k : keys) {
    names += std::string(" ") + k.keysym;
    expected.push_back("down " + std::to_string(k.vk));
    expected.push_back("up " + std::to_string(k.vk));
  }
  ASSERT_TRUE(xdotool("windowfocus --sync %1 key --delay 10" + names));
  EXPECT_EQ(take(expected.size()), expected);
}

// The program hears a desktop key's release only after its press: the
// window's own keys (Ctrl+P, Ctrl+0, Pause) stay the window's whatever is
// let go first, a key pressed while paused stays unheard, and a key held
// across a pause is released when the program runs again. Each case ends
// with Return, so that what came before it has been taken.
TEST_F(SdlBackendTest, TheProgramHearsAKeysReleaseOnlyAfterItsPress) {
  startProgram();
  const struct {
    const char *name;
    const char *keys; // xdotool commands
    std::vector<std::string> heard;
  } cases[] = {
      {"CtrlPToPauseAndResumeLettingGoOfCtrlFirst",
       "keydown ctrl keydown p keyup ctrl keyup p "
       "keydown ctrl keydown p keyup ctrl keyup p",
       {}},
      {"Ctrl0LettingGoOfCtrlFirst",
       "keydown ctrl keydown 0 keyup ctrl keyup 0",
       {}},
      {"PThenCtrl",
       "keydown p keydown ctrl keyup p keyup ctrl",
       {"down 80", "up 80"}},
      {"AKeyHeldAcrossAPause",
       "keydown Left key Pause keyup Left key Pause",
       {"down 37", "up 37"}},
      {"AKeyPressedWhilePaused",
       "key Pause keydown Left key Pause keyup Left",
       {}},
  };
  for (const auto &c : cases) {
    std::vector<std::string> expected = c.heard;
    expected.insert(expected.end(), {"down 13", "up 13"});
    ASSERT_TRUE(
        xdotool(std::string("windowfocus --sync %1 ") + c.keys + " key Return"))
        << c.name;
    EXPECT_EQ(take(expected.size()), expected) << c.name;
  }
}

TEST_F(SdlBackendTest, ClickOnTheScreenIsATapAndOnTheBezelNothing) {
  startProgram();
  // The bezel just outside the screen's first and last columns, then the
  // first window pixel of the screen's first column and the last window
  // pixel of its last column.
  std::string clicks;
  auto click = [&](int wx, int wy) {
    clicks += " mousemove --window %1 --sync " + std::to_string(wx) + " " +
              std::to_string(wy) + " click 1";
  };
  click(BEZEL - 1, BEZEL + 100 * ZOOM);
  click(BEZEL + 240 * ZOOM, BEZEL + 100 * ZOOM);
  click(3, 3);
  click(BEZEL, BEZEL + 40 * ZOOM);
  click(BEZEL + 240 * ZOOM - 1, BEZEL + 200 * ZOOM + ZOOM - 1);
  ASSERT_TRUE(xdotool(clicks));
  std::vector<std::string> expected = {
      "press " + clientPoint(0, 40), "release " + clientPoint(0, 40),
      "press " + clientPoint(239, 200), "release " + clientPoint(239, 200)};
  EXPECT_EQ(take(expected.size()), expected);
}

TEST_F(SdlBackendTest, ScriptedInputComesAtItsTimeOnTheRealClock) {
  device::Options o = windowed();
  device::ScriptEvent e;
  e.at = 150;
  e.type = device::ScriptEvent::Type::Key;
  e.key = VK_DOWN;
  o.script.push_back(e);
  startProgram(o);
  std::vector<uint32_t> postedAt;
  EXPECT_EQ(take(2, &postedAt), (std::vector<std::string>{"down 40", "up 40"}));
  ASSERT_EQ(postedAt.size(), 2u);
  EXPECT_GE(postedAt[0], 150u) << "the key came early";
}

// The window's tick count moves by the headless rules: only at the
// program's poll points, by each one's own amount, whatever the real clock
// did meanwhile.
struct ClockCase {
  const char *name;
  void (*step)();
  uint32_t moves; // ms the tick count moves by
};
void PrintTo(const ClockCase &c, std::ostream *out) { *out << c.name; }

void emptyPeeks(int count) {
  for (int i = 0; i < count; ++i) {
    MSG m;
    if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
      ADD_FAILURE() << "the queue was not empty: " << m.message;
  }
}

const ClockCase CLOCK_CASES[] = {
    {"NoPollPoint",
     [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }, 0},
    {"AnEmptyPeek", [] { emptyPeeks(1); }, 1},
    {"TwentyEmptyPeeks", [] { emptyPeeks(20); }, 20},
    {"SleepZero", [] { Sleep(0); }, 0},
    {"SleepThirty", [] { Sleep(30); }, 30},
    // Work that took the real clock past the poll point's due time: the
    // tick count does not run ahead of the program.
    {"SlowWorkThenAnEmptyPeek",
     [] {
       std::this_thread::sleep_for(std::chrono::milliseconds(20));
       emptyPeeks(1);
     },
     1},
    {"SlowWorkThenSleepFive",
     [] {
       std::this_thread::sleep_for(std::chrono::milliseconds(20));
       Sleep(5);
     },
     5},
    {"SleepThenPeek",
     [] {
       Sleep(5);
       emptyPeeks(2);
     },
     7},
};

class SdlClockTest : public SdlBackendTest,
                     public ::testing::WithParamInterface<ClockCase> {};

TEST_P(SdlClockTest, TheTickCountMovesOnlyAtPollPointsByTheirOwnAmount) {
  startProgram();
  const DWORD before = GetTickCount();
  GetParam().step();
  EXPECT_EQ(GetTickCount() - before, GetParam().moves);
}

INSTANTIATE_TEST_SUITE_P(InTheWindow, SdlClockTest,
                         ::testing::ValuesIn(CLOCK_CASES),
                         [](const auto &info) {
                           return std::string(info.param.name);
                         });

// A sleep keeps the real clock's pace whatever the run's bound, the
// largest one (2^32 - 1 ms, where the first millisecond past it no longer
// fits in 32 bits) too. A first sleep lets the handset's clock catch up
// with a slow start; the second then waits for most of its time, however
// late the process wakes.
TEST_F(SdlBackendTest, ASleepKeepsThePaceUnderAnyBound) {
  for (std::optional<uint32_t> bound :
       {std::optional<uint32_t>{}, std::optional<uint32_t>{UINT32_MAX}}) {
    device::Options o = windowed();
    o.until = bound;
    startProgram(o); // a device of its own: the one before stops
    Sleep(100);
    const auto before = std::chrono::steady_clock::now();
    Sleep(1000);
    EXPECT_GE(std::chrono::steady_clock::now() - before,
              std::chrono::milliseconds(500))
        << "bound " << (bound ? std::to_string(*bound) : "none");
  }
}

TEST_F(SdlBackendTest, ABlockingWaitEndsAtTheScriptedEventsOwnTime) {
  device::Options o = windowed();
  device::ScriptEvent e;
  e.at = 400;
  e.type = device::ScriptEvent::Type::Key;
  e.key = VK_DOWN;
  o.script.push_back(e);
  startProgram(o);
  // Busy past the event's time, as a slow frame would be: the wait still
  // ends at the event's own time, as headless.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  MSG m;
  ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, UINT(WM_KEYDOWN));
  EXPECT_EQ(device::startup::elapsed(), 400u);
}

void fill(HDC dc, RECT r, COLORREF colour) {
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

TEST_F(SdlBackendTest, TheWindowShowsEachFrameZoomedInsideTheBezel) {
  if (!onPath("import"))
    GTEST_SKIP() << "ImageMagick's import is needed to read the window";
  startProgram();
  // Two frames, each changing a small part: both must reach the window.
  HDC dc = GetDC(window_);
  fill(dc, RECT{10, 10, 13, 12}, RGB(255, 0, 0));
  ReleaseDC(window_, dc);
  MSG m;
  PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
  dc = GetDC(window_);
  fill(dc, RECT{200, 250, 201, 251}, RGB(0, 0, 255));
  ReleaseDC(window_, dc);
  PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);

  std::string file = testing::TempDir() + "sdl_backend_window.png";
  std::string line =
      "timeout " + std::to_string(PATIENCE_MS / 1000) +
      " sh -c \"import -window $(xdotool search --sync --classname "
      "'^" +
      WINDOW_CLASS + "$' | head -n 1) " + file + "\" >/dev/null 2>&1";
  ASSERT_EQ(std::system(line.c_str()), 0);
  testsupport::Picture shown = testsupport::readPng(file);
  ASSERT_FALSE(shown.empty());
  std::remove(file.c_str());
  ASSERT_EQ(shown.width, 240 * ZOOM + 2 * BEZEL);
  ASSERT_EQ(shown.height, 320 * ZOOM + 2 * BEZEL);

  // Each window pixel of a screen pixel shows it: (x, y) is a screen pixel.
  auto block = [&](int x, int y) {
    std::vector<uint32_t> got;
    for (int dy = 0; dy < ZOOM; ++dy)
      for (int dx = 0; dx < ZOOM; ++dx)
        got.push_back(shown.at(BEZEL + x * ZOOM + dx, BEZEL + y * ZOOM + dy));
    return got;
  };
  auto all = [](uint32_t colour) {
    return std::vector<uint32_t>(size_t(ZOOM * ZOOM), colour);
  };
  const uint32_t red = 0xFF0000, blue = 0x0000FF, white = 0xFFFFFF;
  int top = TASKBAR;
  EXPECT_EQ(block(10, top + 10), all(red));
  EXPECT_EQ(block(12, top + 11), all(red));
  EXPECT_EQ(block(13, top + 11), all(white));
  EXPECT_EQ(block(12, top + 12), all(white));
  EXPECT_EQ(block(9, top + 10), all(white));
  EXPECT_EQ(block(200, top + 250), all(blue));
  EXPECT_EQ(block(201, top + 250), all(white));
  EXPECT_EQ(block(239, 319), all(white));
  EXPECT_NE(block(120, 5), all(white)) << "no taskbar";
  // The bezel is the same dark grey all round.
  uint32_t bezel = shown.at(0, 0);
  EXPECT_LT(bezel & 0xFF, 0x60u);
  EXPECT_EQ(shown.at(shown.width - 1, shown.height - 1), bezel);
  EXPECT_EQ(shown.at(shown.width - 1, 0), bezel);
}

#ifdef ORVALIS_TEST_SDL

void pushSdlEvent(Uint32 type, Uint8 windowEvent = 0) {
  SDL_Event e{};
  e.type = type;
  e.window.event = windowEvent;
  SDL_PushEvent(&e);
}

// What SDL reports when the desktop closes the window: the window's close,
// then the end of the application.
void closeTheDesktopWindow() {
  pushSdlEvent(SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE);
  pushSdlEvent(SDL_QUIT);
}

TEST_F(SdlBackendTest, ClosingTheWindowClosesTheProgramOnce) {
  startProgram();
  pushSdlEvent(SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE);
  EXPECT_EQ(take(1), std::vector<std::string>{"close"});
  // SDL's own end of the application, or a Ctrl-C in the terminal later,
  // must not close the program a second time.
  pushSdlEvent(SDL_QUIT);
  std::vector<std::string> later;
  for (int i = 0; i < 20; ++i) {
    MSG m;
    if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
      continue;
    later.push_back(describe(m));
    if (m.message != WM_CLOSE)
      DispatchMessageW(&m);
  }
  EXPECT_EQ(std::count(later.begin(), later.end(), "close"), 0);
}

TEST_F(SdlBackendTest, ClosingTheWindowEndsAModalBox) {
  startProgram();
  closeTheDesktopWindow();
  // The box's loop waits for input: the close must wake and end it (the
  // watchdog ends the test should it not).
  EXPECT_EQ(MessageBoxW(window_, L"Text", L"Box", MB_OK), IDOK);
  EXPECT_EQ(take(1), std::vector<std::string>{"close"});
}

#endif

using SdlBackendDeathTest = SdlBackendTest;

TEST_F(SdlBackendDeathTest, TheBoundSavesTheScreenAndEndsTheRunWith3) {
  std::string shot = testing::TempDir() + "sdl_backend_bound.png";
  std::remove(shot.c_str());
  // The run happens in a child process, which opens a window of its own.
  EXPECT_EXIT(
      {
        device::Options o = windowed();
        o.until = 200;
        o.screenshotAtExit = shot;
        startProgram(o);
        for (;;) {
          MSG m;
          if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&m);
        }
      },
      testing::ExitedWithCode(3), "reached its bound of 200 ms");
  // A sleep that would pass the bound ends the run at the bound, as
  // headless (the watchdog ends the test should it not).
  EXPECT_EXIT(
      {
        device::Options o = windowed();
        o.until = 200;
        startProgram(o);
        Sleep(0xFFFFFFFF); // INFINITE
      },
      testing::ExitedWithCode(3), "reached its bound of 200 ms");
  testsupport::Picture saved = testsupport::readPng(shot);
  ASSERT_FALSE(saved.empty()) << "no exit screenshot";
  EXPECT_EQ(saved.width, 240);
  EXPECT_EQ(saved.height, 320);
  EXPECT_EQ(saved.at(120, 160), 0xFFFFFFu) << "not the program's window";
  std::remove(shot.c_str());
}

} // namespace
