// Recording and replaying a game: a run recorded with --record and replayed
// with --script makes the same calls and shows the same screens; an edited
// recording replays to another game; a recording of another program is
// refused; and the GIF of a replay shows the run's screens for its time.
#include "tests/program/program_run.h"
#include "tests/support/picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace progtest {
namespace {

using testsupport::Picture;
using testsupport::readPng;

constexpr uint32_t UNTIL = 20000;
constexpr uint32_t SHOT_EVERY = 500;

// Play with seeded random keys, and with `popups` the "HELP" pop-up, the
// About box and taps (never the left soft key, which would end the game):
// the same every time, and unlike any game a test wrote by hand.
std::string randomScript(uint32_t seed, bool popups) {
  std::mt19937 rng(seed);
  const char *keys[] = {"key LEFT",   "key UP",        "key RIGHT", "key DOWN",
                        "key LEFT",   "key UP",        "key RIGHT", "key DOWN",
                        "key RETURN", "softkey right", "key ESCAPE"};
  std::string text = "300 key RETURN\n";
  for (uint32_t t = 1000; t < UNTIL - 1000; t += 40 + rng() % 600) {
    uint32_t pick = rng() % (popups ? 13 : 9);
    std::string event = pick < 11 ? keys[pick]
                                  : "tap " + std::to_string(rng() % 240) + " " +
                                        std::to_string(rng() % 280);
    text += std::to_string(t) + " " + event + "\n";
  }
  return text;
}

struct Outcome {
  ExitStatus status;
  std::string trace;
  std::string errors;
};

Outcome run(const std::string &program, const std::string &dir,
            const std::string &name, std::vector<std::string> args) {
  Child::Setup setup;
  setup.program = program;
  setup.args = {"--headless", "--trace", name + ".trace"};
  setup.args.insert(setup.args.end(), args.begin(), args.end());
  setup.workDir = dir;
  setup.outputName = name;
  Outcome r;
  r.status = runToEnd(setup);
  r.trace = readFile(dir + "/" + name + ".trace");
  r.errors = readFile(dir + "/" + name + ".err");
  return r;
}

std::vector<std::string> shotsOptions(const std::string &prefix) {
  std::vector<std::string> args;
  for (uint32_t t = SHOT_EVERY; t < UNTIL; t += SHOT_EVERY) {
    args.push_back("--screenshot-at");
    args.push_back(std::to_string(t) + ":" + prefix + std::to_string(t) +
                   ".png");
  }
  return args;
}

std::vector<std::string> lines(const std::string &text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    out.push_back(line);
  return out;
}

std::string joined(const std::vector<std::string> &ls) {
  std::string t;
  for (const std::string &l : ls)
    t += l + "\n";
  return t;
}

struct Program {
  const char *name;
  std::string (*path)();
};

class ReplayTest : public testing::TestWithParam<Program> {
protected:
  std::string program() const { return GetParam().path(); }
  TempDir dir;
};

TEST_P(ReplayTest, AReplayMakesTheSameCallsAndShowsTheSameScreens) {
  writeFile(dir.file("random.script"), randomScript(12, true));
  std::vector<std::string> args = {"--script", "random.script",
                                   "--until",  std::to_string(UNTIL),
                                   "--record", "game.rec"};
  std::vector<std::string> shots = shotsOptions("played-");
  args.insert(args.end(), shots.begin(), shots.end());
  Outcome played = run(program(), dir.path(), "played", args);
  ASSERT_TRUE(played.status.exitedWith(3)) << describe(played.status);
  std::string recording = readFile(dir.file("game.rec"));
  ASSERT_GT(lines(recording).size(), 40u) << recording;

  // The recording alone shapes the replay: its header gives the bound.
  args = {"--script", "game.rec", "--record", "again.rec"};
  shots = shotsOptions("replayed-");
  args.insert(args.end(), shots.begin(), shots.end());
  Outcome replayed = run(program(), dir.path(), "replayed", args);
  ASSERT_TRUE(replayed.status.exitedWith(3)) << describe(replayed.status);
  EXPECT_EQ(replayed.errors, played.errors);

  ASSERT_GT(lines(played.trace).size(), 1000u);
  EXPECT_TRUE(played.trace == replayed.trace) << "the traces differ";
  EXPECT_EQ(readFile(dir.file("again.rec")), recording)
      << "a replay receives the input it replays, at the same points";
  for (uint32_t t = SHOT_EVERY; t < UNTIL; t += SHOT_EVERY) {
    Picture a = readPng(dir.file("played-" + std::to_string(t) + ".png"));
    Picture b = readPng(dir.file("replayed-" + std::to_string(t) + ".png"));
    ASSERT_FALSE(a.empty()) << t;
    EXPECT_TRUE(a.width == b.width && a.pixels == b.pixels) << "at " << t;
  }
}

// Moving the start key, or taking a turn away, gives another game that
// still runs to its end.
TEST_P(ReplayTest, AnEditedRecordingReplaysToAnotherGame) {
  writeFile(dir.file("random.script"), randomScript(34, false));
  Outcome played = run(program(), dir.path(), "played",
                       {"--script", "random.script", "--until",
                        std::to_string(UNTIL), "--record", "game.rec"});
  ASSERT_TRUE(played.status.exitedWith(3)) << describe(played.status);
  std::vector<std::string> recorded = lines(readFile(dir.file("game.rec")));

  std::vector<std::string> moved = recorded, removed;
  for (std::string &line : moved)
    if (line.rfind("300 ", 0) == 0)
      line = "800" + line.substr(3);
  ASSERT_NE(moved, recorded) << "the recording has the start key at 300";
  // The turns of four seconds of play go; their key-ups stay (a release
  // alone does nothing).
  for (const std::string &line : recorded) {
    uint32_t at = line[0] == '#' ? 0 : uint32_t(std::stoul(line));
    bool turn = line.find(" down LEFT") != std::string::npos ||
                line.find(" down RIGHT") != std::string::npos ||
                line.find(" down UP") != std::string::npos ||
                line.find(" down DOWN") != std::string::npos;
    if (!(turn && at >= 6000 && at < 10000))
      removed.push_back(line);
  }
  ASSERT_LT(removed.size() + 4, recorded.size());

  const std::pair<const char *, std::vector<std::string>> edits[] = {
      {"moved", moved}, {"removed", removed}};
  for (const auto &[name, edited] : edits) {
    writeFile(dir.file(std::string(name) + ".rec"), joined(edited));
    Outcome replayed = run(program(), dir.path(), name,
                           {"--script", std::string(name) + ".rec"});
    EXPECT_TRUE(replayed.status.exitedWith(3))
        << name << ": " << describe(replayed.status) << replayed.errors;
    EXPECT_EQ(replayed.errors, played.errors) << name;
    EXPECT_GT(lines(replayed.trace).size(), 1000u) << name;
    EXPECT_FALSE(replayed.trace == played.trace) << name << ": the same game";
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, ReplayTest,
                         testing::Values(Program{"quarnel", quarnelPath},
                                         Program{"fixedpace", fixedpacePath}),
                         [](const auto &info) {
                           return std::string(info.param.name);
                         });

TEST(ReplayRefusalTest, ARecordingOfAnotherProgramOrScreenIsRefused) {
  TempDir dir;
  writeFile(dir.file("moves.script"), "300 key RETURN\n900 key DOWN\n");
  Outcome played = run(
      quarnelPath(), dir.path(), "played",
      {"--script", "moves.script", "--until", "2000", "--record", "game.rec"});
  ASSERT_TRUE(played.status.exitedWith(3)) << describe(played.status);
  struct Case {
    std::string program;
    std::vector<std::string> args;
    const char *message;
  };
  const Case cases[] = {
      {fixedpacePath(),
       {},
       "game.rec: a recording of 'quarnel', not of 'quarnel-fixedpace'"},
      {quarnelPath(),
       {"--screen", "480x640"},
       "game.rec: recorded on a 240x320 screen, not on 480x640"},
  };
  for (const Case &c : cases) {
    std::vector<std::string> args = {"--script", "game.rec"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Outcome r = run(c.program, dir.path(), "refused", args);
    EXPECT_TRUE(r.status.exitedWith(2)) << describe(r.status);
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
    EXPECT_TRUE(r.trace.empty()) << "nothing ran";
  }
}

} // namespace
} // namespace progtest
