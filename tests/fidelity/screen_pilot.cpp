#include "tests/fidelity/screen_pilot.h"

#include "tests/fidelity/comparison.h"
#include "tests/program/screen_probes.h"

#include <algorithm>
#include <deque>
#include <set>
#include <utility>

namespace fidelity {

namespace {

constexpr int CELL = 16;
constexpr int COLUMNS = CLIENT_WIDTH / CELL;
constexpr int ROWS = 192 / CELL; // the playfield above the band

using Cell = std::pair<int, int>; // column, row

enum Heading { RIGHT, DOWN, LEFT, UP };
// The keys that turn the snake back onto its trail through a right angle,
// pressed between two moves: one at right angles, then the opposite one.
const char *const REVERSAL[] = {"Down Left", "Right Up", "Up Right",
                                "Left Down"};

std::set<Cell> snakeCells(const Picture &client) {
  std::set<Cell> cells;
  for (int row = 0; row < ROWS; ++row)
    for (int column = 0; column < COLUMNS; ++column)
      if (progtest::isGreen(
              client.at(column * CELL + CELL / 2, row * CELL + CELL / 2)))
        cells.insert({column, row});
  return cells;
}

// The fruit: what is neither black nor in a snake cell.
Area fruitOf(const Picture &client, const std::set<Cell> &cells) {
  Area box{CLIENT_WIDTH, 192, 0, 0};
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < CLIENT_WIDTH; ++x)
      if (client.at(x, y) != progtest::BLACK &&
          !cells.count({x / CELL, y / CELL})) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  return box.right > box.left ? box : Area{};
}

// The step from one cell to the next, across the wrapping edges.
int headingOf(const Cell &from, const Cell &to) {
  if (to.first == (from.first + 1) % COLUMNS && to.second == from.second)
    return RIGHT;
  if (to.first == (from.first + COLUMNS - 1) % COLUMNS &&
      to.second == from.second)
    return LEFT;
  if (to.second == (from.second + 1) % ROWS)
    return DOWN;
  return UP;
}

bool adjacent(const Cell &a, const Cell &b) {
  const int dx = std::abs(a.first - b.first),
            dy = std::abs(a.second - b.second);
  return (a.second == b.second && (dx == 1 || dx == COLUMNS - 1)) ||
         (a.first == b.first && (dy == 1 || dy == ROWS - 1));
}

// The column (or row) of cells under the middle of a fruit seen in this
// box: within 8 pixels of the fruit's corner, where the game counts a head
// within 16 as eating it.
int targetOf(int low, int high, int cells) {
  return std::clamp((low + high) / 2 / CELL, 0, cells - 1);
}

// How many cells a turn asked for at cell `from`, heading `heading`, lands
// after it at cell `at`: the moves the key took to reach the game.
int stepsBetween(const Cell &from, const Cell &at, int heading) {
  switch (heading) {
  case RIGHT:
    return (at.first - from.first + COLUMNS) % COLUMNS;
  case LEFT:
    return (from.first - at.first + COLUMNS) % COLUMNS;
  case DOWN:
    return (at.second - from.second + ROWS) % ROWS;
  default:
    return (from.second - at.second + ROWS) % ROWS;
  }
}

} // namespace

bool playUntilDeath(WineDesktop &desktop, const Geometry &g, int count,
                    const std::string &deathTitle, std::string &error) {
  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  const auto deadline = start + 3 * PATIENCE;
  Cell head{0, 0};
  int heading = RIGHT;
  std::set<Cell> seen;
  Area lastFruit{};
  int eaten = 0;
  int reversals = 0;
  Cell turnedAt{-1, -1};
  // A key reaches the game some moves after the look it answers: the
  // screen grab, the key's way through the X server and Wine. A busy
  // machine makes that lag steady for a while, and a turn asked for at the
  // fruit's column would then land past it every time; the pilot measures
  // the lag on each turn it asks for and asks that many cells early.
  int lead = 0;
  bool awaitingTurn = false;
  // For a failure's message: what the pilot did, and the last looks.
  std::vector<std::string> steps;
  std::deque<std::string> looks;
  std::string lastLook;
  const auto now = [&] {
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                              clock::now() - start)
                              .count()) +
           " ms: ";
  };
  const auto note = [&](const std::string &what) {
    steps.push_back(now() + what + " (" + lastLook + ")");
  };
  const auto cellText = [](const Cell &c) {
    return std::to_string(c.first) + "," + std::to_string(c.second);
  };
  while (clock::now() < deadline) {
    const Picture client = cut(desktop.quickScreen(), g.x, g.y);
    const std::set<Cell> cells = snakeCells(client);
    if (cells.empty())
      continue;
    // The head walks onto the cells that are new since the last look, each
    // once: a look that missed steps shows new cells side by side, which
    // are each other's neighbours.
    std::set<Cell> walked;
    for (bool moved = true; moved;) {
      moved = false;
      for (const Cell &c : cells)
        if (!seen.count(c) && !walked.count(c) && c != head &&
            adjacent(head, c)) {
          const int step = headingOf(head, c);
          if (awaitingTurn && step != heading) {
            // The turn asked for at turnedAt came at head.
            lead = std::min(stepsBetween(turnedAt, head, heading), 4);
            awaitingTurn = false;
            note("turned at " + cellText(head) + ", lead now " +
                 std::to_string(lead));
          }
          heading = step;
          head = c;
          walked.insert(c);
          moved = true;
          break;
        }
    }
    // A look that missed whole steps: the one cell, or a new one.
    if (!cells.count(head)) {
      for (const Cell &c : cells)
        if (cells.size() == 1 || !seen.count(c))
          head = c;
    }
    seen = cells;
    const Area fruit = fruitOf(client, cells);
    if (fruit.right > 0 && lastFruit.right > 0 &&
        (std::abs(fruit.left - lastFruit.left) > 2 ||
         std::abs(fruit.top - lastFruit.top) > 2))
      ++eaten;
    if (fruit.right > 0)
      lastFruit = fruit;
    // Each look that saw something new, for a failure's message.
    const std::string look =
        "head " + cellText(head) + " heading " + std::to_string(heading) +
        ", " + std::to_string(cells.size()) + " cells, fruit in " +
        std::to_string(fruit.left) + "," + std::to_string(fruit.top) + "-" +
        std::to_string(fruit.right) + "," + std::to_string(fruit.bottom) +
        ", eaten " + std::to_string(eaten);
    if (look != lastLook) {
      looks.push_back(now() + look);
      if (looks.size() > 30)
        looks.pop_front();
    }
    lastLook = look;

    if (eaten >= count && cells.size() >= 3) {
      // The box may come a little after the move that ran into the trail.
      if (reversals > 0 && desktop.hasWindow(deathTitle))
        return true;
      if (head == turnedAt)
        continue;
      turnedAt = head;
      ++reversals;
      desktop.key(REVERSAL[heading]);
      note(std::string("keys ") + REVERSAL[heading]);
      continue;
    }
    // A turn asked for that never came (a key lost, or the head misread)
    // is given up once the head is well past where it should have come.
    if (awaitingTurn && stepsBetween(turnedAt, head, heading) > lead + 2) {
      awaitingTurn = false;
      note("no turn came");
    }
    // One turn asked for at a time; the cell it was asked at says nothing
    // once it has come (the head may pass it again just where the next
    // fruit's row is).
    if (fruit.right == 0 || awaitingTurn)
      continue;
    // Turn when the fruit's column (or row) is at most the lead ahead: a
    // look may come after the one cell where the distance is the lead.
    const bool across = heading == RIGHT || heading == LEFT;
    const Cell target{targetOf(fruit.left, fruit.right, COLUMNS),
                      targetOf(fruit.top, fruit.bottom, ROWS)};
    const Cell onLine = across ? Cell{target.first, head.second}
                               : Cell{head.first, target.second};
    if (stepsBetween(head, onLine, heading) <= lead) {
      const char *key = across ? "Down" : "Right";
      turnedAt = head;
      awaitingTurn = true;
      desktop.key(key);
      note(std::string("key ") + key);
    }
  }
  error = "no death box after " + std::to_string(eaten) + " fruits and " +
          std::to_string(reversals) + " turns back. What the pilot did:";
  for (const std::string &line : steps)
    error += "\n  " + line;
  error += "\nThe last looks:";
  for (const std::string &line : looks)
    error += "\n  " + line;
  return false;
}

} // namespace fidelity
