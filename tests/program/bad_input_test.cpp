// Every option and script line the device refuses, run as the programs
// themselves: one line naming what is wrong, exit status 2, and nothing
// started: no window (a start would have said it found no display), no
// file written (no trace, no screenshot, no entry of a running copy).
#include "tests/program/program_run.h"
#include "tests/support/path_state.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace progtest {
namespace {

// Every file and folder under `root`, by its path from there, with what
// each regular file holds.
std::map<std::string, std::string> everythingUnder(const std::string &root) {
  std::map<std::string, std::string> found;
  // With an error code, a root that cannot be opened gives an empty walk instead of an exception.
  std::error_code ignored;
  // Links, folders and FIFOs are listed with empty contents. Reading a FIFO that nobody writes to
  // would block, and a link is not followed, so a file created through it shows up under its own
  // name instead.
  for (const auto &entry :
       std::filesystem::recursive_directory_iterator(root, ignored))
    found[std::filesystem::relative(entry.path(), root).string()] =
        entry.is_regular_file(ignored) && !entry.is_symlink(ignored)
            ? readFile(entry.path().string())
            : "";
  return found;
}

// Growing an empty file with ftruncate sets its size without writing data, so a file of many
// megabytes costs next to nothing.
void sparseFile(const std::string &path, off_t size) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, size), 0);
  close(fd);
}

// One refused command line. The test runs each row in a fresh folder, so rows may reuse file names
// and cannot affect each other.
struct BadInput {
  const char *name;
  // File names here are relative to the run's folder, which is also its working directory.
  std::vector<std::string> args;
  std::string message; // the whole line after "<program>: "
  // Makes the files the row reads, in the run's folder.
  std::function<void(const std::string &dir)> setUp = {};
  // Whether the row may carry a trace of its own besides: not when it is
  // about --trace itself.
  bool witnessTrace = true;
};

// The text is a std::string, not a C string, so that a script can hold a NUL byte.
std::string scriptWith(const std::string &dir, const std::string &name,
                       const std::string &text) {
  writeFile(dir + "/" + name, text);
  return name;
}

// A path near the longest the system takes, in a folder that is not there.
const std::string LONG_PATH = [] {
  std::string path = "missing";
  // With a PATH_MAX of 4096 the loop stops at 3826 characters, and the file name makes it 3838.
  // Each folder name is 200 long, below the usual limit of 255 for one name, so the error is a
  // missing folder and not a name that is too long.
  while (path.size() + 201 < PATH_MAX - 100)
    path += "/" + std::string(200, 'd');
  return path + "/game.script";
}();

// The end of the message for an unknown key, kept apart because it lists every accepted name.
const std::string KEYS = "(LEFT UP RIGHT DOWN RETURN ESCAPE F1 F2, or a code "
                         "from 0x01 to 0xFE)";

// The expected messages are whole lines, compared exactly, so a change of wording in the device
// has to be made here too. A row should hold a single mistake: with two, the result would depend
// on which one is checked first.
std::vector<BadInput> badInputs() {
  return {
      // The command line.
      {"an unknown option", {"--bogus"}, "unknown option '--bogus'"},
      {"a stray argument", {"stray"}, "unexpected argument 'stray'"},
      {"a missing value", {"--zoom"}, "option '--zoom' needs a value"},
      {"a value where none belongs",
       {"--headless=yes"},
       "option '--headless' takes no value"},
      {"an option twice",
       {"--trace", "a.trace", "--trace", "b.trace"},
       "option '--trace' is given more than once",
       {},
       false},
      {"a bad screen",
       {"--screen", "95x320"},
       "--screen: '95x320' is not a screen size WxH with each side from 96 "
       "to 4096"},
      {"a bad zoom", {"--zoom", "9"}, "--zoom: '9' is not a zoom from 1 to 8"},
      {"a bad bound",
       {"--until", "+5"},
       "--until: '+5' is not a time in milliseconds"},
      {"a bad uptime",
       {"--uptime", "1.5"},
       "--uptime: '1.5' is not a time in milliseconds"},
      {"a screenshot without its time",
       {"--screenshot-at", "1500"},
       "--screenshot-at: '1500' is not MS:FILE (milliseconds, a colon, a "
       "file)"},
      {"a bad device name",
       {"--device", "a/b"},
       "--device: 'a/b' is not a device name (at most 64 letters, digits, "
       "'-', '_' and '.', not starting with '.')"},
      {"a screenshot after --until",
       {"--until", "500", "--screenshot-at", "501:late.png"},
       "--screenshot-at: '501:late.png' is later than the run's bound of 500 "
       "ms (--until), so it would never be taken"},
      {"a screenshot after a headless run's default bound",
       {"--headless", "--screenshot-at", "600001:late.png"},
       "--screenshot-at: '600001:late.png' is later than the run's bound of "
       "600000 ms (the default of a headless run; --until sets another), so "
       "it would never be taken"},
      // Values are quoted: no escape reaches the terminal; any path is
      // named whole, and only a field longer than any path is cut.
      {"a value with a terminal's escapes",
       {"--zoom", "\x1b]0;owned\x07\x1b[2J"},
       "--zoom: '\\x1b]0;owned\\x07\\x1b[2J' is not a zoom from 1 to 8"},
      {"a huge value",
       {"--screen", std::string(100000, 'x')},
       "--screen: '" + std::string(PATH_MAX, 'x') +
           "...' (100000 bytes) is not a screen size WxH with each side from "
           "96 to 4096"},
      {"a long path",
       {"--script", LONG_PATH},
       "--script: cannot read '" + LONG_PATH + "': No such file or directory"},
      // Script files that are no script: refused before anything is read
      // from them, never waited on.
      {"a script that is not there",
       {"--script", "missing.script"},
       "--script: cannot read 'missing.script': No such file or directory"},
      {"a script that is a FIFO",
       {"--script", "fifo.script"},
       "--script: 'fifo.script' is a FIFO, not a script file",
       [](const std::string &dir) {
         // Nobody opens the other end, so a plain blocking open for reading would hang the run
         // instead of giving this message.
         mkfifo((dir + "/fifo.script").c_str(), 0644);
       }},
      {"a script that never ends",
       {"--script", "/dev/zero"},
       "--script: '/dev/zero' is a character device, not a script file"},
      {"a script that is a folder",
       {"--script", "."},
       "--script: '.' is a directory, not a script file"},
      {"a script whose reads fail",
       {"--script", "/proc/self/mem"},
       "--script: cannot read '/proc/self/mem': Input/output error"},
      {"a script over the cap",
       {"--script", "huge.script"},
       "--script: 'huge.script' is larger than the 16 MiB (16777216 bytes) a "
       "script may have",
       [](const std::string &dir) {
         // One byte over the cap: 16 x 1048576 + 1 = 16777217.
         sparseFile(dir + "/huge.script", (off_t(16) << 20) + 1);
       }},
      // Outputs that could never be written, and two names of one file:
      // refused before any of them is touched.
      {"a GIF in a folder that is not there",
       {"--gif", "/nonexistent/x.gif"},
       "--gif: cannot write '/nonexistent/x.gif': No such file or directory"},
      {"a GIF that is a folder",
       {"--gif", "."},
       "--gif: cannot write '.': it is a directory"},
      {"a recording through a link to nothing",
       {"--record", "dangling.rec"},
       "--record: cannot write 'dangling.rec': it is a link to nothing",
       [](const std::string &dir) {
         // The link's target does not exist. If the recording were opened through the link, a file
         // "nowhere" would appear and the comparison of the folder would fail.
         symlink("nowhere", (dir + "/dangling.rec").c_str());
       }},
      {"a recording and a GIF of one file",
       {"--record", "x.out", "--gif", "./x.out"},
       "--gif: './x.out' is the same file as --record 'x.out'"},
      {"a recording over the script it replays",
       {"--script", "a.rec", "--record", "a.rec"},
       "--record: 'a.rec' is the same file as --script 'a.rec'",
       [](const std::string &dir) {
         // The script is valid in itself, so the shared name is the only thing left to refuse.
         scriptWith(dir, "a.rec", "100 key UP\n");
       }},
      {"a GIF over the trace through a hard link",
       {"--trace", "run.trace", "--gif", "run.gif"},
       "--gif: 'run.gif' is the same file as --trace 'run.trace'",
       [](const std::string &dir) {
         // The old text must survive: the folder's contents are compared too, so emptying the file
         // would be noticed even though its name stays.
         writeFile(dir + "/run.trace", "old\n");
         // A hard link gives one file two unrelated names, so comparing the paths as text could
         // not find the clash; the files themselves have to be compared.
         link((dir + "/run.trace").c_str(), (dir + "/run.gif").c_str());
       },
       false},
      {"a scripted screenshot over the recording",
       {"--script", "shot.script", "--record", "game.rec"},
       "shot.script: line 1: screenshot 'game.rec' is the same file as "
       "--record 'game.rec'",
       [](const std::string &dir) {
         // Here one of the two names stands in the script and not on the command line, so the
         // message starts with the script's name and line.
         scriptWith(dir, "shot.script", "100 screenshot game.rec\n");
       }},
      // Script lines.
      {"an unknown event",
       {"--script", "jump.script"},
       "jump.script: line 2: unknown event 'jump' (key, down, up, softkey, "
       "tap, screenshot or close)",
       [](const std::string &dir) {
         // The first line is good, which shows that lines are counted from 1 and that a later
         // mistake refuses the whole script.
         scriptWith(dir, "jump.script", "100 key UP\n200 jump\n");
       }},
      {"a key with a terminal's escapes",
       {"--script", "escape.script"},
       "escape.script: line 1: '\\x1b[31m' is not a key " + KEYS,
       [](const std::string &dir) {
         // The file holds the raw escape byte, while the expected message spells it out as the
         // four characters \x1b.
         scriptWith(dir, "escape.script", "100 key \x1b[31m\n");
       }},
      {"a time that is a huge field",
       {"--script", "long.script"},
       "long.script: line 1: '" + std::string(PATH_MAX, '9') +
           "...' (200000 bytes) is not a time in milliseconds",
       [](const std::string &dir) {
         // The message shows the first PATH_MAX digits and then the full length, 200000 bytes,
         // without the rest of the line.
         scriptWith(dir, "long.script", std::string(200000, '9') + " key UP\n");
       }},
      {"a screenshot name with a NUL",
       {"--script", "nul.script"},
       "nul.script: line 1: 'a\\x00b.png' is not a file name (it holds a NUL "
       "byte)",
       [](const std::string &dir) {
         // The explicit length carries the text past the NUL. Built from the bare literal, the
         // string would end after "a" and name a valid file.
         scriptWith(dir, "nul.script",
                    std::string("100 screenshot a\0b.png\n", 24));
       }},
      {"a tap off the screen",
       {"--script", "tap.script"},
       "tap.script: line 1: tap 300 400 is outside the 240x320 screen",
       [](const std::string &dir) {
         // No --screen is given, so the limits are those of the default 240x320 screen; both 300
         // and 400 lie beyond them.
         scriptWith(dir, "tap.script", "100 tap 300 400\n");
       }},
      {"a scripted screenshot after the bound",
       {"--until", "150", "--script", "late.script"},
       "late.script: line 2: screenshot at 200 ms is later than the run's "
       "bound of 150 ms (--until), so it would never be taken",
       [](const std::string &dir) {
         // The bound of 150 falls between the two events: the key at 100 is in time, and only the
         // screenshot at 200 is refused.
         scriptWith(dir, "late.script",
                    "100 key UP\n200 screenshot late.png\n");
       }},
      {"events out of order",
       {"--script", "order.script"},
       "order.script: line 2: time 50 is earlier than the previous event's "
       "100",
       [](const std::string &dir) {
         // Times count from the start of the run, not from the event before, so 50 after 100 would
         // go back in time.
         scriptWith(dir, "order.script", "100 key UP\n50 key DOWN\n");
       }},
  };
}

// The path is a function, so it is looked up when a test runs and not when the parameter list is
// built.
struct Program {
  const char *name;
  std::string (*path)();
};

// Runs the whole table once for each program, since both must refuse the same input in the same
// words.
class BadInputTest : public ::testing::TestWithParam<Program> {};

TEST_P(BadInputTest, IsRefusedWithOneLineAndStatus2AndNothingStarted) {
  const Program &program = GetParam();
  for (const BadInput &row : badInputs()) {
    // Adds the row's name to any failure below, which would otherwise not say which of the rows
    // failed.
    SCOPED_TRACE(row.name);
    TempDir dir;
    // Made before the folder is listed, so that it belongs to the expected state while anything
    // put into it does not. Mode 0700 is what the XDG rules ask of a runtime folder.
    ASSERT_EQ(mkdir(dir.file("runtime").c_str(), 0700), 0);
    if (row.setUp)
      row.setUp(dir.path());
    // Listed after setUp, so the row's own files count as already there.
    const std::map<std::string, std::string> before =
        everythingUnder(dir.path());

    Child::Setup setup;
    setup.program = program.path();
    // The row's words come first and more are added behind them. For the row that ends in --zoom
    // this means the next word is --screenshot-at, which must not be taken as the zoom's value.
    setup.args = row.args;
    // Outputs that a started run would write at once.
    setup.args.insert(setup.args.end(), {"--screenshot-at", "0:witness.png"});
    // A row with its own --trace goes without this one, because a second --trace would be refused
    // as a repeated option and hide the message under test.
    if (row.witnessTrace)
      setup.args.insert(setup.args.end(), {"--trace", "witness.trace"});
    setup.workDir = dir.path();
    // No display: a desktop device that started would say it found none.
    setup.env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11",
                 "XDG_RUNTIME_DIR=" + dir.file("runtime")};
    const ExitStatus status = runToEnd(setup);

    EXPECT_TRUE(status.exitedWith(2)) << describe(status);
    const std::string name = program.name;
    // The whole of the error output is compared: the message, the hint about --help and nothing
    // else, so a warning or a second complaint fails the row.
    EXPECT_EQ(readFile(dir.file("run.err")),
              name + ": " + row.message + "\nTry '" + name + " --help'.\n");
    EXPECT_EQ(readFile(dir.file("run.out")), "");
    std::map<std::string, std::string> after = everythingUnder(dir.path());
    // The run's own captured output lies in the same folder, so both files are taken out before
    // the comparison.
    after.erase("run.out");
    after.erase("run.err");
    // Equal maps mean the same names with the same contents, so files that were added, removed or
    // overwritten all count.
    EXPECT_EQ(after, before) << "a file was written";
  }
}

INSTANTIATE_TEST_SUITE_P(OfEitherProgram, BadInputTest,
                         ::testing::Values(Program{"quarnel", quarnelPath},
                                           Program{"quarnel-fixedpace",
                                                   fixedpacePath}),
                         [](const auto &info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // hyphen in "quarnel-fixedpace" rules out using the program's name as
                           // it is. The function pointer tells the two apart.
                           return std::string(info.param.path == quarnelPath
                                                  ? "quarnel"
                                                  : "fixedpace");
                         });

} // namespace
} // namespace progtest
