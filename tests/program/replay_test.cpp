// Recording and replaying a game: a run recorded with --record and replayed
// with --script makes the same calls and shows the same screens; an edited
// recording replays to another game; a recording of another program is
// refused; and the GIF of a replay shows the run's screens for its time.
#include "tests/program/program_run.h"
#include "tests/support/picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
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

// The delay of each frame of a GIF, as ImageMagick reads it.
std::vector<int> gifDelays(const std::string &dir, const std::string &gif) {
  std::string out = dir + "/identify.txt";
  std::string command =
      "identify -format '%T\\n' '" + dir + "/" + gif + "' > '" + out + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << readFile(out);
  std::vector<int> delays;
  for (const std::string &line : lines(readFile(out)))
    delays.push_back(std::stoi(line));
  return delays;
}

// Every frame of a GIF as ImageMagick composes it, 0x00RRGGBB.
std::vector<std::vector<uint32_t>>
gifFrames(const std::string &dir, const std::string &gif, size_t pixels) {
  std::string raw = dir + "/frames.rgb";
  std::string command = "convert '" + dir + "/" + gif +
                        "' -coalesce -depth 8 rgb:'" + raw + "' 2>/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::string bytes = readFile(raw);
  std::vector<std::vector<uint32_t>> frames;
  for (size_t f = 0; f + pixels * 3 <= bytes.size(); f += pixels * 3) {
    std::vector<uint32_t> p;
    for (size_t i = f; i < f + pixels * 3; i += 3)
      p.push_back(uint32_t(uint8_t(bytes[i])) << 16 |
                  uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]));
    frames.push_back(std::move(p));
  }
  return frames;
}

// The GIF of a replay is the GIF of the game, every frame a change, each
// showing the screen as it stood in the middle of the frame's time, and the
// delays adding up to the run.
TEST_P(ReplayTest, TheGifOfAReplayShowsTheScreensForTheirTime) {
  writeFile(dir.file("random.script"), randomScript(56, true));
  Outcome played =
      run(program(), dir.path(), "played",
          {"--script", "random.script", "--until", std::to_string(UNTIL),
           "--record", "game.rec", "--gif", "played.gif"});
  ASSERT_TRUE(played.status.exitedWith(3)) << describe(played.status);
  Outcome replayed = run(program(), dir.path(), "replayed",
                         {"--script", "game.rec", "--gif", "replayed.gif"});
  ASSERT_TRUE(replayed.status.exitedWith(3)) << describe(replayed.status);
  EXPECT_TRUE(readFile(dir.file("played.gif")) ==
              readFile(dir.file("replayed.gif")));

  std::vector<int> delays = gifDelays(dir.path(), "replayed.gif");
  int total = 0;
  for (int d : delays)
    total += d;
  EXPECT_EQ(total, int(UNTIL / 10)) << "centiseconds from 0 to the bound";
  ASSERT_GT(delays.size(), 50u);

  // A screenshot in the middle of each frame that shows for 60 ms or more,
  // far from the changes before and after it.
  std::vector<std::string> args = {"--script", "game.rec"};
  std::vector<std::pair<size_t, uint32_t>> probes;
  uint32_t at = 0;
  for (size_t i = 0; i < delays.size(); ++i) {
    if (delays[i] >= 6) {
      uint32_t middle = at * 10 + uint32_t(delays[i]) * 5;
      probes.emplace_back(i, middle);
      args.push_back("--screenshot-at");
      args.push_back(std::to_string(middle) + ":probe-" +
                     std::to_string(middle) + ".png");
    }
    at += uint32_t(delays[i]);
  }
  ASSERT_GT(probes.size(), 20u);
  Outcome probed = run(program(), dir.path(), "probed", args);
  ASSERT_TRUE(probed.status.exitedWith(3)) << describe(probed.status);

  std::vector<std::vector<uint32_t>> frames =
      gifFrames(dir.path(), "replayed.gif", 240 * 320);
  ASSERT_EQ(frames.size(), delays.size());
  for (size_t i = 1; i < frames.size(); ++i)
    EXPECT_FALSE(frames[i] == frames[i - 1])
        << "frame " << i << " changes nothing";
  // The colours are exact where the screen has at most 256 of them (in
  // play); the menu's parchment has more, and then only its rarest few
  // colours may be off.
  size_t exactShots = 0;
  for (const auto &[frame, ms] : probes) {
    Picture shot = readPng(dir.file("probe-" + std::to_string(ms) + ".png"));
    ASSERT_EQ(shot.pixels.size(), frames[frame].size()) << ms;
    std::set<uint32_t> colours(shot.pixels.begin(), shot.pixels.end());
    size_t same = 0;
    for (size_t i = 0; i < shot.pixels.size(); ++i)
      same += shot.pixels[i] == frames[frame][i];
    if (colours.size() <= 256) {
      ++exactShots;
      EXPECT_EQ(same, shot.pixels.size())
          << "frame " << frame << " is not the screen at " << ms << " ms";
    } else {
      EXPECT_GE(same * 100, shot.pixels.size() * 99)
          << "frame " << frame << " is not near the screen at " << ms << " ms";
    }
  }
  EXPECT_GT(exactShots, 10u);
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

namespace progtest {
namespace {

// A recording or GIF that cannot be written ends the run with status 2 and
// one line naming the file and the reason, never as a success; one whose
// folder is missing is refused at start, as a bad option is.
TEST(ReplayOutputTest, AnOutputThatCannotBeWrittenEndsTheRunWith2) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--record", "/dev/full"},
       "device: recording: cannot write '/dev/full': No space left on device"},
      {{"--record", dir.file("none/game.rec")},
       "quarnel: --record: cannot write '" + dir.file("none/game.rec") +
           "': No such file or directory"},
      {{"--gif", "/dev/full"},
       "device: GIF: cannot write '/dev/full': No space left on device"},
      {{"--gif", dir.file("none/game.gif")},
       "quarnel: --gif: cannot write '" + dir.file("none/game.gif") +
           "': No such file or directory"},
  };
  for (const Case &c : cases) {
    std::vector<std::string> args = {"--until", "500"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Outcome r = run(quarnelPath(), dir.path(), "failed", args);
    EXPECT_TRUE(r.status.exitedWith(2)) << c.args[1] << describe(r.status);
    EXPECT_NE(r.errors.find(c.message + "\n"), std::string::npos)
        << c.args[1] << ": " << r.errors;
  }
}

} // namespace
} // namespace progtest
