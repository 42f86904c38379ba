// The About box of quarnel, opened with "HELP" and "About": what closes it
// (Enter, which the box takes as IDOK, and a tap on "ok" at the right end of
// the taskbar) and what leaves it open.
#include "tests/program/headless_run.h"
#include "tests/program/screen_probes.h"

#include <gtest/gtest.h>

namespace progtest {
namespace {

constexpr uint32_t OPENED = 700;
constexpr uint32_t INPUT = 1000;
constexpr uint32_t LOOK = 1100;  // before the next move (at 1200 ms)
constexpr uint32_t LATER = 1250; // after it
constexpr uint32_t ENTER = 1500;

struct Dismissal {
  const char *name;
  const char *event; // a script event at INPUT
  bool closes;
};

// Test names and messages show the case by its name.
void PrintTo(const Dismissal &c, std::ostream *out) { *out << c.name; }

class AboutBoxInput : public ::testing::TestWithParam<Dismissal> {};

TEST_P(AboutBoxInput, ClosesTheBoxOrLeavesItOpen) {
  const Dismissal &c = GetParam();
  TempDir dir;
  HeadlessRun run;
  run.program = quarnelPath();
  run.script.key(300, "RETURN")
      .at(OPENED - 100, "softkey right")
      .key(OPENED, "RETURN")
      .at(INPUT, c.event)
      .screenshot(LOOK, "look.png")
      .screenshot(LATER, "later.png")
      .key(ENTER, "RETURN")
      .at(ENTER + 300, "softkey left");
  const RunResult result = runHeadless(dir.path(), run);
  EXPECT_TRUE(result.status.exitedWith(0)) << describe(result.status);

  const std::vector<TraceCall> &calls = result.trace;
  const size_t opened = findCall(calls, "FindResourceW");
  ASSERT_LT(opened, calls.size());
  EXPECT_EQ(calls[opened].ms, OPENED);
  const size_t ended = findCall(calls, "EndDialog", opened);
  ASSERT_LT(ended, calls.size());
  // Every way out is IDOK, the caption's "ok".
  EXPECT_EQ(calls[ended].args[1], "1");
  EXPECT_EQ(calls[ended].ms, c.closes ? INPUT : ENTER);
  EXPECT_EQ(countCalls(calls, "EndDialog"), 1u);

  const Picture look = result.screenshot("look.png");
  const Picture later = result.screenshot("later.png");
  ASSERT_FALSE(look.empty());
  ASSERT_FALSE(later.empty());
  auto onPlayfield = [](const Picture &shot, auto test) {
    return countPixels(shot, 0, CLIENT_TOP, SCREEN_WIDTH, CLIENT_TOP + 192,
                       test);
  };
  const int playfield = SCREEN_WIDTH * 192;
  if (c.closes) {
    EXPECT_EQ(taskbarOkPixels(look), 0);
    // What the box uncovered shows the window's white background until
    // the next move presents the game again.
    EXPECT_EQ(onPlayfield(look, [](uint32_t p) { return p == WHITE; }),
              playfield);
    EXPECT_GT(onPlayfield(later, isGreen), 100) << "the game is not back";
    EXPECT_GT(onPlayfield(later, [](uint32_t p) { return p == BLACK; }),
              playfield * 9 / 10);
  } else {
    // The box stays as it showed: its "ok", its text, and not a pixel of
    // the screen changed while the game waited behind it.
    EXPECT_GT(taskbarOkPixels(look), 10) << "the box went";
    EXPECT_GT(onPlayfield(look, [](uint32_t p) { return p == BLACK; }), 0)
        << "no text in the box";
    EXPECT_TRUE(equalOutside(look, later, 0, 0, 0, 0));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Quarnel, AboutBoxInput,
    ::testing::Values(
        Dismissal{"EnterCloses", "key RETURN", true},
        Dismissal{"TapOnOkCloses", "tap 228 13", true},
        // The box ignores IDCANCEL, which Escape sends.
        Dismissal{"EscapeLeavesItOpen", "key ESCAPE", false},
        // The box's menu bar is empty.
        Dismissal{"LeftSoftKeyLeavesItOpen", "softkey left", false},
        Dismissal{"TapInTheBoxLeavesItOpen", "tap 120 200", false}),
    [](const ::testing::TestParamInfo<Dismissal> &info) {
      return std::string(info.param.name);
    });

} // namespace
} // namespace progtest
