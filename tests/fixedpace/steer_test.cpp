// Steering of the fixed-pace edition: every arrow sets its heading, the one
// straight back included; other keys change nothing.
#include "core/snake.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace {

struct SteerCase {
  const char *name;
  UINT first; // a key that sets the heading before the one tested
  UINT key;
  Direction expected;
};
// Cases print readably in the test list.
void PrintTo(const SteerCase &c, std::ostream *os) { *os << c.name; }

class FixedPaceSteerTest : public ::testing::TestWithParam<SteerCase> {};

TEST_P(FixedPaceSteerTest, EveryArrowSetsItsHeading) {
  const SteerCase &c = GetParam();
  Snake snake;
  snake.steer(c.first);
  snake.steer(c.key);
  EXPECT_EQ(snake.heading(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FixedPaceSteerTest,
    ::testing::Values(
        SteerCase{"right_then_left_reverses", VK_RIGHT, VK_LEFT,
                  Direction::Left},
        SteerCase{"left_then_right_reverses", VK_LEFT, VK_RIGHT,
                  Direction::Right},
        SteerCase{"up_then_down_reverses", VK_UP, VK_DOWN, Direction::Down},
        SteerCase{"down_then_up_reverses", VK_DOWN, VK_UP, Direction::Up},
        SteerCase{"a_quarter_turn", VK_RIGHT, VK_UP, Direction::Up},
        SteerCase{"the_same_heading", VK_DOWN, VK_DOWN, Direction::Down},
        SteerCase{"enter_changes_nothing", VK_UP, VK_RETURN, Direction::Up},
        SteerCase{"a_soft_key_changes_nothing", VK_LEFT, VK_F1,
                  Direction::Left},
        SteerCase{"a_letter_changes_nothing", VK_DOWN, 'A', Direction::Down}),
    [](const ::testing::TestParamInfo<SteerCase> &info) {
      return std::string(info.param.name);
    });

TEST(FixedPaceSteerTest, TheFirstGameHeadsRight) {
  Snake snake;
  EXPECT_EQ(snake.heading(), Direction::Right);
}

} // namespace
