// Several poll points can share a millisecond of the handset's clock: an
// event placed at one of them ("5.2") arrives there, and the recording of a
// run names the poll point each event arrived at, so that a replay delivers
// it there again.
#include "platform/files/script.h"
#include "platform/startup/control.h"
#include "platform/winapi.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string readAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The recording's event lines, without its header.
std::vector<std::string> events(const std::string &path) {
  std::vector<std::string> lines;
  std::istringstream in(readAll(path));
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#')
      lines.push_back(line);
  return lines;
}

struct Arrival {
  const char *scripted;
  const char *recorded;
  int poll; // which of the program's poll points below delivers it
};

TEST(PollPointTest, AnEventArrivesAtThePollPointItNames) {
  // The program's poll points: Sleep(5) (0 to 5 ms), three Sleep(0) at 5,
  // Sleep(1) (to 6), Sleep(0) at 6.
  const DWORD sleeps[] = {5, 0, 0, 0, 1, 0};
  const Arrival arrivals[] = {
      {"5 down UP", "5 down UP", 0},
      {"5.1 down LEFT", "5.1 down LEFT", 1},
      {"5.3 down RIGHT", "5.3 down RIGHT", 3},
      // Past the last poll point of 5 ms: it arrives as the clock leaves.
      {"5.9 down DOWN", "5.4 down DOWN", 4},
      {"6.1 up UP", "6.1 up UP", 5},
  };
  std::string script;
  for (const Arrival &a : arrivals)
    script += std::string(a.scripted) + "\n";
  device::Options o;
  std::string error;
  ASSERT_TRUE(device::files::parseScript(script, o.script, error)) << error;
  o.recordPath = testing::TempDir() + "poll_point_test.rec";
  device::startup::start(o);
  std::vector<int> arrivedAt;
  size_t seen = 0;
  for (int i = 0; i < int(std::size(sleeps)); ++i) {
    Sleep(sleeps[i]);
    // Each line is in the file as soon as the event arrived.
    for (size_t n = events(o.recordPath).size(); seen < n; ++seen)
      arrivedAt.push_back(i);
  }
  device::startup::finishRun();
  device::startup::stop();
  std::vector<std::string> recorded = events(o.recordPath);
  ASSERT_EQ(recorded.size(), std::size(arrivals));
  ASSERT_EQ(arrivedAt.size(), std::size(arrivals));
  for (size_t i = 0; i < std::size(arrivals); ++i) {
    EXPECT_EQ(recorded[i], arrivals[i].recorded) << arrivals[i].scripted;
    EXPECT_EQ(arrivedAt[i], arrivals[i].poll) << arrivals[i].scripted;
  }
}

// A modal loop's wait is a poll point too: an event at its third poll
// point of 500 ms arrives after two waits that found nothing at 500.
TEST(PollPointTest, AModalWaitCountsItsPollPoints) {
  device::Options o;
  std::string error;
  ASSERT_TRUE(device::files::parseScript("500.2 down UP\n", o.script, error))
      << error;
  o.recordPath = testing::TempDir() + "poll_point_wait_test.rec";
  device::startup::start(o);
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"PollPointWindow";
  RegisterClassW(&wc);
  HWND w = CreateWindowExW(0, L"PollPointWindow", L"Poll", WS_VISIBLE, 0, 26,
                           240, 268, nullptr, nullptr, nullptr, nullptr);
  SetForegroundWindow(w);
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) && m.message != WM_KEYDOWN)
    DispatchMessageW(&m);
  EXPECT_EQ(m.message, UINT(WM_KEYDOWN));
  EXPECT_EQ(device::startup::elapsed(), 500u);
  device::startup::finishRun();
  device::startup::stop();
  EXPECT_EQ(events(o.recordPath), (std::vector<std::string>{"500.2 down UP"}));
}

} // namespace
