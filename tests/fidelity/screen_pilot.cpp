#include "tests/fidelity/screen_pilot.h"

#include "tests/fidelity/comparison.h"
#include "tests/program/screen_probes.h"

#include <algorithm>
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

} // namespace

bool playUntilDeath(WineDesktop &desktop, const Geometry &g, int count,
                    const std::string &deathTitle, std::string &error) {
  const auto deadline = std::chrono::steady_clock::now() + 3 * PATIENCE;
  Cell head{0, 0};
  int heading = RIGHT;
  std::set<Cell> seen;
  Area lastFruit{};
  int eaten = 0;
  Cell turnedAt{-1, -1};
  int reversals = 0;
  while (std::chrono::steady_clock::now() < deadline) {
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
          heading = headingOf(head, c);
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

    if (eaten >= count && cells.size() >= 3) {
      // The box may come a little after the move that ran into the trail.
      if (reversals > 0 && desktop.hasWindow(deathTitle))
        return true;
      if (head == turnedAt)
        continue;
      turnedAt = head;
      ++reversals;
      desktop.key(REVERSAL[heading]);
      continue;
    }
    if (fruit.right == 0 || head == turnedAt)
      continue;
    const bool across = heading == RIGHT || heading == LEFT;
    if (across && head.first == targetOf(fruit.left, fruit.right, COLUMNS)) {
      turnedAt = head;
      desktop.key("Down");
    } else if (!across &&
               head.second == targetOf(fruit.top, fruit.bottom, ROWS)) {
      turnedAt = head;
      desktop.key("Right");
    }
  }
  error = "no death box after " + std::to_string(eaten) + " fruits and " +
          std::to_string(reversals) + " turns back; the head last seen at " +
          std::to_string(head.first) + ", " + std::to_string(head.second) +
          " heading " + std::to_string(heading);
  return false;
}

} // namespace fidelity
