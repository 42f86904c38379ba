// The device's demo program run headless from a script, checked by its exit
// status and by pixels of its screenshot; and the same program's logic run
// here, so that the device's object counts can show that it leaves nothing.
#include "tests/support/picture.h"
#include "tools/demo/demo_window.h"
#include "user_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace user_test {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t STRIPES[] = {0xC82828, 0x28A03C, 0x2850C8, 0xE6C828};

// Runs a program and returns its exit status (-1 when it did not exit).
int runProgram(const std::vector<std::string> &args) {
  std::vector<char *> argv;
  for (const std::string &a : args)
    argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}

class DemoProgramTest : public ::testing::Test {
protected:
  void SetUp() override {
    char dir[] = "/tmp/orvalis-demo-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string dir_;
};

TEST_F(DemoProgramTest, RunsFromAScriptAndDrawsItsPicture) {
  const std::string demo =
      std::string(ORVALIS_BINARY_DIR) + "/tools/demo/orvalis-demo";
  ASSERT_TRUE(fs::exists(demo)) << demo;
  const std::string shot = dir_ + "/shot.png";
  const std::string script = dir_ + "/input.txt";
  {
    std::ofstream out(script);
    out << "100 key RIGHT\n"
        << "200 key DOWN\n"
        << "300 screenshot " << shot << "\n"
        << "400 key ESCAPE\n";
  }
  EXPECT_EQ(runProgram({demo, "--headless", "--script", script}), 0);

  const testsupport::Picture p = testsupport::readPng(shot);
  ASSERT_FALSE(p.empty()) << shot;
  ASSERT_EQ(p.width, 240);
  ASSERT_EQ(p.height, 320);
  // The client area below the 26-pixel taskbar is 294 high: four stripes
  // of a quarter each. Probed at the right, away from the label.
  const int top = 26, height = 294;
  for (int i = 0; i < 4; ++i) {
    int first = top + height * i / 4, last = top + height * (i + 1) / 4 - 1;
    EXPECT_EQ(p.at(230, first), STRIPES[i]) << "stripe " << i;
    EXPECT_EQ(p.at(230, last), STRIPES[i]) << "stripe " << i;
    EXPECT_EQ(p.at(0, (first + last) / 2), STRIPES[i]) << "stripe " << i;
  }
  EXPECT_NE(p.at(230, 10), STRIPES[0]) << "the taskbar is not the picture";

  // The square started at client (40,40); RIGHT and DOWN moved it 8 each.
  const int x = 48, y = top + 48;
  EXPECT_EQ(p.at(x, y), BLACK);
  EXPECT_EQ(p.at(x + 23, y), BLACK);
  EXPECT_EQ(p.at(x, y + 23), BLACK);
  EXPECT_EQ(p.at(x + 23, y + 23), BLACK);
  EXPECT_EQ(p.at(x - 1, y), STRIPES[0]) << "left of the square";
  EXPECT_EQ(p.at(x + 24, y + 23), STRIPES[0]) << "right of the square";
  EXPECT_EQ(p.at(x, y - 1), STRIPES[0]) << "above the square";
  EXPECT_EQ(p.at(x + 23, y + 24), STRIPES[0]) << "below the square";
  EXPECT_EQ(p.at(40, top + 40), STRIPES[0]) << "where it started";
}

TEST_F(DemoProgramTest, ABadScriptEndsWithStatusTwoBeforeTheProgramRuns) {
  const std::string demo =
      std::string(ORVALIS_BINARY_DIR) + "/tools/demo/orvalis-demo";
  const std::string script = dir_ + "/bad.txt";
  {
    std::ofstream out(script);
    out << "100 key NOSUCHKEY\n";
  }
  EXPECT_EQ(runProgram({demo, "--headless", "--script", script}), 2);
}

// ---- The demo's window, in this process

class DemoLogicTest : public ::testing::Test {
protected:
  void SetUp() override { device::startup::start(device::Options{}); }
  void TearDown() override { device::startup::stop(); }
};

TEST_F(DemoLogicTest, TheCountsSeeWhatIsMadeAndFreed) {
  // The counts move with what the program holds, so a leak would show.
  device::startup::Counts start = device::startup::counts();
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HDC dc = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(dc);
  device::startup::Counts holding = device::startup::counts();
  EXPECT_EQ(holding.gdiObjects, start.gdiObjects + 1);
  EXPECT_EQ(holding.deviceContexts, start.deviceContexts + 2);
  DeleteDC(memory);
  ReleaseDC(nullptr, dc);
  DeleteObject(brush);
  device::startup::Counts end = device::startup::counts();
  EXPECT_EQ(end.gdiObjects, start.gdiObjects);
  EXPECT_EQ(end.deviceContexts, start.deviceContexts);
}

TEST_F(DemoLogicTest, ARunLeavesTheCountsWhereTheyStarted) {
  device::startup::Counts start = device::startup::counts();
  ASSERT_NE(registerDemoClass(nullptr), 0);
  HWND window = createDemoWindow(nullptr, L"Device demo");
  ASSERT_NE(window, nullptr);
  device::startup::Counts running = device::startup::counts();
  EXPECT_EQ(running.windows, start.windows + 1);
  EXPECT_EQ(running.deviceContexts, start.deviceContexts + 1) << "the buffer";
  EXPECT_EQ(running.gdiObjects, start.gdiObjects + 1) << "its bitmap";

  for (UINT key : {VK_RIGHT, VK_DOWN, VK_ESCAPE})
    device::startup::schedule(keyEvent(device::startup::elapsed() + 100, key));
  MSG msg;
  int messages = 0;
  while (GetMessageW(&msg, nullptr, 0, 0) && messages < 1000) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    ++messages;
  }
  EXPECT_EQ(msg.message, UINT(WM_QUIT));
  EXPECT_EQ(msg.wParam, WPARAM(0));
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(UnregisterClassW(DEMO_CLASS, nullptr));

  device::startup::Counts end = device::startup::counts();
  EXPECT_EQ(end.windows, start.windows);
  EXPECT_EQ(end.deviceContexts, start.deviceContexts);
  EXPECT_EQ(end.gdiObjects, start.gdiObjects);
  EXPECT_EQ(end.resources, start.resources);
}

} // namespace
} // namespace user_test
