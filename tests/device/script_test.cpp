/*
 * Exercises the script parser from outside, through parseScript, and its inverse, eventText. Two
 * tables drive most of the work: one of single lines that must parse, compared field by field, and
 * one of scripts that must be refused, compared by the whole error text. The remaining tests cover
 * a script of several lines, the trip from event to text and back, how compactly events are
 * stored, and scripts without events. Each case parses into its own vector and error string, so no
 * case depends on an earlier one.
 */
#include "platform/base/quote.h"
#include "platform/files/script.h"
#include "platform/startup/control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using device::ScriptEvent;
using Type = ScriptEvent::Type;

// One line that must parse, with the fields its event must carry. Fields the event type has no use
// for are compared too: a key row expects x and y to be 0, and a tap row expects key to be 0.
struct GoodLine {
  const char *text;
  uint32_t at;
  Type type;
  // A soft key has no type of its own: "softkey left" must come out as Type::Key with VK_F1, and
  // "softkey right" as Type::Key with VK_F2.
  UINT key;
  int x, y;
  const char *path;
  // The number after the dot, read as a whole number and not as a decimal fraction: "1700.2" gives
  // at 1700 and poll 2. Rows without a dot leave this out and so expect 0, the same as "1700.0".
  uint32_t poll = 0;
};

TEST(ScriptTest, GoodLines) {
  // Several rows sit on the edge of a range whose far side is in the table of bad lines: codes
  // 0x01 and 0xfe pass while 0x00 and 0xFF fail, column 4095 passes while 4096 fails, and time
  // 4294967295 passes while 4294967296 fails.
  const GoodLine cases[] = {
      {"500 key RETURN", 500, Type::Key, VK_RETURN, 0, 0, ""},
      {"0 key LEFT", 0, Type::Key, VK_LEFT, 0, 0, ""},
      {"1 key UP", 1, Type::Key, VK_UP, 0, 0, ""},
      {"2 key RIGHT", 2, Type::Key, VK_RIGHT, 0, 0, ""},
      {"3 key DOWN", 3, Type::Key, VK_DOWN, 0, 0, ""},
      {"4 key ESCAPE", 4, Type::Key, VK_ESCAPE, 0, 0, ""},
      {"5 key F1", 5, Type::Key, VK_F1, 0, 0, ""},
      {"6 key F2", 6, Type::Key, VK_F2, 0, 0, ""},
      {"7 key 0x41", 7, Type::Key, 0x41, 0, 0, ""},
      {"7 key 0xfe", 7, Type::Key, 0xFE, 0, 0, ""},
      {"7 key 0x01", 7, Type::Key, 0x01, 0, 0, ""},
      {"7 key 0x0041", 7, Type::Key, 0x41, 0, 0, ""},
      {"8 key 65", 8, Type::Key, 65, 0, 0, ""},
      {"8 key 254", 8, Type::Key, 254, 0, 0, ""},
      {"900 down LEFT", 900, Type::Down, VK_LEFT, 0, 0, ""},
      {"950 up LEFT", 950, Type::Up, VK_LEFT, 0, 0, ""},
      {"1200 softkey right", 1200, Type::Key, VK_F2, 0, 0, ""},
      {"1200 softkey left", 1200, Type::Key, VK_F1, 0, 0, ""},
      {"1300 tap 200 300", 1300, Type::Tap, 0, 200, 300, ""},
      {"1300 tap 0 0", 1300, Type::Tap, 0, 0, 0, ""},
      {"1300 tap 4095 4095", 1300, Type::Tap, 0, 4095, 4095, ""},
      {"1500 screenshot shot.png", 1500, Type::Screenshot, 0, 0, 0, "shot.png"},
      {"1500 screenshot dir/a.b.png", 1500, Type::Screenshot, 0, 0, 0,
       "dir/a.b.png"},
      {"1600 close", 1600, Type::Close, 0, 0, 0, ""},
      {"\t 12 \t key   UP  ", 12, Type::Key, VK_UP, 0, 0, ""},
      {"12 key UP # comment", 12, Type::Key, VK_UP, 0, 0, ""},
      {"12 key UP#comment", 12, Type::Key, VK_UP, 0, 0, ""},
      {"12 key UP\r", 12, Type::Key, VK_UP, 0, 0, ""},
      {"4294967295 key UP", 4294967295u, Type::Key, VK_UP, 0, 0, ""},
      // A poll point within the millisecond, as recordings place events.
      {"1700.2 key UP", 1700, Type::Key, VK_UP, 0, 0, "", 2},
      {"1700.0 down LEFT", 1700, Type::Down, VK_LEFT, 0, 0, "", 0},
      {"0.4294967295 close", 0, Type::Close, 0, 0, 0, "", 4294967295u},
  };
  for (const GoodLine &c : cases) {
    std::vector<ScriptEvent> events;
    std::string error;
    // A fatal check, because the code below reads events[0]. The first line that fails to parse
    // therefore ends the test, and later rows are not tried.
    ASSERT_TRUE(device::files::parseScript(c.text, events, error))
        << c.text << " -> " << error;
    ASSERT_EQ(events.size(), 1u) << c.text;
    const ScriptEvent &e = events[0];
    EXPECT_EQ(e.at, c.at) << c.text;
    EXPECT_EQ(e.type, c.type) << c.text;
    EXPECT_EQ(e.key, c.key) << c.text;
    EXPECT_EQ(e.x, c.x) << c.text;
    EXPECT_EQ(e.y, c.y) << c.text;
    // Read through screenshotFile because the event holds its path by shared pointer, which may be
    // unset.
    EXPECT_EQ(device::screenshotFile(e), c.path) << c.text;
    EXPECT_EQ(e.poll, c.poll) << c.text;
  }
}

// A script that must be refused. The text is a std::string and not a C string because some rows
// hold a NUL byte, built with an explicit length: "500 close " is 10 bytes, the NUL 1 and "now" 3,
// which makes 14.
struct BadLine {
  std::string text;
  std::string message; // the whole error
};

TEST(ScriptTest, BadLinesSayWhatIsWrong) {
  // Some rows guard against wrap-around: cut to 32 bits, 0x100000041 would become the valid code
  // 0x41, and time 4294967296 would become 0. The last rows show that time order compares the poll
  // part as well: after 100.2, both 100.1 and a plain 100, whose poll is 0, are too early.
  const BadLine cases[] = {
      {"key RETURN", "line 1: 'key' is not a time in milliseconds"},
      {"-5 key RETURN", "line 1: '-5' is not a time in milliseconds"},
      {"+5 key RETURN", "line 1: '+5' is not a time in milliseconds"},
      {"5ms key RETURN", "line 1: '5ms' is not a time in milliseconds"},
      {"0x10 key RETURN", "line 1: '0x10' is not a time in milliseconds"},
      {"4294967296 key UP",
       "line 1: '4294967296' is not a time in milliseconds"},
      {"500", "line 1: an event is missing after the time"},
      {"500. key UP", "line 1: '500.' is not a time in milliseconds"},
      {".5 key UP", "line 1: '.5' is not a time in milliseconds"},
      {"500.x key UP", "line 1: '500.x' is not a time in milliseconds"},
      {"500.1.2 key UP", "line 1: '500.1.2' is not a time in milliseconds"},
      {"500.-1 key UP", "line 1: '500.-1' is not a time in milliseconds"},
      {"500.4294967296 key UP",
       "line 1: '500.4294967296' is not a time in milliseconds"},
      {"500 # key UP", "line 1: an event is missing after the time"},
      {"500 press RETURN",
       "line 1: unknown event 'press' (key, down, up, softkey, tap, "
       "screenshot or close)"},
      {"500 KEY RETURN",
       "line 1: unknown event 'KEY' (key, down, up, softkey, tap, "
       "screenshot or close)"},
      {"500 key", "line 1: key needs a key"},
      {"500 down", "line 1: down needs a key"},
      {"500 key RETURN UP", "line 1: unexpected 'UP' after a key"},
      {"500 key return",
       "line 1: 'return' is not a key (LEFT UP RIGHT DOWN RETURN ESCAPE F1 "
       "F2, or a code from 0x01 to 0xFE)"},
      {"500 up ENTER", "line 1: 'ENTER' is not a key (LEFT UP RIGHT DOWN "
                       "RETURN ESCAPE F1 F2, or a code from 0x01 to 0xFE)"},
      {"500 key 0x00", "line 1: '0x00' is not a key (LEFT UP RIGHT DOWN "
                       "RETURN ESCAPE F1 F2, or a code from 0x01 to 0xFE)"},
      {"500 key 0xFF", "line 1: '0xFF' is not a key (LEFT UP RIGHT DOWN "
                       "RETURN ESCAPE F1 F2, or a code from 0x01 to 0xFE)"},
      {"500 key 0x", "line 1: '0x' is not a key (LEFT UP RIGHT DOWN RETURN "
                     "ESCAPE F1 F2, or a code from 0x01 to 0xFE)"},
      {"500 key 0x4g", "line 1: '0x4g' is not a key (LEFT UP RIGHT DOWN "
                       "RETURN ESCAPE F1 F2, or a code from 0x01 to 0xFE)"},
      {"500 key 0X41", "line 1: '0X41' is not a key (LEFT UP RIGHT DOWN "
                       "RETURN ESCAPE F1 F2, or a code from 0x01 to 0xFE)"},
      {"500 key 0", "line 1: '0' is not a key (LEFT UP RIGHT DOWN RETURN "
                    "ESCAPE F1 F2, or a code from 0x01 to 0xFE)"},
      {"500 key 255", "line 1: '255' is not a key (LEFT UP RIGHT DOWN "
                      "RETURN ESCAPE F1 F2, or a code from 0x01 to 0xFE)"},
      {"500 key 0x100000041",
       "line 1: '0x100000041' is not a key (LEFT UP RIGHT DOWN RETURN ESCAPE "
       "F1 F2, or a code from 0x01 to 0xFE)"},
      {"500 softkey", "line 1: softkey needs left or right"},
      {"500 close now", "line 1: close takes nothing, not 'now'"},
      {"500 softkey middle", "line 1: softkey needs left or right, not "
                             "'middle'"},
      {"500 softkey Left", "line 1: softkey needs left or right, not 'Left'"},
      {"500 softkey left right",
       "line 1: unexpected 'right' after left or right"},
      {"500 tap 10", "line 1: tap needs a pixel x y"},
      {"500 tap", "line 1: tap needs a pixel x y"},
      {"500 tap 10 20 30", "line 1: unexpected '30' after a pixel x y"},
      {"500 tap -1 20", "line 1: '-1' is not a pixel column"},
      {"500 tap 4096 20", "line 1: '4096' is not a pixel column"},
      {"500 tap 10 y", "line 1: 'y' is not a pixel row"},
      {"500 screenshot", "line 1: screenshot needs a file"},
      {"500 screenshot a b", "line 1: unexpected 'b' after a file"},
      // Line numbers count every line, blank and comment lines too.
      {"# start\n\n100 key UP\n  \n50 key UP",
       "line 5: time 50 is earlier than the previous event's 100"},
      {"100 key UP\r\n200 key DOWN\r\n300 key\r\n", "line 3: key needs a key"},
      // What the line held is quoted: escapes never reach the terminal, a
      // NUL never cuts the message, a huge field is cut.
      {"500 key \x1b[2J", "line 1: '\\x1b[2J' is not a key (LEFT UP RIGHT "
                          "DOWN RETURN ESCAPE F1 F2, or a code from 0x01 to "
                          "0xFE)"},
      {"\x1b]0;title\x07 key UP",
       "line 1: '\\x1b]0;title\\x07' is not a time in milliseconds"},
      {std::string("500 close \0now", 14),
       "line 1: close takes nothing, not '\\x00now'"},
      {std::string(100000, '7') + " key UP",
       "line 1: '" + std::string(device::base::QUOTE_LIMIT, '7') +
           "...' (100000 bytes) is not a time in milliseconds"},
      // No file can be named so: the name would end at the NUL.
      {std::string("500 screenshot a\0b.png", 22),
       "line 1: 'a\\x00b.png' is not a file name (it holds a NUL byte)"},
      {"100.2 key UP\n100.1 key UP",
       "line 2: time 100.1 is earlier than the previous event's 100.2"},
      {"100.2 key UP\n100 key UP",
       "line 2: time 100 is earlier than the previous event's 100.2"},
  };
  for (const BadLine &c : cases) {
    // One element is put in beforehand, so a size of 1 afterwards shows that the parser neither
    // cleared the output nor added to it. This matters for rows such as "100.2 key UP" followed by
    // a bad line, where a good event was read before the error.
    std::vector<ScriptEvent> events(1);
    std::string error;
    // Non-fatal checks suffice here, since nothing below indexes the output; one wrong row does
    // not hide the others.
    EXPECT_FALSE(device::files::parseScript(c.text, events, error)) << c.text;
    EXPECT_EQ(error, c.message) << c.text;
    EXPECT_EQ(events.size(), 1u) << "a failed parse keeps the output";
  }
}

// Comment lines and blank lines add no events, so eight lines give six. The two events at 900 show
// that equal times are accepted and keep the order of their lines.
TEST(ScriptTest, AWholeScriptKeepsItsOrder) {
  const char *text = "# a game\n"
                     "500   key RETURN          # start\n"
                     "900   down LEFT\n"
                     "900   up LEFT\n"
                     "\n"
                     "1200  softkey right\n"
                     "1300  tap 200 300\n"
                     "1500  screenshot shot.png\n";
  std::vector<ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(device::files::parseScript(text, events, error)) << error;
  // Must be fatal: the loop below uses the event index on two arrays of six entries.
  ASSERT_EQ(events.size(), 6u);
  const Type types[] = {Type::Key, Type::Down, Type::Up,
                        Type::Key, Type::Tap,  Type::Screenshot};
  const uint32_t times[] = {500, 900, 900, 1200, 1300, 1500};
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].type, types[i]) << i;
    EXPECT_EQ(events[i].at, times[i]) << i;
  }
}

// What a recording writes parses back to the same event, and is written in
// the script's own words.
TEST(ScriptTest, AnEventWrittenAsALineParsesBackToItself) {
  struct Case {
    // The writer's chosen spelling, where the parser would accept others: a poll of 0 is left out
    // with its dot, keys that have a name use it, and other codes are written as 0x with two
    // upper-case digits, so code 10 becomes 0x0A.
    const char *line; // as written
    ScriptEvent event;
  };
  auto event = [](uint32_t at, uint32_t poll, Type type, UINT key, int x, int y,
                  const char *path) {
    ScriptEvent e;
    e.at = at;
    e.poll = poll;
    e.type = type;
    e.key = key;
    e.x = x;
    e.y = y;
    // The path pointer stays unset for events without a file, so no string is allocated for them.
    if (*path)
      e.path = std::make_shared<const std::string>(path);
    return e;
  };
  const Case cases[] = {
      {"500 key RETURN", event(500, 0, Type::Key, VK_RETURN, 0, 0, "")},
      {"900.3 down LEFT", event(900, 3, Type::Down, VK_LEFT, 0, 0, "")},
      {"950 up F2", event(950, 0, Type::Up, VK_F2, 0, 0, "")},
      {"951 down 0x41", event(951, 0, Type::Down, 0x41, 0, 0, "")},
      {"952 up 0x0A", event(952, 0, Type::Up, 0x0A, 0, 0, "")},
      {"1300.1 tap 200 300", event(1300, 1, Type::Tap, 0, 200, 300, "")},
      {"1500 screenshot a.png",
       event(1500, 0, Type::Screenshot, 0, 0, 0, "a.png")},
      {"4294967295.7 close", event(4294967295u, 7, Type::Close, 0, 0, 0, "")},
  };
  for (const Case &c : cases) {
    // Checks the writing half; the parse below starts from the same expected line, so the two
    // together prove the round trip.
    EXPECT_EQ(device::files::eventText(c.event), c.line);
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(device::files::parseScript(c.line, events, error)) << error;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].at, c.event.at) << c.line;
    EXPECT_EQ(events[0].poll, c.event.poll) << c.line;
    EXPECT_EQ(events[0].type, c.event.type) << c.line;
    EXPECT_EQ(events[0].key, c.event.key) << c.line;
    EXPECT_EQ(events[0].x, c.event.x) << c.line;
    EXPECT_EQ(events[0].y, c.event.y) << c.line;
    // Compares the file names and not the path pointers, since the parsed event and the expected
    // one own separate strings.
    EXPECT_EQ(device::screenshotFile(events[0]),
              device::screenshotFile(c.event))
        << c.line;
  }
}

// A script of millions of one-line events is held by the options, the
// device and the schedule at once while it runs: each event is small, a
// screenshot's file kept apart, and the parse holds the events once, at
// their number, with no slack of a growing list.
TEST(ScriptTest, EventsAreHeldCompactly) {
  // The bound covers the event itself, with just the pointer to a screenshot's path; the string
  // lives outside it.
  EXPECT_LE(sizeof(ScriptEvent), 32u);
  // Three lines that give no event, so a parser that set aside room for each line would end with
  // space for 1003 events and fail the capacity check below.
  std::string text = "# a comment line\n\n   # and another\n";
  // Times run from 0 to 999, which keeps them in order. When i is a multiple of 100 the line is a
  // screenshot, which gives 10 of those and 990 key releases.
  for (int i = 0; i < 1000; ++i)
    text += std::to_string(i) + (i % 100 ? " up 1\n" : " screenshot a.png\n");
  std::vector<ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(device::files::parseScript(text, events, error)) << error;
  EXPECT_EQ(events.size(), 1000u);
  // Growth by doubling from one element would leave a capacity of 1024 for these 1000 events.
  EXPECT_EQ(events.capacity(), events.size());
}

// A script with nothing to do is a success, not an error.
TEST(ScriptTest, AnEmptyScriptHasNoEvents) {
  for (const char *text : {"", "\n\n", "# only a comment", "  \t \r\n"}) {
    // Starts with two elements to show that a successful parse replaces what the output held,
    // where a failed one leaves it alone.
    std::vector<ScriptEvent> events(2);
    std::string error;
    EXPECT_TRUE(device::files::parseScript(text, events, error)) << text;
    EXPECT_TRUE(events.empty()) << text;
  }
}

} // namespace
