/*
 * Predicts the snake's moves with a small model of the playfield, turns the predictions into timed
 * key presses, and checks them against real runs. The free functions are the model: geometry,
 * wrap-around and the choice of heading. eat plans a path from the last observed frame, appends
 * its keys to script_, then has observe replay the whole script from the start and compares the
 * outcome with the plan. steerIntoTrail plans from the same observed state but runs nothing
 * afterwards, so it belongs last: script_ then holds the turn while last_ and heading_ still
 * describe the snake before it.
 */
#include "tests/program/snake_pilot.h"

#include <utility>

namespace progtest {

namespace {

// The cells a head at one place and a fruit at another must share along an
// axis for the fruit to be eaten: the bounds touch or overlap.
bool overlaps(int head, int food) {
  // Both bounds are inclusive: for a fruit at 32, heads at 16, 32 and 48 all reach it; for one at
  // 40, only 32 and 48 do.
  return head <= food + CELL && head + CELL >= food;
}

bool eats(const Cell &head, const Cell &food) {
  return overlaps(head.x, food.x) && overlaps(head.y, food.y);
}

bool horizontal(Heading heading) {
  return heading == Heading::Left || heading == Heading::Right;
}

Heading opposite(Heading heading) {
  switch (heading) {
  case Heading::Up:
    return Heading::Down;
  case Heading::Right:
    return Heading::Left;
  case Heading::Down:
    return Heading::Up;
  case Heading::Left:
    break;
  }
  return Heading::Right;
}

// One move with the wrap-around of the playfield.
Cell step(Cell head, Heading heading) {
  switch (heading) {
  case Heading::Up:
    // Going up from y 0 leads to 176, the last whole row, so a head on the grid stays on it.
    head.y = head.y - CELL < 0 ? PLAYFIELD_HEIGHT - CELL : head.y - CELL;
    break;
  case Heading::Right:
    head.x = head.x + CELL >= PLAYFIELD_WIDTH ? 0 : head.x + CELL;
    break;
  case Heading::Down:
    head.y = head.y + CELL >= PLAYFIELD_HEIGHT ? 0 : head.y + CELL;
    break;
  case Heading::Left:
    head.x = head.x - CELL < 0 ? PLAYFIELD_WIDTH - CELL : head.x - CELL;
    break;
  }
  return head;
}

// The heading of the move from one head to the next.
bool headingOf(const Cell &from, const Cell &to, Heading &heading) {
  for (Heading h :
       {Heading::Up, Heading::Right, Heading::Down, Heading::Left}) {
    if (step(from, h) == to) {
      heading = h;
      return true;
    }
  }
  return false;
}

// The shorter way round to a coordinate along one axis, wrapping.
bool shorterIsForward(int from, int to, int extent) {
  // The remainder of a negative difference is negative in C++, hence the second one. From 224 to
  // 16 on 240, -208 becomes 32, so forward through the edge beats 208 back. A tie goes forward.
  const int forward = ((to - from) % extent + extent) % extent;
  return forward <= extent - forward;
}

// The heading for the next move: along the axis on which the head does not
// yet reach the fruit, never straight back.
Heading towards(const Cell &head, Heading heading, const Cell &food) {
  // The x axis is settled first, then y. A snake already moving along the needed axis keeps its
  // heading even if that is the longer way, since the wrap-around brings it there; turns are thus
  // always at right angles.
  if (!overlaps(head.x, food.x)) {
    if (horizontal(heading)) {
      return heading;
    }
    return shorterIsForward(head.x, food.x, PLAYFIELD_WIDTH) ? Heading::Right
                                                             : Heading::Left;
  }
  if (!horizontal(heading)) {
    return heading;
  }
  return shorterIsForward(head.y, food.y, PLAYFIELD_HEIGHT) ? Heading::Down
                                                            : Heading::Up;
}

bool awayFromEdges(const Cell &head, Heading heading) {
  const int at = horizontal(heading) ? head.x : head.y;
  const int extent = horizontal(heading) ? PLAYFIELD_WIDTH : PLAYFIELD_HEIGHT;
  // Only the axis of travel counts: x must lie in 32 to 192, y in 32 to 144.
  return at >= 2 * CELL && at + 3 * CELL <= extent;
}

} // namespace

const char *keyName(Heading heading) {
  switch (heading) {
  case Heading::Up:
    return "UP";
  case Heading::Right:
    return "RIGHT";
  case Heading::Down:
    return "DOWN";
  case Heading::Left:
    break;
  }
  return "LEFT";
}

SnakePilot::SnakePilot(std::string dir, std::string program, Script opening,
                       uint32_t interval, uint32_t firstLook)
    : dir_(std::move(dir)), program_(std::move(program)),
      script_(std::move(opening)), interval_(interval), firstLook_(firstLook) {}

bool SnakePilot::observe(uint32_t until, std::string &error) {
  HeadlessRun run;
  run.program = program_;
  run.script = script_;
  run.until = until;
  // The run counter gives each replay its own output name.
  const RunResult result =
      runHeadless(dir_, run, "pilot" + std::to_string(runs_++));
  // Exit code 3 is how a run that reached its time bound ends; any other end means the game
  // stopped early.
  if (!result.status.exitedWith(3)) {
    error = "the run to " + std::to_string(until) + " ms " +
            describe(result.status) +
            " instead of reaching its bound: " + result.errors;
    return false;
  }
  const std::vector<Frame> seen = result.moveFrames();
  if (seen.empty() || !seen.back().food) {
    error = "no move with a fruit seen by " + std::to_string(until) + " ms";
    return false;
  }
  last_ = seen.back();
  // With a single move seen, the head is taken to have come from the top left cell.
  const Cell before =
      seen.size() > 1 ? seen[seen.size() - 2].snake.front() : Cell{0, 0};
  if (!headingOf(before, last_.snake.front(), heading_)) {
    error = "the head went from " + toString(before) + " to " +
            toString(last_.snake.front()) + ", not one cell";
    return false;
  }
  // A fruit eaten by the last move makes the trail grow at the next one.
  growthPending_ =
      seen.size() > 1 && !(seen[seen.size() - 2].food == last_.food);
  const std::vector<int> scores = scoresDrawn(result.trace);
  score_ = scores.empty() ? 0 : scores.back();
  return true;
}

bool SnakePilot::eat(int count, std::string &error) {
  // An empty snake means nothing has been observed yet; the first look supplies the position to
  // plan from.
  if (last_.snake.empty() && !observe(firstLook_, error)) {
    return false;
  }
  // Enough moves to cross the playfield both ways and turn twice.
  constexpr int MOVE_LIMIT = 64;
  for (int fruit = 0; fruit < count; ++fruit) {
    Cell head = last_.snake.front();
    Heading heading = heading_;
    const Cell food = *last_.food;
    uint32_t moveMs = last_.ms;
    bool eatenNow = false;
    for (int move = 0; move < MOVE_LIMIT && !eatenNow; ++move) {
      const Heading wanted = towards(head, heading, food);
      if (wanted != heading) {
        // Half an interval after a move, the key takes effect at the next one. With moves at 1000
        // and 1200, it is pressed at 1100.
        script_.key(moveMs + interval_ / 2, keyName(wanted));
        heading = wanted;
      }
      head = step(head, heading);
      moveMs += interval_;
      eatenNow = eats(head, food);
    }
    if (!eatenNow) {
      error = "no way found to the fruit at " + toString(food);
      return false;
    }
    const int scoreBefore = score_;
    // Stopping half an interval after the eating move makes that move the last one in the trace,
    // so last_ can be compared with the plan directly.
    if (!observe(moveMs + interval_ / 2, error)) {
      return false;
    }
    if (last_.ms != moveMs || !(last_.snake.front() == head)) {
      error = "the fruit at " + toString(food) + " should have been eaten at " +
              std::to_string(moveMs) + " ms with the head at " +
              toString(head) + ", but the last move was at " +
              std::to_string(last_.ms) + " ms with the head at " +
              toString(last_.snake.front());
      return false;
    }
    if (score_ != scoreBefore + 8) {
      error = "the score went from " + std::to_string(scoreBefore) + " to " +
              std::to_string(score_) + " for the fruit at " + toString(food);
      return false;
    }
  }
  return true;
}

bool SnakePilot::steerIntoTrail(Reversal reversal, std::string &error) {
  if (last_.snake.empty() && !observe(firstLook_, error)) {
    return false;
  }
  Cell head = last_.snake.front();
  // The head is not part of the trail, and a cell still owed for a fruit just eaten is added after
  // the first simulated move.
  size_t trailCells = last_.snake.size() - 1;
  bool growth = growthPending_;
  uint32_t moveMs = last_.ms;
  constexpr int MOVE_LIMIT = 32;
  for (int move = 0; move < MOVE_LIMIT; ++move) {
    // The cell behind the head must be clear of the edges too, so that the reversal involves no
    // wrap-around. Heading right, this allows x from 48 to 192.
    if (trailCells >= 2 && awayFromEdges(head, heading_) &&
        awayFromEdges(step(head, opposite(heading_)), heading_)) {
      keysMs_ = moveMs + interval_ / 3;
      if (reversal == Reversal::ViaRightAngle) {
        const Heading across =
            horizontal(heading_) ? Heading::Down : Heading::Right;
        script_.key(keysMs_, keyName(across));
      }
      // Both key times fall inside one interval, in order: with moves at 1000 and 1300, the
      // right-angle key comes at 1100 and the opposite one at 1200.
      script_.key(moveMs + 2 * interval_ / 3, keyName(opposite(heading_)));
      deathMs_ = moveMs + interval_;
      return true;
    }
    head = step(head, heading_);
    if (growth) {
      ++trailCells;
      growth = false;
    }
    moveMs += interval_;
  }
  error = "the trail never reached two cells away from the edges";
  return false;
}

} // namespace progtest
