// The device's call trace read back: one call a line,
//   <ms> <Function>(<arguments>) = <result>
// and, from it, the frames the game presented with what each showed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace progtest {

struct TraceCall {
  uint32_t ms = 0;
  std::string function;
  std::vector<std::string> args; // top-level arguments as printed
  std::string result;            // empty for a call without a result
  std::string text;              // the whole line
};

std::vector<TraceCall> parseTrace(const std::string &text);
std::vector<TraceCall> readTrace(const std::string &path);

// Index of the first call of the function at or after from; calls.size()
// when there is none.
size_t findCall(const std::vector<TraceCall> &calls, const std::string &name,
                size_t from = 0);
size_t countCalls(const std::vector<TraceCall> &calls, const std::string &name);

struct Cell {
  int x = 0;
  int y = 0;
  bool operator==(const Cell &other) const = default;
};
std::string toString(const Cell &cell);
// A snake of its head alone.
inline std::vector<Cell> headAlone(int x, int y) { return {Cell{x, y}}; }
// For the test framework's messages.
inline std::ostream &operator<<(std::ostream &out, const Cell &cell) {
  return out << toString(cell);
}

// One copy of the back buffer to the window, with the sprites drawn into
// the back buffer since the copy before it.
struct Frame {
  uint32_t ms = 0;
  size_t call = 0;          // index of the present in the call list
  std::vector<Cell> snake;  // head first, then the trail cells in order
  std::optional<Cell> food; // the fruit drawn last before the present
  bool isMove() const { return !snake.empty(); }
};

// Follows the handles through the trace: the window DCs that GetDC gave,
// the bitmaps selected into each memory DC, the snake picture (130) and the
// fruit pictures (136 to 140); a BitBlt onto a window DC is a present.
std::vector<Frame> presents(const std::vector<TraceCall> &calls);
// Only the presents of moves (those that drew the snake).
std::vector<Frame> moves(const std::vector<Frame> &frames);

// The score texts drawn ("Score: N"), in order, as numbers.
std::vector<int> scoresDrawn(const std::vector<TraceCall> &calls);

} // namespace progtest
