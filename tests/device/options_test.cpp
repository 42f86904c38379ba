/*
 * Checks how a command line becomes the options of a run: defaults, accepted values, refusals and
 * their messages, and the help and manual text made from the same option table. The tests go
 * through parse(), which hands an argument list to the parser and gathers its four results in one
 * Parsed. Checks that weigh one option against another, such as a tap against the screen or a
 * screenshot against the run's bound, are tried with the options in differing orders, since the
 * answer must not depend on which came first. Script tests first write their script to a file,
 * because the parser reads it by path.
 */
#include "platform/base/quote.h"
#include "platform/startup/control.h"
#include "platform/startup/option_table.h"
#include "tests/support/path_state.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using device::Options;
using device::ScriptEvent;

// All that one call of the parser gives back. A request for help also counts as ok, so help has to
// be looked at separately; the error text matters when ok is false.
struct Parsed {
  bool ok;
  bool help;
  // Goes in holding the caller's defaults and comes out with the command line applied, or
  // unchanged when the parse fails.
  Options options;
  std::string error;
};

// Both parameters are taken by value: the program name can be put in front of args, and a set of
// defaults can serve several calls without one parse leaking into the next.
Parsed parse(std::vector<std::string> args, Options start = Options{}) {
  args.insert(args.begin(), "quarnel");
  std::vector<const char *> argv;
  // The pointers are taken only after the program name is inserted, since the insertion may move
  // the strings. They stay good through the call because args lives until the end of this
  // function.
  for (const std::string &a : args)
    argv.push_back(a.c_str());
  Parsed p{false, false, start, {}};
  p.ok = device::startup::parseOptions(int(argv.size()), argv.data(), p.options,
                                       p.error, p.help);
  return p;
}

// Writes into the tests' temporary folder and replaces a file of the same name. The stream is a
// temporary, so it is flushed and closed at the end of its statement, before any parser opens the
// path.
std::string writeFile(const std::string &name, const std::string &text) {
  std::string path = testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// These values are what the other tests lean on: the 240x320 screen decides which taps are
// accepted, and headless with no bound given brings in the default bound of 600000 ms.
TEST(OptionsTest, NoArgumentsKeepTheDefaults) {
  Parsed p = parse({});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_FALSE(p.help);
  EXPECT_EQ(p.options.screenWidth, 240);
  EXPECT_EQ(p.options.screenHeight, 320);
  EXPECT_EQ(p.options.zoom, 0);
  EXPECT_TRUE(p.options.headless);
  EXPECT_FALSE(p.options.realtime);
  EXPECT_EQ(p.options.uptime, 3600000u);
  EXPECT_FALSE(p.options.until.has_value());
  EXPECT_TRUE(p.options.script.empty());
  EXPECT_FALSE(p.options.version);
}

// Each good command line and the one thing it must change.
struct GoodCase {
  std::vector<std::string> args;
  // Sees the options after a parse that started from plain defaults, and returns whether the
  // expected change is there.
  std::function<bool(const Options &)> check;
};

TEST(OptionsTest, GoodCommandLines) {
  // Range ends are given here and the values just past them in the bad cases: 96 and 4096 against
  // 95 and 4097 for a screen side, 4294967295 against 4294967296 for --until, 64 characters
  // against 65 for a device name.
  const GoodCase cases[] = {
      {{"--screen", "480x640"},
       [](const Options &o) {
         return o.screenWidth == 480 && o.screenHeight == 640;
       }},
      {{"--screen=320x240"},
       [](const Options &o) {
         return o.screenWidth == 320 && o.screenHeight == 240;
       }},
      {{"--screen", "96x4096"},
       [](const Options &o) {
         return o.screenWidth == 96 && o.screenHeight == 4096;
       }},
      {{"--screen", "4096x96"},
       [](const Options &o) {
         return o.screenWidth == 4096 && o.screenHeight == 96;
       }},
      {{"--zoom", "1"}, [](const Options &o) { return o.zoom == 1; }},
      {{"--zoom=8"}, [](const Options &o) { return o.zoom == 8; }},
      {{"--headless"}, [](const Options &o) { return o.headless; }},
      {{"--realtime"},
       [](const Options &o) { return o.realtime && o.headless; }},
      {{"--until", "0"},
       [](const Options &o) { return o.until && *o.until == 0; }},
      {{"--until=4294967295"},
       [](const Options &o) { return o.until && *o.until == 4294967295u; }},
      {{"--uptime", "4294967000"},
       [](const Options &o) { return o.uptime == 4294967000u; }},
      {{"--uptime", "0"}, [](const Options &o) { return o.uptime == 0; }},
      {{"--screenshot", "end.png"},
       [](const Options &o) { return o.screenshotAtExit == "end.png"; }},
      {{"--trace=run.trace"},
       [](const Options &o) { return o.tracePath == "run.trace"; }},
      {{"--device", "a-Z_0.9"},
       [](const Options &o) { return o.deviceName == "a-Z_0.9"; }},
      {{"--device", std::string(64, 'd')},
       [](const Options &o) { return o.deviceName.size() == 64; }},
      {{"--version"}, [](const Options &o) { return o.version; }},
      {{"--screenshot-at", "1500:shot.png"},
       [](const Options &o) {
         return o.script.size() == 1 &&
                o.script[0].type == ScriptEvent::Type::Screenshot &&
                o.script[0].at == 1500 &&
                device::screenshotFile(o.script[0]) == "shot.png";
       }},
      // Only the first colon separates the time from the file.
      {{"--screenshot-at=0:a:b.png"},
       [](const Options &o) {
         return o.script.size() == 1 && o.script[0].at == 0 &&
                device::screenshotFile(o.script[0]) == "a:b.png";
       }},
  };
  for (const GoodCase &c : cases) {
    Parsed p = parse(c.args);
    std::string line;
    for (const std::string &a : c.args)
      line += a + " ";
    // A refused line ends the test here, as its options would say nothing about the check below.
    ASSERT_TRUE(p.ok) << line << "-> " << p.error;
    EXPECT_TRUE(c.check(p.options)) << line;
  }
}

TEST(OptionsTest, OptionsStartFromTheCallersDefaults) {
  // The start-up code asks for the desktop window unless --headless says
  // otherwise.
  Options desktop;
  desktop.headless = false;
  Parsed p = parse({"--zoom", "2"}, desktop);
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_FALSE(p.options.headless);
  // Starts from desktop again, not from the result above, so --headless alone accounts for the
  // change.
  p = parse({"--headless"}, desktop);
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_TRUE(p.options.headless);
}

// The zoom of 3 is valid and comes before the unknown option, yet it must not show: a caller sees
// either the whole command line applied or none of it.
TEST(OptionsTest, AFailedParseLeavesTheOptionsAlone) {
  Parsed p = parse({"--zoom", "3", "--bogus"});
  ASSERT_FALSE(p.ok);
  EXPECT_EQ(p.options.zoom, 0);
}

TEST(OptionsTest, HelpWinsOverEverythingElse) {
  // A zoom of 99 is outside 1 to 8 and would be refused on its own. It also stands before --help,
  // so an error met first must not hide the request for help.
  Parsed p = parse({"--zoom", "99", "--help"});
  EXPECT_TRUE(p.ok);
  EXPECT_TRUE(p.help);
  EXPECT_EQ(device::startup::helpText("quarnel").rfind("Usage: quarnel", 0),
            0u);
}

// The help describes each option the parser takes, on a line of its own,
// and no other: it cannot fall behind the options table.
TEST(OptionsTest, HelpDescribesExactlyTheOptionsTheParserTakes) {
  // Sets, so the order of the help and the order of the table need not agree. A name runs from
  // column 2 to the next space: in a line that begins "  --zoom " that space is at 8, and 8 - 2
  // gives the six characters of "--zoom".
  std::set<std::string> described;
  std::istringstream lines(device::startup::helpText("quarnel"));
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("  --", 0) == 0)
      described.insert(line.substr(2, line.find(' ', 2) - 2));
  std::set<std::string> known;
  for (std::string_view name : device::startup::optionNames())
    known.insert(std::string(name));
  EXPECT_EQ(described, known);
}

// Each option's text in --help: in its column, no line past 72 columns, and
// the whole of the table's text, in order.
TEST(OptionsTest, HelpLinesKeepTheirColumnAndWidth) {
  // An option sits in columns 0 to 21, two spaces follow, and its text starts at column 24.
  // Joining those texts with single spaces undoes the wrapping, so a word lost, repeated or moved
  // by the wrapping shows in the final comparison.
  std::istringstream lines(device::startup::optionsHelp());
  std::string words;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 72u) << line;
    bool optionOnly =
        line.rfind("  --", 0) == 0 && line.find("  ", 2) == std::string::npos;
    if (optionOnly)
      continue; // a long option and value: its text starts below
    // Keeps the column checks below inside the line: substr(22, 2) throws on a line shorter than
    // 22.
    ASSERT_GT(line.size(), 24u) << line;
    EXPECT_EQ(line.substr(22, 2), "  ") << line;
    EXPECT_NE(line[24], ' ') << line;
    words += (words.empty() ? "" : " ") + line.substr(24);
  }
  std::string expected;
  for (const device::startup::OptionInfo &option :
       device::startup::optionTable())
    expected += (expected.empty() ? "" : " ") + option.help;
  EXPECT_EQ(words, expected);
}

// The manual pages' option list: a tagged paragraph for each option of the
// table, and no hyphen that roff would take for a break or a minus.
TEST(OptionsTest, ManualListsEveryOptionWithItsHyphensEscaped) {
  std::string manual = device::startup::optionsManual();
  for (const device::startup::OptionInfo &option :
       device::startup::optionTable()) {
    // The name as roff must get it, each hyphen behind a backslash: screenshot-at is looked for as
    // screenshot\-at.
    std::string name;
    for (char c : option.name)
      name += c == '-' ? std::string("\\-") : std::string(1, c);
    // The opening quote or the line's end closes the name. Without it the paragraph of
    // --screenshot-at would also pass for that of --screenshot.
    std::string tag =
        option.takesValue() ? ".BI " + name + " \"" : ".B " + name + "\n";
    EXPECT_NE(manual.find(".TP\n" + tag), std::string::npos) << option.name;
  }
  for (size_t i = 0; i < manual.size(); ++i) {
    if (manual[i] == '-') {
      // The test on i comes first so that a hyphen at the very start is reported without reading
      // before the text. The message shows up to 20 characters before the hyphen, with the start
      // held at 0 because i - 20 would wrap.
      EXPECT_TRUE(i > 0 && manual[i - 1] == '\\')
          << "a bare hyphen at " << manual.substr(i < 20 ? 0 : i - 20, 40);
    }
  }
}

struct BadCase {
  std::vector<std::string> args;
  std::string message; // a part of the error that names what is wrong
};

TEST(OptionsTest, BadCommandLinesNameTheOption) {
  // A word that begins with two hyphens is not taken as a value, so --trace before --headless
  // lacks one, while -1 is taken as the value of --zoom and then refused. In the last screenshot
  // cases the time is compared as a number, 0501 as 501 against 500, but quoted as it was typed.
  const BadCase cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--Screen", "240x320"}, "unknown option '--Screen'"},
      {{"-h"}, "unexpected argument '-h'"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--"}, "unexpected argument '--'"},
      {{"--zoom"}, "'--zoom' needs a value"},
      {{"--zoom="}, "'--zoom' needs a value"},
      {{"--trace", "--headless"}, "'--trace' needs a value"},
      {{"--headless=yes"}, "'--headless' takes no value"},
      {{"--version=1.0"}, "'--version' takes no value"},
      {{"--zoom", "2", "--zoom", "3"}, "'--zoom' is given more than once"},
      {{"--screen", "95x320"}, "--screen: '95x320'"},
      {{"--screen", "240x4097"}, "--screen: '240x4097'"},
      {{"--screen", "240X320"}, "--screen: '240X320'"},
      {{"--screen", "240x"}, "--screen: '240x'"},
      {{"--screen", "x320"}, "--screen: 'x320'"},
      {{"--screen", "240x320x2"}, "--screen: '240x320x2'"},
      {{"--screen", "+240x320"}, "--screen: '+240x320'"},
      {{"--screen", " 240x320"}, "--screen: ' 240x320'"},
      {{"--zoom", "0"}, "--zoom: '0' is not a zoom from 1 to 8"},
      {{"--zoom", "9"}, "--zoom: '9'"},
      {{"--zoom", "-1"}, "--zoom: '-1'"},
      {{"--zoom", "2x"}, "--zoom: '2x'"},
      {{"--until", "4294967296"}, "--until: '4294967296'"},
      {{"--until", "99999999999999999999"}, "--until: '99999999999999999999'"},
      {{"--until", "+5"}, "--until: '+5'"},
      {{"--until", "0x10"}, "--until: '0x10'"},
      {{"--uptime", "1.5"}, "--uptime: '1.5'"},
      {{"--screenshot-at", "1500"}, "--screenshot-at: '1500'"},
      {{"--screenshot-at", "1500:"}, "--screenshot-at: '1500:'"},
      {{"--screenshot-at", ":a.png"}, "--screenshot-at: ':a.png'"},
      {{"--screenshot-at", "-5:a.png"}, "--screenshot-at: '-5:a.png'"},
      {{"--device", ".hidden"}, "--device: '.hidden'"},
      {{"--device", "a/b"}, "--device: 'a/b'"},
      {{"--device", ".."}, "--device: '..'"},
      {{"--device", "a b"}, "--device: 'a b'"},
      {{"--device", std::string(65, 'd')}, "--device: 'ddd"},
      {{"--script", "/nonexistent/dir/x.script"},
       "--script: cannot read '/nonexistent/dir/x.script'"},
      {{"--script", "/"}, "--script: '/' is a directory, not a script file"},
      {{"--script", "/dev/zero"},
       "--script: '/dev/zero' is a character device, not a script file"},
      {{"--script", "/proc/self/mem"},
       "--script: cannot read '/proc/self/mem': Input/output error"},
      // A screenshot after the run's bound would never be taken.
      {{"--until", "500", "--screenshot-at", "501:a.png"},
       "--screenshot-at: '501:a.png' is later than the run's bound of 500 "
       "ms (--until), so it would never be taken"},
      {{"--screenshot-at", "0501:a.png", "--until", "500"},
       "--screenshot-at: '0501:a.png' is later than the run's bound of 500"},
      {{"--screenshot-at", "600001:a.png"},
       "--screenshot-at: '600001:a.png' is later than the run's bound of "
       "600000 ms (the default of a headless run; --until sets another)"},
      // Values are quoted as they came, escaped and cut.
      {{"--zoom", "\x1b[2J"}, "--zoom: '\\x1b[2J' is not a zoom"},
      {{"--screen", std::string(5000, '1')},
       "--screen: '" + std::string(device::base::QUOTE_LIMIT, '1') +
           "...' (5000 bytes) is not"},
      {{"--bogus\n--x"}, "unknown option '--bogus\\n--x'"},
  };
  for (const BadCase &c : cases) {
    Parsed p = parse(c.args);
    std::string line;
    for (const std::string &a : c.args)
      line += a + " ";
    EXPECT_FALSE(p.ok) << line;
    EXPECT_NE(p.error.find(c.message), std::string::npos)
        << line << "-> " << p.error;
    // An error stays on one line even when the argument itself holds a line break, as the last
    // case does.
    EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
  }
}

TEST(OptionsTest, AScriptIsReadAndMergedWithScreenshotsInTimeOrder) {
  std::string path = writeFile("merge.script", "100 key LEFT\n"
                                               "200 tap 10 20\n"
                                               "200 key RIGHT\n"
                                               "300 up DOWN\n");
  // The screenshots are given out of time order and on both sides of --script, so neither the
  // order of the command line nor the place of --script can produce the expected list by chance.
  Parsed p = parse({"--screenshot-at", "200:b.png", "--script", path,
                    "--screenshot-at=50:a.png", "--screenshot-at", "200:c.png",
                    "--screenshot-at", "9000:d.png"});
  ASSERT_TRUE(p.ok) << p.error;
  // A screenshot is written as its time and file, another event as its time, type number and key
  // code. "100 key LEFT" gives "100 0:37", and a tap, which has no key, gives "200 3:0".
  std::vector<std::string> order;
  for (const ScriptEvent &e : p.options.script)
    order.push_back(
        std::to_string(e.at) + " " +
        (e.type == ScriptEvent::Type::Screenshot
             ? device::screenshotFile(e)
             : std::to_string(int(e.type)) + ":" + std::to_string(e.key)));
  // At one time the script's events come first, then the screenshots in
  // the order the command line gave them.
  std::vector<std::string> expected = {"50 a.png", "100 0:37",  "200 3:0",
                                       "200 0:39", "200 b.png", "200 c.png",
                                       "300 2:40", "9000 d.png"};
  EXPECT_EQ(order, expected);
}

TEST(OptionsTest, ABadScriptLineNamesTheFileAndLine) {
  std::string path = writeFile("bad.script", "# comment\n"
                                             "100 key LEFT\n"
                                             "\n"
                                             "200 jump\n");
  Parsed p = parse({"--script", path});
  ASSERT_FALSE(p.ok);
  EXPECT_EQ(p.error.rfind(path + ": line 4: ", 0), 0u) << p.error;
  EXPECT_NE(p.error.find("'jump'"), std::string::npos) << p.error;
}

TEST(OptionsTest, ATapMustFallOnTheScreenChosenByAnyOption) {
  std::string path = writeFile("tap.script", "100 tap 239 319\n"
                                             "200 tap 300 400\n");
  Parsed p = parse({"--script", path});
  ASSERT_FALSE(p.ok);
  EXPECT_EQ(p.error, path + ": line 2: tap 300 400 is outside the 240x320 "
                            "screen");
  // The screen may be given after the script.
  p = parse({"--script", path, "--screen", "480x640"});
  EXPECT_TRUE(p.ok) << p.error;
  p = parse({"--script", path, "--screen", "320x240"});
  ASSERT_FALSE(p.ok);
  EXPECT_NE(p.error.find("line 1: tap 239 319 is outside the 320x240"),
            std::string::npos)
      << p.error;
  // The first column and row past the edge are off the screen.
  for (const char *tap : {"100 tap 240 0\n", "100 tap 0 320\n"}) {
    // The same file is written anew for each tap, so each parse sees one line only.
    path = writeFile("edge.script", tap);
    p = parse({"--script", path});
    EXPECT_FALSE(p.ok) << tap;
  }
}

TEST(OptionsTest, AScreenshotMustFallInsideTheRunsBound) {
  std::string path = writeFile("late.script", "100 key LEFT\n"
                                              "500 screenshot in.png\n"
                                              "900 key RIGHT\n"
                                              "901 screenshot late.png\n");
  Options desktop;
  desktop.headless = false;
  const struct {
    std::vector<std::string> args;
    // Decides whether a bound applies when --until is absent: 600000 ms for a headless start, none
    // for the desktop, unless --headless is given there too.
    Options start;
    std::string error; // empty: accepted
  } cases[] = {
      // At the bound itself a screenshot is still taken.
      {{"--script", path, "--until", "901"}, Options{}, ""},
      {{"--script", path, "--until", "900"},
       Options{},
       path + ": line 4: screenshot at 901 ms is later than the run's bound "
              "of 900 ms (--until), so it would never be taken"},
      // Later keys are no output: a script may run past the bound.
      {{"--script", path, "--until", "600", "--screenshot-at", "550:x.png"},
       Options{},
       path + ": line 4: screenshot at 901 ms"},
      {{"--screenshot-at", "600000:a.png"}, Options{}, ""},
      // The desktop window has no bound unless one is given.
      {{"--screenshot-at", "700000:a.png"}, desktop, ""},
      {{"--screenshot-at", "700000:a.png", "--until", "1000"},
       desktop,
       "--screenshot-at: '700000:a.png' is later than the run's bound of 1000 "
       "ms (--until)"},
      {{"--screenshot-at", "700000:a.png", "--headless"},
       desktop,
       "--screenshot-at: '700000:a.png' is later than the run's bound of "
       "600000 ms (the default"},
  };
  for (const auto &c : cases) {
    std::string line;
    for (const std::string &a : c.args)
      line += a + " ";
    Parsed p = parse(c.args, c.start);
    if (c.error.empty()) {
      EXPECT_TRUE(p.ok) << line << "-> " << p.error;
    } else {
      EXPECT_FALSE(p.ok) << line;
      // Compared from the first character but not to the end, as some of the expected texts stop
      // early.
      EXPECT_EQ(p.error.rfind(c.error, 0), 0u) << line << "-> " << p.error;
    }
  }
}

// An output may not name a file that another output or the script names,
// however either is spelt; screenshots may share a name among themselves
// (each replaces the last whole). Refused before anything is written.
TEST(OptionsTest, TwoNamesOfOneFileAreRefused) {
  testsupport::ScratchFolder f;
  ASSERT_EQ(mkdir((f / "dir").c_str(), 0755), 0);
  // The link's target is relative to the folder that holds it, so dirlink/../dir/t leads back to
  // dir/t.
  ASSERT_EQ(symlink("dir", (f / "dirlink").c_str()), 0);
  ASSERT_TRUE(testsupport::writeWhole(f / "game.rec", "100 key UP\n"));
  // Two names with no spelling in common for one file: comparing paths, even resolved ones, would
  // not find them equal.
  ASSERT_EQ(link((f / "game.rec").c_str(), (f / "hard.rec").c_str()), 0);
  ASSERT_TRUE(testsupport::writeWhole(
      f / "shots.script", "100 screenshot " + (f / "run.rec") + "\n"));
  // The outputs named here do not exist yet, so sameness has to be found without the file itself.
  // The last case is the opposite check: a and dir/a share a last name but lie in different
  // folders, and are accepted.
  const struct {
    std::vector<std::string> args;
    std::string error; // empty: accepted
  } cases[] = {
      {{"--record", f / "x", "--gif", f / "./x"},
       "--gif: '" + (f / "./x") + "' is the same file as --record '" +
           (f / "x") + "'"},
      {{"--trace", f / "dir/t", "--gif", f / "dirlink/../dir/t"},
       "--gif: '" + (f / "dirlink/../dir/t") +
           "' is the same file as --trace '" + (f / "dir/t") + "'"},
      {{"--script", f / "game.rec", "--record", f / "hard.rec"},
       "--record: '" + (f / "hard.rec") + "' is the same file as --script '" +
           (f / "game.rec") + "'"},
      {{"--trace", f / "t", "--screenshot", f / "t"},
       "--screenshot: '" + (f / "t") + "' is the same file as --trace '" +
           (f / "t") + "'"},
      {{"--script", f / "shots.script", "--record", f / "run.rec"},
       (f / "shots.script") + ": line 1: screenshot '" + (f / "run.rec") +
           "' is the same file as --record '" + (f / "run.rec") + "'"},
      {{"--screenshot", f / "s.png", "--screenshot-at", "100:" + (f / "s.png"),
        "--script", f / "shots.script"},
       ""},
      {{"--trace", f / "a", "--record", f / "b", "--gif", f / "dir/a"}, ""},
  };
  for (const auto &c : cases) {
    std::string line;
    for (const std::string &a : c.args)
      line += a + " ";
    Parsed p = parse(c.args);
    EXPECT_EQ(p.ok, c.error.empty()) << line << "-> " << p.error;
    // The whole message is compared, and an accepted line must leave the error empty.
    EXPECT_EQ(p.error, c.error) << line;
  }
  // Looked at after all the cases, the accepted ones included: parsing alone must not create an
  // output.
  for (const char *made : {"x", "t", "a", "b", "run.rec", "s.png"})
    EXPECT_FALSE(testsupport::stateOf(f / made).exists) << made;
}

} // namespace
