#include "core/game.h"
#include "tests/game/game_fixture.h"

#include <cstdint>
#include <memory>

namespace {

// The clock is the device's tick count: Sleep moves it, and the uptime
// option sets where it starts.
class MoveDueTest : public gametest::DeviceTest {
protected:
  void startAt(uint32_t uptime) {
    device::Options options;
    options.uptime = uptime;
    startDevice(options);
    game = std::make_unique<Game>(nullptr, instance);
  }
  void TearDown() override { game.reset(); }

  // Polls as the play phase does, one millisecond a poll, for the given
  // time; returns the number of moves that were due.
  int movesDuring(uint32_t milliseconds, int pace) {
    int moves = 0;
    for (uint32_t t = 0; t < milliseconds; ++t) {
      moves += game->moveDue(pace);
      Sleep(1);
    }
    return moves;
  }

  std::unique_ptr<Game> game;
};

// Whatever the uptime, the first move of a game is due at once: also when
// the tick count is smaller than the interval or has just wrapped.
TEST_F(MoveDueTest, FirstMoveIsDueAtOnceAtAnyUptime) {
  for (uint32_t uptime : {0u, 5u, 199u, 200u, 3600000u, 0xFFFFFFFFu,
                          0xFFFFFFFFu - 100u, 0x80000000u}) {
    startAt(uptime);
    EXPECT_TRUE(game->moveDue(5)) << uptime;
    EXPECT_FALSE(game->moveDue(5)) << uptime;
    EXPECT_EQ(GameInspector(*game).lastMoveTime(), uptime);
  }
}

struct IntervalEdge {
  int pace;
  uint32_t lastNotDue; // milliseconds after a move
};
// Cases print readably in the test list.
void PrintTo(const IntervalEdge &c, std::ostream *os) {
  *os << c.pace << " a second, not due " << c.lastNotDue << " ms after";
}

class MoveDueEdgeTest : public MoveDueTest,
                        public ::testing::WithParamInterface<IntervalEdge> {};

// Due once elapsed x pace reaches 1000: at 200 ms for 5 a second, 100 ms
// for 10, 67 ms for 15 (66 x 15 is 990) and 72 ms for 14.
TEST_P(MoveDueEdgeTest, DueFromTheFirstMillisecondThatCompletesTheInterval) {
  const IntervalEdge edge = GetParam();
  startAt(3600000);
  ASSERT_TRUE(game->moveDue(edge.pace));
  Sleep(edge.lastNotDue);
  EXPECT_FALSE(game->moveDue(edge.pace));
  Sleep(1);
  EXPECT_TRUE(game->moveDue(edge.pace));
  EXPECT_FALSE(game->moveDue(edge.pace));
}

INSTANTIATE_TEST_SUITE_P(Paces, MoveDueEdgeTest,
                         ::testing::Values(IntervalEdge{5, 199},
                                           IntervalEdge{10, 99},
                                           IntervalEdge{15, 66},
                                           IntervalEdge{14, 71},
                                           IntervalEdge{1, 999}));

TEST_F(MoveDueTest, NoPaceNeverMoves) {
  startAt(3600000);
  EXPECT_FALSE(game->moveDue(0));
  Sleep(5000);
  EXPECT_FALSE(game->moveDue(0));
  EXPECT_FALSE(game->moveDue(-5));
}

// A long hold (a modal box) gives exactly one move at once, then the pace
// resumes from that move: no burst of moves to catch up.
TEST_F(MoveDueTest, AfterALongHoldOneMoveAndThePaceResumes) {
  startAt(3600000);
  ASSERT_TRUE(game->moveDue(10));
  Sleep(12345);
  EXPECT_TRUE(game->moveDue(10));
  EXPECT_FALSE(game->moveDue(10));
  Sleep(99);
  EXPECT_FALSE(game->moveDue(10));
  Sleep(1);
  EXPECT_TRUE(game->moveDue(10));
}

// The time of a late move is the time it was noticed, not when it fell due.
TEST_F(MoveDueTest, LastMoveTimeIsTheCurrentTime) {
  startAt(1000000);
  ASSERT_TRUE(game->moveDue(5));
  Sleep(250);
  ASSERT_TRUE(game->moveDue(5));
  EXPECT_EQ(GameInspector(*game).lastMoveTime(), 1000250u);
  Sleep(199);
  EXPECT_FALSE(game->moveDue(5));
}

struct PaceCase {
  int pace;
  int movesInTenSeconds;
};
// Cases print readably in the test list.
void PrintTo(const PaceCase &c, std::ostream *os) {
  *os << c.pace << " a second";
}

class MoveDuePaceTest : public MoveDueTest,
                        public ::testing::WithParamInterface<PaceCase> {};

// Ten seconds of polling: 5 and 10 a second hold exactly; 15 a second moves
// every 67 ms (1000 / 15 is not a whole number of milliseconds).
TEST_P(MoveDuePaceTest, HoldsThePaceAtAnyUptime) {
  const PaceCase c = GetParam();
  const uint32_t uptimes[] = {
      3600000u,              // an hour
      7u * 24 * 3600 * 1000, // a week: beyond the reach of a float clock
      0xFFFFFFFFu - 5000u,   // across the wrap of the tick count
      0xFFFFFFFFu};
  for (uint32_t uptime : uptimes) {
    startAt(uptime);
    EXPECT_EQ(movesDuring(10000, c.pace), c.movesInTenSeconds)
        << "pace " << c.pace << ", uptime " << uptime;
  }
}

INSTANTIATE_TEST_SUITE_P(Paces, MoveDuePaceTest,
                         ::testing::Values(PaceCase{5, 50}, PaceCase{10, 100},
                                           PaceCase{15, 150},
                                           PaceCase{14, 139}));

// Right across the wrap the interval is measured as usual.
TEST_F(MoveDueTest, IntervalAcrossTheWrapOfTheTickCount) {
  startAt(0xFFFFFFFFu - 49u); // wraps 50 ms from now
  ASSERT_TRUE(game->moveDue(5));
  Sleep(150);
  ASSERT_LT(GetTickCount(), 1000u); // wrapped
  EXPECT_FALSE(game->moveDue(5));
  Sleep(49);
  EXPECT_FALSE(game->moveDue(5));
  Sleep(1);
  EXPECT_TRUE(game->moveDue(5));
}

TEST_F(MoveDueTest, NewGameMakesTheNextMoveDueAtOnce) {
  device::Options options;
  startDevice(options);
  HWND window = makeWindow(0, 26, 240, 268);
  game = std::make_unique<Game>(window, instance);
  game->newGame();
  ASSERT_TRUE(game->moveDue(15));
  Sleep(1);
  EXPECT_FALSE(game->moveDue(15));
  game->newGame();
  EXPECT_TRUE(game->moveDue(15));
  EXPECT_FALSE(game->moveDue(15));
}

} // namespace
