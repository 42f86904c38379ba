// The desktop window's reading of the program's rhythm: when it may rest
// until the next action, and when an empty poll is foreseen to be followed
// by a sleep. A wrong guess costs the window only lateness, never what the
// program reads, but each guess must come from the program's own pattern.
#include "platform/desktop/poll_rhythm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

using device::desktop::PollRhythm;

// Empty polls from `from` to `to` (the ticks the program read), acting at
// the ticks listed.
void play(device::desktop::PollRhythm &r, uint64_t from, uint64_t to,
          const std::vector<uint64_t> &actions) {
  for (uint64_t t = from; t <= to; ++t) {
    bool acted = false;
    for (uint64_t a : actions)
      acted = acted || a == t;
    r.polled(t, acted);
  }
}

struct RhythmCase {
  const char *what;
  std::vector<uint64_t> actions;
  std::optional<uint64_t> next;
};

class PollRhythmTest : public testing::TestWithParam<RhythmCase> {};

TEST_P(PollRhythmTest, ForeseesTheNextActionOnlyAfterTwoEqualIntervals) {
  const RhythmCase &c = GetParam();
  device::desktop::PollRhythm r;
  play(r, 0, c.actions.empty() ? 0 : c.actions.back(), c.actions);
  EXPECT_EQ(r.nextAction(), c.next) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Actions, PollRhythmTest,
    testing::Values(
        RhythmCase{"no action", {}, std::nullopt},
        RhythmCase{"one interval", {10, 77}, std::nullopt},
        RhythmCase{"two equal intervals", {10, 77, 144}, 211},
        RhythmCase{"three equal intervals", {10, 77, 144, 211}, 278},
        RhythmCase{"unequal intervals", {10, 77, 150}, std::nullopt},
        RhythmCase{
            "an action off the rhythm", {10, 77, 144, 180}, std::nullopt},
        RhythmCase{
            "the rhythm after one off it", {10, 77, 144, 180, 247, 314}, 381},
        RhythmCase{"a new pace", {0, 200, 400, 467, 534}, 601}));

TEST(PollRhythm, ASleepOrAWaitForgetsTheRhythm) {
  for (bool sleeping : {true, false}) {
    device::desktop::PollRhythm r;
    play(r, 0, 144, {10, 77, 144});
    ASSERT_EQ(r.nextAction(), 211u);
    if (sleeping)
      r.slept();
    else
      r.waited();
    EXPECT_EQ(r.nextAction(), std::nullopt) << (sleeping ? "sleep" : "wait");
    // Two more actions are not enough: the intervals are counted anew.
    play(r, 145, 278, {211, 278});
    EXPECT_EQ(r.nextAction(), std::nullopt) << (sleeping ? "sleep" : "wait");
    play(r, 279, 345, {345});
    EXPECT_EQ(r.nextAction(), 412u) << (sleeping ? "sleep" : "wait");
  }
}

// The menu: a sleep, one empty poll, its frame, a sleep again.
TEST(PollRhythm, ForeseesASleepAfterTheOnePollBetweenSleeps) {
  device::desktop::PollRhythm r;
  std::vector<bool> foreseen;
  for (int frame = 0; frame < 4; ++frame) {
    r.polled(uint64_t(frame) * 31, true);
    foreseen.push_back(r.sleepFollows());
    r.slept();
  }
  // The first poll has no sleep before it, the second one sleep with an
  // unknown count before that; from the third on the pattern holds.
  EXPECT_EQ(foreseen, (std::vector<bool>{false, false, true, true}));
  // A second poll before the sleep is not foreseen, and breaks it.
  r.polled(124, true);
  ASSERT_TRUE(r.sleepFollows());
  r.polled(125, false);
  EXPECT_FALSE(r.sleepFollows());
  r.slept();
  r.polled(156, true);
  EXPECT_FALSE(r.sleepFollows()) << "two polls before the last sleep";
}

TEST(PollRhythm, NoSleepIsForeseenAcrossAWaitOrWithoutPolls) {
  device::desktop::PollRhythm r;
  for (int frame = 0; frame < 3; ++frame) {
    r.polled(uint64_t(frame) * 31, true);
    r.slept();
  }
  r.waited();
  r.polled(100, true);
  EXPECT_FALSE(r.sleepFollows()) << "after a wait";
  // Sleeps with no poll between them (the queue had messages each time).
  device::desktop::PollRhythm busy;
  for (int frame = 0; frame < 3; ++frame)
    busy.slept();
  busy.polled(93, true);
  EXPECT_FALSE(busy.sleepFollows());
}

} // namespace
