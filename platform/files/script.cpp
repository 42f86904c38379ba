// The input script: one event a line, "<ms> <verb> <arguments>", '#' to the
// end of a line is a comment. Strict on purpose: a typo in a test's script
// should stop the run, not quietly drop a key press.
#include "platform/files/script.h"
#include "platform/base/fields.h"

#include "platform/base/decimal.h"
#include "platform/base/quote.h"

#include <string>

namespace device::files {

namespace {

constexpr uint32_t MAX_COORDINATE = 4095; // the largest screen is 4096 wide

struct KeyName {
  const char *name;
  UINT code;
};
// Read in both directions: parseKey goes from name to code, keyText from code to name. Names match
// exactly, capitals included.
constexpr KeyName KEY_NAMES[] = {
    {"LEFT", VK_LEFT}, {"UP", VK_UP},         {"RIGHT", VK_RIGHT},
    {"DOWN", VK_DOWN}, {"RETURN", VK_RETURN}, {"ESCAPE", VK_ESCAPE},
    {"F1", VK_F1},     {"F2", VK_F2},
};

bool hexDigit(char c, uint32_t &value) {
  if (c >= '0' && c <= '9')
    value = uint32_t(c - '0');
  else if (c >= 'a' && c <= 'f')
    value = uint32_t(c - 'a' + 10);
  else if (c >= 'A' && c <= 'F')
    value = uint32_t(c - 'A' + 10);
  else
    return false;
  return true;
}

// A key name, or a code 0x01..0xFE in hex ("0x41") or decimal ("65").
bool parseKey(std::string_view text, UINT &out) {
  for (const KeyName &k : KEY_NAMES)
    if (text == k.name) {
      out = k.code;
      return true;
    }
  uint32_t value = 0;
  // A bare "0x" is too short for this branch and fails as a decimal number instead.
  if (text.size() > 2 && text.substr(0, 2) == "0x") {
    for (char c : text.substr(2)) {
      uint32_t digit;
      // Testing value before the multiplication keeps it at 0xFFF or less, so no length of input
      // can overflow it, while leading zeros stay allowed. "0x1234" stops at its fourth digit,
      // when value is 0x123; "0x123" gets through the loop and is refused by the range check
      // below.
      if (!hexDigit(c, digit) || value > 0xFF)
        return false;
      value = value * 16 + digit;
    }
  } else if (!parseUint32(text, value)) {
    return false;
  }
  if (value < 0x01 || value > 0xFE)
    return false;
  out = UINT(value);
  return true;
}

// How many lines hold something before any '#': at most that many events.
size_t eventLines(std::string_view text) {
  // A dry run of the line splitting in parseScriptLines, used to size its lists. "5 close", "# x",
  // an empty line and "9 close" give 2; when the last line has no newline, the return adds it.
  size_t count = 0;
  bool comment = false, content = false;
  for (char c : text) {
    if (c == '\n') {
      count += content;
      comment = content = false;
    } else if (c == '#') {
      comment = true;
    } else if (!comment && c != ' ' && c != '\t' && c != '\r') {
      content = true;
    }
  }
  return count + content;
}

// "1500", or "1500.2": the third poll point at 1500 ms.
bool parseTime(std::string_view text, ScriptEvent &e) {
  // What follows the dot is a whole number, not a fraction: "1500.10" is poll 10 at 1500 ms, not
  // poll 1. A time without a dot means poll 0.
  size_t dot = text.find('.');
  e.poll = 0;
  if (dot == std::string_view::npos)
    return parseUint32(text, e.at);
  return parseUint32(text.substr(0, dot), e.at) &&
         parseUint32(text.substr(dot + 1), e.poll);
}

// The inverse of parseTime. Poll 0 is written without a suffix, so "1500.0" comes back as "1500".
std::string timeText(const ScriptEvent &e) {
  std::string t = std::to_string(e.at);
  if (e.poll)
    t += "." + std::to_string(e.poll);
  return t;
}

// Parses the fields of one line into an event; returns an empty string or
// what is wrong with the line.
std::string parseEvent(const std::vector<std::string_view> &f, ScriptEvent &e) {
  // There is at least one field here, because parseScriptLines skips lines that have none.
  if (!parseTime(f[0], e))
    return base::quoted(f[0]) + " is not a time in milliseconds";
  if (f.size() < 2)
    return "an event is missing after the time";
  std::string_view verb = f[1];
  size_t arguments = f.size() - 2;
  // Checks the number of arguments before a verb's branch indexes them, and returns the complaint
  // or an empty string. For "5 key UP 7" there are 2 arguments where 1 is wanted, so f[3], the
  // "7", is named as unexpected.
  auto count = [&](size_t wanted, const char *form) -> std::string {
    if (arguments < wanted)
      return std::string(verb) + " needs " + form;
    if (arguments > wanted)
      return "unexpected " + base::quoted(f[2 + wanted]) + " after " + form;
    return {};
  };
  std::string wrong;
  if (verb == "key" || verb == "down" || verb == "up") {
    if (!(wrong = count(1, "a key")).empty())
      return wrong;
    e.type = verb == "key"    ? ScriptEvent::Type::Key
             : verb == "down" ? ScriptEvent::Type::Down
                              : ScriptEvent::Type::Up;
    UINT key;
    if (!parseKey(f[2], key))
      return base::quoted(f[2]) +
             " is not a key (LEFT UP RIGHT DOWN RETURN ESCAPE "
             "F1 F2, or a code from 0x01 to 0xFE)";
    // The cast loses nothing: parseKey accepts no code above 0xFE.
    e.key = uint8_t(key);
  } else if (verb == "softkey") {
    if (!(wrong = count(1, "left or right")).empty())
      return wrong;
    // A softkey has no event type of its own. It becomes a press of F1 or F2, so eventText writes
    // it back as "key F1" or "key F2".
    e.type = ScriptEvent::Type::Key;
    if (f[2] == "left")
      e.key = VK_F1;
    else if (f[2] == "right")
      e.key = VK_F2;
    else
      return "softkey needs left or right, not " + base::quoted(f[2]);
  } else if (verb == "tap") {
    if (!(wrong = count(2, "a pixel x y")).empty())
      return wrong;
    e.type = ScriptEvent::Type::Tap;
    uint32_t x, y;
    if (!parseUint32(f[2], x) || x > MAX_COORDINATE)
      return base::quoted(f[2]) + " is not a pixel column";
    if (!parseUint32(f[3], y) || y > MAX_COORDINATE)
      return base::quoted(f[3]) + " is not a pixel row";
    // Both values are at most MAX_COORDINATE, so they fit in 16 bits. Whether the point lies on
    // the actual screen is not checked here.
    e.x = uint16_t(x);
    e.y = uint16_t(y);
  } else if (verb == "screenshot") {
    if (!(wrong = count(1, "a file")).empty())
      return wrong;
    e.type = ScriptEvent::Type::Screenshot;
    // No file can have that name; the system would take the part before.
    if (f[2].find('\0') != std::string_view::npos)
      return base::quoted(f[2]) + " is not a file name (it holds a NUL byte)";
    // The name is copied into a string of its own, since f[2] is only a view into the script's
    // text.
    e.path = std::make_shared<const std::string>(f[2]);
  } else if (verb == "close") {
    if (arguments > 0)
      return "close takes nothing, not " + base::quoted(f[2]);
    e.type = ScriptEvent::Type::Close;
  } else {
    return "unknown event " + base::quoted(verb) +
           " (key, down, up, softkey, tap, screenshot or close)";
  }
  return {};
}

} // namespace

bool parseUint32(std::string_view text, uint32_t &out) {
  return base::parseDecimal(text, out);
}

bool parseScriptLines(std::string_view text, std::vector<ScriptEvent> &out,
                      std::vector<int> &lines, std::string &error) {
  // Stored once, at their number: a script of millions of one-line events
  // must not be held twice while a growing list moves.
  std::vector<ScriptEvent> events;
  // Runs parallel to events: numbers[i] is the line that events[i] came from, so the two are
  // always appended to together.
  std::vector<int> numbers;
  const size_t count = eventLines(text);
  events.reserve(count);
  numbers.reserve(count);
  int number = 0;
  while (!text.empty()) {
    ++number;
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{}
                                         : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    // Without a '#', find gives npos and the whole line stays. The cut comes before the fields are
    // split, so no argument, a screenshot's file name included, can contain a '#'.
    line = line.substr(0, line.find('#'));
    std::vector<std::string_view> fields = base::splitFields(line);
    if (fields.empty())
      continue;
    ScriptEvent e;
    std::string wrong = parseEvent(fields, e);
    // Comparing with the last accepted event is enough, since those before it have already passed
    // the same test.
    if (wrong.empty() && !events.empty() && scriptOrder(e, events.back()))
      wrong = "time " + timeText(e) + " is earlier than the previous event's " +
              timeText(events.back());
    if (!wrong.empty()) {
      error = "line " + std::to_string(number) + ": " + wrong;
      return false;
    }
    events.push_back(std::move(e));
    numbers.push_back(number);
  }
  // The caller's lists are replaced only here, after the last line has parsed; on an error they
  // keep what they held.
  out = std::move(events);
  lines = std::move(numbers);
  return true;
}

std::string keyText(UINT key) {
  for (const KeyName &k : KEY_NAMES)
    if (k.code == key)
      return k.name;
  // Always two digits, taken from the low eight bits: 0x41 gives '4' and '1', hence "0x41", which
  // parseKey reads back.
  static const char HEX[] = "0123456789ABCDEF";
  return std::string("0x") + HEX[(key >> 4) & 0xF] + HEX[key & 0xF];
}

std::string eventText(const ScriptEvent &e) {
  std::string t = timeText(e) + " ";
  switch (e.type) {
  case ScriptEvent::Type::Key:
    return t + "key " + keyText(e.key);
  case ScriptEvent::Type::Down:
    return t + "down " + keyText(e.key);
  case ScriptEvent::Type::Up:
    return t + "up " + keyText(e.key);
  case ScriptEvent::Type::Tap:
    return t + "tap " + std::to_string(e.x) + " " + std::to_string(e.y);
  case ScriptEvent::Type::Screenshot:
    return t + "screenshot " + screenshotFile(e);
  case ScriptEvent::Type::Close:
    return t + "close";
  }
  // Reached only if the type holds a value that is none of the cases above.
  return t;
}

bool parseScript(std::string_view text, std::vector<ScriptEvent> &out,
                 std::string &error) {
  // For callers that need no line numbers: they are collected and dropped.
  std::vector<int> lines;
  return parseScriptLines(text, out, lines, error);
}

} // namespace device::files
