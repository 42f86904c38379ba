// A recording's header on the command line: its options apply unless the
// command line gives them, and a recording of another program or screen,
// or of a later format, is refused.
#include "platform/files/recording_header.h"
#include "platform/startup/control.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using device::Options;
using device::files::RecordingHeader;

// The temporary stream is destroyed at the end of its statement, so the text is flushed and the
// file closed before the caller gets the path. Binary mode keeps the line ends as given.
std::string writeFile(const std::string &name, const std::string &text) {
  std::string path = testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// What one run of the option parser gave. The error goes with a false ok, and the options are
// compared only when ok is true.
struct Parsed {
  bool ok;
  Options options;
  std::string error;
};

Parsed parse(const std::string &program, std::vector<std::string> args) {
  // The name gets a folder in front, as a real argv[0] may have. The OtherProgram case expects
  // plain 'quarnel' in its message, so the folder must not take part in the comparison.
  args.insert(args.begin(), "/some/folder/" + program);
  // These pointers lead into the strings of args, so the program name has to be inserted before
  // this loop. A later insertion could move the strings and leave the pointers dangling.
  std::vector<const char *> argv;
  for (const std::string &a : args)
    argv.push_back(a.c_str());
  Parsed p{false, Options{}, {}};
  bool help = false;
  p.ok = device::startup::parseOptions(int(argv.size()), argv.data(), p.options,
                                       p.error, help);
  return p;
}

// Leaves the format at the value a new RecordingHeader has. Without a last argument the header has
// no bound of its own, which is not the same as a bound of 0.
device::files::RecordingHeader header(const char *program, int w, int h,
                                      uint32_t uptime, int scale,
                                      std::optional<uint32_t> until = {}) {
  RecordingHeader r;
  r.program = program;
  r.screenWidth = w;
  r.screenHeight = h;
  r.uptime = uptime;
  r.scale = scale;
  r.until = until;
  return r;
}

// One command line and its outcome. A null error means the options must be accepted and match the
// four values after it.
struct Case {
  const char *name;
  std::string script; // the recording's text
  std::vector<std::string> args;
  // Expected: an error containing this, or else these options.
  const char *error;
  // The defaults let a refused case stop after its error text.
  int width = 0, height = 0;
  uint32_t uptime = 0;
  std::optional<uint32_t> until = std::nullopt;
};

// The last event, at 700000 ms, sets the default bound of a headless run: the cases expect 700000
// + 600000 = 1300000. Changing that time changes those expectations too.
const std::string EVENTS = "300 down RETURN\n300 up RETURN\n700000 close\n";
// Has no bound of its own, so the default one applies. EVENTS must stay defined above it, since
// constants of one source file are initialised in the order they are written.
const std::string VGA =
    device::files::recordingHeaderText(header("quarnel", 480, 640, 5000, 2)) +
    EVENTS;

TEST(RecordingOptionsTest, TheHeaderShapesTheRunUnlessTheCommandLineDoes) {
  // The bound stays 1300000 whether the uptime is 5000 or 7, so it is counted in the script's own
  // time and not from the uptime. In PlainScript the screen line has no effect because the first
  // line is not the one that names a recording's format, and no default bound is set either.
  const Case cases[] = {
      {"HeaderApplies", VGA, {}, nullptr, 480, 640, 5000, 1300000},
      {"UptimeOverridden",
       VGA,
       {"--uptime", "7"},
       nullptr,
       480,
       640,
       7,
       1300000},
      {"UntilOverridden",
       VGA,
       {"--until", "900"},
       nullptr,
       480,
       640,
       5000,
       900},
      {"SameScreenGiven",
       VGA,
       {"--screen", "480x640"},
       nullptr,
       480,
       640,
       5000,
       1300000},
      {"RecordedUntilApplies",
       device::files::recordingHeaderText(
           header("quarnel", 240, 320, 1, 1, 4000)) +
           EVENTS,
       {},
       nullptr,
       240,
       320,
       1,
       4000},
      // Without a header a script keeps the device's defaults.
      {"PlainScript",
       "# program: other\n# screen: 480x640\n" + EVENTS,
       {},
       nullptr,
       240,
       320,
       3600000,
       std::nullopt},
      {"OtherScreenGiven",
       VGA,
       {"--screen", "240x320"},
       "recorded on a 480x640 screen, not on 240x320"},
      {"OtherProgram",
       recordingHeaderText(header("quarnel-fixedpace", 480, 640, 5000, 2)) +
           EVENTS,
       {},
       "a recording of 'quarnel-fixedpace', not of 'quarnel'"},
      {"OtherScale",
       recordingHeaderText(header("quarnel", 240, 320, 5000, 2)) + EVENTS,
       {},
       "recorded at device scale 2, but a 240x320 screen has scale 1"},
      {"ScreenOutOfRange",
       recordingHeaderText(header("quarnel", 50, 50, 5000, 1)) + EVENTS,
       {},
       "the recorded screen 50x50 is not from 96x96 to 4096x4096"},
      {"LaterFormat",
       "# Orvalis input recording, format 2\n# program: quarnel\n" + EVENTS,
       {},
       "the recording is of format 2; this device reads format 1 and earlier"},
      {"NoScreen",
       "# Orvalis input recording, format 1\n# program: quarnel\n" + EVENTS,
       {},
       "the recording's header names no screen"},
      // Read as the file says, not wrapped to -1.
      {"HugeScale",
       "# Orvalis input recording, format 1\n# program: quarnel\n"
       "# screen: 240x320\n# device scale: 4294967295\n" +
           EVENTS,
       {},
       "recorded at device scale 4294967295, but a 240x320 screen has scale "
       "1"},
      {"BadUptime",
       "# Orvalis input recording, format 1\n# program: quarnel\n"
       "# screen: 240x320\n# uptime: soon\n" +
           EVENTS,
       {},
       "line 4: the uptime 'soon' is not a number"},
  };
  for (const Case &c : cases) {
    std::string path = writeFile(std::string(c.name) + ".rec", c.script);
    std::vector<std::string> args = c.args;
    // Every case runs headless, which is what gives VGA its default bound of 1300000. The case's
    // own arguments follow the script, so they also have to win when they come after it.
    args.insert(args.begin(), {"--headless", "--script", path});
    Parsed p = parse("quarnel", args);
    if (c.error) {
      EXPECT_FALSE(p.ok) << c.name;
      // Searching backwards from position 0 can only match at the very start, so this checks that
      // the message begins with the recording's path.
      EXPECT_EQ(p.error.rfind(path + ": ", 0), 0u) << c.name << ": " << p.error;
      EXPECT_NE(p.error.find(c.error), std::string::npos)
          << c.name << ": " << p.error;
      continue;
    }
    // Stops the whole test, unlike the checks below, because the options of a refused command line
    // mean nothing.
    ASSERT_TRUE(p.ok) << c.name << ": " << p.error;
    EXPECT_EQ(p.options.screenWidth, c.width) << c.name;
    EXPECT_EQ(p.options.screenHeight, c.height) << c.name;
    EXPECT_EQ(p.options.uptime, c.uptime) << c.name;
    EXPECT_EQ(p.options.until, c.until) << c.name;
    // The two key events and the close. The header's lines must add none, and neither must the
    // comments of PlainScript.
    EXPECT_EQ(p.options.script.size(), 3u) << c.name;
  }
}

// A screenshot past the run's bound is refused with the bound's origin: the
// command line, the recording's header, or the headless default counted
// from the recording's last event.
TEST(RecordingOptionsTest, AScreenshotPastTheBoundSaysWhereTheBoundCameFrom) {
  // The recorded bound of 4000 lies long before the last event at 700000, so a message that names
  // 4000 can only have taken it from the header.
  const std::string recordedUntil = device::files::recordingHeaderText(header(
                                        "quarnel", 240, 320, 1, 1, 4000)) +
                                    EVENTS;
  // Without a recorded bound the limit is 1300000. The case below asks for 1300001, the first
  // millisecond that is too late.
  const std::string noUntil =
      recordingHeaderText(header("quarnel", 240, 320, 1, 1)) + EVENTS;
  // Here the error is the complete message, compared as a whole, and it starts with the option at
  // fault instead of the recording's path. In the first case 6000 is past both 5000 and 4000, so
  // the message also shows that the command line's bound replaced the header's.
  const struct {
    const char *name;
    std::string script;
    std::vector<std::string> args;
    const char *error;
  } cases[] = {
      {"FromTheCommandLine",
       recordedUntil,
       {"--until", "5000", "--screenshot-at", "6000:x.png"},
       "--screenshot-at: '6000:x.png' is later than the run's bound of 5000 "
       "ms (--until), so it would never be taken"},
      {"FromTheHeader",
       recordedUntil,
       {"--screenshot-at", "6000:x.png"},
       "--screenshot-at: '6000:x.png' is later than the run's bound of 4000 "
       "ms (the recording's header; --until sets another), so it would "
       "never be taken"},
      {"FromTheLastEvent",
       noUntil,
       {"--screenshot-at", "1300001:x.png"},
       "--screenshot-at: '1300001:x.png' is later than the run's bound of "
       "1300000 ms (the default of a headless run, counted from the "
       "recording's last event; --until sets another), so it would never be "
       "taken"},
  };
  for (const auto &c : cases) {
    std::string path = writeFile(std::string(c.name) + ".rec", c.script);
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), {"--headless", "--script", path});
    Parsed p = parse("quarnel", args);
    EXPECT_FALSE(p.ok) << c.name;
    EXPECT_EQ(p.error, c.error) << c.name;
  }
}

TEST(RecordingOptionsTest, TheHeaderIsOnlyCommentsToAScriptReader) {
  std::vector<device::ScriptEvent> events;
  std::string error;
  // The same text that shapes a run through parseOptions is given straight to the script parser,
  // which has to pass over the header's lines.
  ASSERT_TRUE(device::files::parseScript(VGA, events, error)) << error;
  EXPECT_EQ(events.size(), 3u);
}

// Every field at the ends of what the parser takes: the header written from
// what was read reads back the same.
TEST(RecordingOptionsTest, AHeaderReadAndWrittenBackReadsTheSame) {
  const std::string FIRST = "# Orvalis input recording, format ";
  // The first has only a program and a screen. The second is of format 0, with CRLF line ends, its
  // lines in another order and a colon inside the program's name. The third and fourth have scales
  // above the largest 32-bit signed int, which a narrower field would change. The last also has a
  // line that is no field.
  const std::string headers[] = {
      FIRST + "1\n# program: quarnel\n# screen: 240x320\n",
      FIRST + "0\r\n# screen: 65535x0\r\n# program: a: b \r\n"
              "# uptime: 4294967295\r\n# until: 0\r\n# device scale: 0\r\n",
      FIRST + "1\n# program: quarnel\n# screen: 1x65535\n# until: "
              "4294967295\n# device scale: 2147483648\n",
      FIRST + "1\n# program: q\n# screen: 480x640\n# device scale: "
              "4294967295\n# a note of the user's\n",
  };
  for (const std::string &text : headers) {
    std::optional<device::files::RecordingHeader> first, again;
    std::string error;
    // Success alone is not enough: the optional must be filled as well, since it is dereferenced
    // below.
    ASSERT_TRUE(device::files::parseRecordingHeader(text, first, error) &&
                first)
        << text << error;
    const std::string written = device::files::recordingHeaderText(*first);
    ASSERT_TRUE(device::files::parseRecordingHeader(written, again, error) &&
                again)
        << written << error;
    // Fields are compared instead of texts, because the line ends, the order of the lines and the
    // user's note need not survive the rewriting.
    EXPECT_EQ(again->format, first->format) << written;
    EXPECT_EQ(again->program, first->program) << written;
    EXPECT_EQ(again->screenWidth, first->screenWidth) << written;
    EXPECT_EQ(again->screenHeight, first->screenHeight) << written;
    EXPECT_EQ(again->uptime, first->uptime) << written;
    EXPECT_EQ(again->scale, first->scale) << written;
    // Comparing the optionals keeps a bound of 0, as in the second header, apart from no bound at
    // all, as in the first.
    EXPECT_EQ(again->until, first->until) << written;
  }
}

} // namespace
