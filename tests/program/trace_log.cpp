/*
 * Turns the text of a call trace into call records and rebuilds from them what the game showed.
 * parseTrace hands each line to parseLine, which cuts out the time, name and result and leaves the
 * argument text to splitArguments. Arguments stay text, so later steps compare handles as strings.
 * presents walks the calls in trace order, because a handle has its meaning only between the call
 * that gave it and the one that released it; moves then narrows the frames.
 */
#include "tests/program/trace_log.h"

#include "tests/program/program_run.h"

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace progtest {

namespace {

// Splits the argument text at the commas that are outside strings, braces
// and parentheses.
std::vector<std::string> splitArguments(const std::string &text) {
  // Quotes and braces stay in the pieces: hdc:1, "a, b", {1, 2} gives three arguments, the second
  // still quoted.
  std::vector<std::string> args;
  std::string current;
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      current += c;
      // The character after a backslash is copied unseen, so an escaped quote does not end the
      // string.
      if (c == '\\' && i + 1 < text.size()) {
        current += text[++i];
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '(') {
      ++depth;
    } else if (c == '}' || c == ')') {
      --depth;
    } else if (c == ',' && depth == 0) {
      args.push_back(current);
      current.clear();
      // Only the one space that follows a separating comma is dropped; further spaces belong to
      // the argument.
      if (i + 1 < text.size() && text[i + 1] == ' ') {
        ++i;
      }
      continue;
    }
    current += c;
  }
  // Empty text gives no arguments, while a trailing comma gives a last empty one: "a," becomes "a"
  // and "".
  if (!current.empty() || !args.empty()) {
    args.push_back(current);
  }
  return args;
}

// Reads 120 GetDC(hwnd:1) = hdc:2 as ms 120, function GetDC, one argument and result hdc:2. On
// false the call may be partly filled, so the caller must drop it.
bool parseLine(const std::string &line, TraceCall &call) {
  const size_t space = line.find(' ');
  const size_t open = line.find('(');
  if (space == std::string::npos || open == std::string::npos || open < space) {
    return false;
  }
  call.text = line;
  call.ms = static_cast<uint32_t>(std::strtoul(line.c_str(), nullptr, 10));
  call.function = line.substr(space + 1, open - space - 1);
  // The matching parenthesis, outside strings.
  int depth = 0;
  bool inString = false;
  size_t close = std::string::npos;
  for (size_t i = open; i < line.size(); ++i) {
    const char c = line[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '(') {
      // In F((1), 2) the depth goes 1, 2, 1, 0, so the last parenthesis closes the list and the
      // inner one does not.
      ++depth;
    } else if (c == ')' && --depth == 0) {
      close = i;
      break;
    }
  }
  if (close == std::string::npos) {
    return false;
  }
  call.args = splitArguments(line.substr(open + 1, close - open - 1));
  const std::string rest = line.substr(close + 1);
  // The result counts only directly after the closing parenthesis; an " = " inside the arguments
  // is not taken for it.
  call.result = rest.rfind(" = ", 0) == 0 ? rest.substr(3) : "";
  return true;
}

} // namespace

// Lines that are not calls are skipped, so an index into the result need not be the line's place
// in the text.
std::vector<TraceCall> parseTrace(const std::string &text) {
  std::vector<TraceCall> calls;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    TraceCall call;
    if (parseLine(line, call)) {
      calls.push_back(std::move(call));
    }
  }
  return calls;
}

std::vector<TraceCall> readTrace(const std::string &path) {
  return parseTrace(readFile(path));
}

// To go on to the next match, pass the found index plus one; a from past the end also gives
// calls.size().
size_t findCall(const std::vector<TraceCall> &calls, const std::string &name,
                size_t from) {
  for (size_t i = from; i < calls.size(); ++i) {
    if (calls[i].function == name) {
      return i;
    }
  }
  return calls.size();
}

size_t countCalls(const std::vector<TraceCall> &calls,
                  const std::string &name) {
  size_t count = 0;
  for (const TraceCall &call : calls) {
    count += call.function == name ? 1 : 0;
  }
  return count;
}

std::string toString(const Cell &cell) {
  return "(" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ")";
}

std::vector<Frame> presents(const std::vector<TraceCall> &calls) {
  constexpr int BMP_SNAKE = 130;
  constexpr int BMP_FIRST_FRUIT = 136;
  constexpr int BMP_LAST_FRUIT = 140;
  std::set<std::string> windowDcs;
  std::set<std::string> snakeBitmaps;
  std::set<std::string> fruitBitmaps;
  std::map<std::string, std::string> selected; // DC -> bitmap
  std::vector<Frame> frames;
  // Collects the sprites drawn since the last present. What is drawn after the final present
  // reaches no frame.
  Frame pending;
  for (size_t i = 0; i < calls.size(); ++i) {
    const TraceCall &call = calls[i];
    const std::vector<std::string> &a = call.args;
    if (call.function == "GetDC") {
      windowDcs.insert(call.result);
    } else if (call.function == "ReleaseDC" && a.size() == 2) {
      // A released DC is forgotten, or a later memory DC with the same handle text would make its
      // BitBlts look like presents.
      windowDcs.erase(a[1]);
    } else if (call.function == "LoadImageW" && a.size() >= 2 &&
               a[1].size() > 1 && a[1][0] == '#') {
      const int number = std::atoi(a[1].c_str() + 1);
      if (number == BMP_SNAKE) {
        snakeBitmaps.insert(call.result);
      } else if (number >= BMP_FIRST_FRUIT && number <= BMP_LAST_FRUIT) {
        fruitBitmaps.insert(call.result);
      }
    } else if (call.function == "DeleteObject" && a.size() == 1) {
      snakeBitmaps.erase(a[0]);
      fruitBitmaps.erase(a[0]);
    } else if (call.function == "SelectObject" && a.size() == 2 &&
               a[1].rfind("hbm:", 0) == 0) {
      selected[a[0]] = a[1];
    } else if (call.function == "BitBlt" && a.size() == 9) {
      // BitBlt's arguments 0, 1 and 2 are the target DC and position, and argument 5 is the source
      // DC.
      const Cell at{std::atoi(a[1].c_str()), std::atoi(a[2].c_str())};
      if (windowDcs.count(a[0]) != 0) {
        pending.ms = call.ms;
        pending.call = i;
        frames.push_back(pending);
        // Starts the next frame empty, so a present without a new snake drawing does not count as
        // a move.
        pending = Frame{};
        continue;
      }
      const std::string &source = selected[a[5]];
      if (snakeBitmaps.count(source) != 0) {
        pending.snake.push_back(at);
      } else if (fruitBitmaps.count(source) != 0) {
        pending.food = at;
      }
    }
  }
  return frames;
}

std::vector<Frame> moves(const std::vector<Frame> &frames) {
  std::vector<Frame> kept;
  for (const Frame &frame : frames) {
    if (frame.isMove()) {
      kept.push_back(frame);
    }
  }
  return kept;
}

std::vector<int> scoresDrawn(const std::vector<TraceCall> &calls) {
  std::vector<int> scores;
  // The prefix includes the opening quote because string arguments keep theirs; atoi stops at the
  // closing one, so "Score: 12" gives 12.
  const std::string prefix = "\"Score: ";
  for (const TraceCall &call : calls) {
    if (call.function == "DrawTextW" && call.args.size() >= 2 &&
        call.args[1].rfind(prefix, 0) == 0) {
      scores.push_back(std::atoi(call.args[1].c_str() + prefix.size()));
    }
  }
  return scores;
}

} // namespace progtest
