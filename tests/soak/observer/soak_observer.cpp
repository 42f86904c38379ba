// The soak builds' observer: linked into each program with the linker's
// --wrap of MessageBoxW and PeekMessageW, and otherwise the program as it
// ships. It plays: seeded random keys, soft keys, taps, the HELP pop-up and
// the About box, scheduled a stretch ahead from the program's own polls, so
// the input never runs out and is never held far ahead. Each "Game Over!"
// box ends a game: when it is dismissed the observer notes the device's
// object counts and the process's memory, and after the wanted number of
// games it writes the report and closes the program as the desktop
// window's close does.
//
// ORVALIS_SOAK_GAMES  games to play (default 1000)
// ORVALIS_SOAK_SEED   the input's seed (default 1)
// ORVALIS_SOAK_REPORT the report's file (default soak.report)
#include "platform/startup/control.h"
#include "platform/winapi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <malloc.h>
#include <random>
#include <string>

// The API has C++ linkage, so the linker wraps the functions' mangled
// names (see tests/CMakeLists.txt); these name the two sides of each.
#define MESSAGE_BOX "_Z11MessageBoxWP6HWND__PKwS2_j"
#define PEEK_MESSAGE "_Z12PeekMessageWP6tagMSGP6HWND__jjj"
int realMessageBoxW(HWND, LPCWSTR, LPCWSTR, UINT) asm("__real_" MESSAGE_BOX);
int wrapMessageBoxW(HWND, LPCWSTR, LPCWSTR, UINT) asm("__wrap_" MESSAGE_BOX);
BOOL realPeekMessageW(LPMSG, HWND, UINT, UINT,
                      UINT) asm("__real_" PEEK_MESSAGE);
BOOL wrapPeekMessageW(LPMSG, HWND, UINT, UINT,
                      UINT) asm("__wrap_" PEEK_MESSAGE);

namespace {

// The input is scheduled this far ahead of the clock, in stretches.
constexpr uint32_t AHEAD_MS = 20000;
constexpr uint32_t STRETCH_MS = 10000;
constexpr uint32_t OPENING_MS = 1500; // the first game's own opening
// The default screen; the left soft key's half of the bar is not tapped,
// as it closes the program.
constexpr int SCREEN_WIDTH = 240, SCREEN_HEIGHT = 320, BAR_HEIGHT = 26;
constexpr int OK_X = 228, OK_Y = 13; // "ok" of a box, at the taskbar's end

struct Snapshot {
  device::startup::Counts counts{};
  long rssKb = 0;     // RssAnon: the process's own memory, not its code
  long peakKb = 0;    // VmHWM (code pages count there as first used)
  long heapBytes = 0; // what malloc has handed out and not taken back
};

long statusField(const char *name) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const size_t length = std::strlen(name);
  while (std::getline(in, line))
    if (line.compare(0, length, name) == 0)
      return std::strtol(line.c_str() + length, nullptr, 10);
  return -1;
}

// The heap in use; -1 under AddressSanitizer, whose allocator malloc's
// figures do not describe.
long heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return -1;
#else
  const struct mallinfo2 heap = mallinfo2();
  return long(heap.uordblks + heap.hblkhd);
#endif
}

Snapshot snapshot() {
  return Snapshot{device::startup::counts(), statusField("RssAnon:"),
                  statusField("VmHWM:"), heapInUse()};
}

long setting(const char *name, long otherwise) {
  const char *value = std::getenv(name);
  return value && *value ? std::strtol(value, nullptr, 10) : otherwise;
}

class Soak {
public:
  Soak()
      : games_(setting("ORVALIS_SOAK_GAMES", 1000)),
        random_(uint32_t(setting("ORVALIS_SOAK_SEED", 1))) {
    const char *report = std::getenv("ORVALIS_SOAK_REPORT");
    reportPath_ = report && *report ? report : "soak.report";
  }

  // Called at every poll of the program's loops.
  void poll() {
    const uint32_t now = device::startup::elapsed();
    if (!started_) {
      started_ = true;
      scheduled_ = now;
      // The first game opens the pop-up and the About box, so that what
      // they allocate is counted in the first game's figures.
      at(200, key(VK_F2));
      at(400, key(VK_ESCAPE));
      at(600, key(VK_F2));
      at(800, key(VK_RETURN));
      at(1200, key(VK_RETURN));
      scheduled_ += OPENING_MS;
    }
    while (!closing_ && scheduled_ < now + AHEAD_MS)
      scheduleStretch();
  }

  // Called when a message box has been dismissed: the death box ends a
  // game. The figures are taken after it, so that the first game's count
  // what the box itself allocates on its first showing.
  void boxDismissed(LPCWSTR caption) {
    if (!caption || std::wcscmp(caption, L"Game Over!") != 0)
      return;
    ++played_;
    const Snapshot s = snapshot();
    if (played_ == 1)
      first_ = s;
    last_ = s;
    if (played_ == games_ && !closing_) {
      closing_ = true;
      writeReport();
      device::ScriptEvent close;
      close.type = device::ScriptEvent::Type::Close;
      close.at = device::startup::elapsed() + 1;
      device::startup::schedule(close);
    }
  }

private:
  static device::ScriptEvent key(UINT code) {
    device::ScriptEvent e;
    e.type = device::ScriptEvent::Type::Key;
    e.key = code;
    return e;
  }
  static device::ScriptEvent tap(int x, int y) {
    device::ScriptEvent e;
    e.type = device::ScriptEvent::Type::Tap;
    e.x = x;
    e.y = y;
    return e;
  }

  void at(uint32_t offset, device::ScriptEvent e) {
    e.at = scheduled_ + offset;
    device::startup::schedule(e);
  }

  int pick(int below) {
    return std::uniform_int_distribution<int>(0, below - 1)(random_);
  }

  // Random input for the next STRETCH_MS: mostly arrows, some of them two
  // at once (which turns the menu edition's snake back into its trail),
  // and Enter, Escape, the HELP soft key and the About box, taps.
  void scheduleStretch() {
    static constexpr UINT ARROWS[] = {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN};
    const uint32_t end = scheduled_ + STRETCH_MS;
    uint32_t t = scheduled_;
    while (t < end) {
      t += 40 + uint32_t(pick(300));
      const int roll = pick(100);
      device::ScriptEvent e;
      auto put = [&](uint32_t when, device::ScriptEvent event) {
        event.at = when;
        device::startup::schedule(event);
      };
      if (roll < 50) {
        put(t, key(ARROWS[pick(4)]));
      } else if (roll < 65) {
        put(t, key(ARROWS[pick(4)]));
        put(t + 5, key(ARROWS[pick(4)]));
      } else if (roll < 72) {
        e.type = device::ScriptEvent::Type::Down;
        e.key = ARROWS[pick(4)];
        put(t, e);
        e.type = device::ScriptEvent::Type::Up;
        put(t + 30 + uint32_t(pick(200)), e);
      } else if (roll < 82) {
        put(t, key(VK_RETURN));
      } else if (roll < 86) {
        put(t, key(VK_F2)); // HELP, then its About
        put(t + 100, key(VK_RETURN));
      } else if (roll < 89) {
        put(t, key(VK_ESCAPE));
      } else if (roll < 95) {
        int x = pick(SCREEN_WIDTH), y = pick(SCREEN_HEIGHT);
        if (y >= SCREEN_HEIGHT - BAR_HEIGHT && x < SCREEN_WIDTH / 2)
          x += SCREEN_WIDTH / 2;
        put(t, tap(x, y));
      } else {
        put(t, tap(OK_X, OK_Y));
      }
    }
    scheduled_ = end;
  }

  void writeReport() {
    std::FILE *f = std::fopen(reportPath_.c_str(), "w");
    if (!f) {
      std::fprintf(stderr, "soak: cannot write %s\n", reportPath_.c_str());
      std::exit(2);
    }
    std::fprintf(f, "games %d\nms %u\n", played_, device::startup::elapsed());
    for (const auto &[name, s] : {std::pair{"first", first_}, {"last", last_}})
      std::fprintf(f, "%s %d %d %d %d %ld %ld %ld\n", name, s.counts.gdiObjects,
                   s.counts.deviceContexts, s.counts.windows,
                   s.counts.resources, s.rssKb, s.peakKb, s.heapBytes);
    if (std::fclose(f) != 0) {
      std::fprintf(stderr, "soak: cannot write %s\n", reportPath_.c_str());
      std::exit(2);
    }
  }

  int games_;
  std::mt19937 random_; // not rand(): the game's fruit draws from that
  std::string reportPath_;
  bool started_ = false;
  bool closing_ = false;
  uint32_t scheduled_ = 0; // input is scheduled up to this time
  int played_ = 0;
  Snapshot first_, last_;
};

Soak &soak() {
  static Soak s;
  return s;
}

} // namespace

int wrapMessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  const int result = realMessageBoxW(owner, text, caption, type);
  soak().boxDismissed(caption);
  return result;
}

BOOL wrapPeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax,
                      UINT removeFlags) {
  soak().poll();
  return realPeekMessageW(msg, window, filterMin, filterMax, removeFlags);
}
