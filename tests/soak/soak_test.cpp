// The soak: each program plays many games of random input headless (see
// observer/soak_observer.cpp) and must end them as it ended the first:
// the same device objects, no more memory, nothing from the sanitizers
// (in the sanitizer build they end a run with an error status and a report
// on stderr). ORVALIS_SOAK_GAMES sets the games (scripts/soak runs 1000).
#include "tests/program/program_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

namespace {

using progtest::Child;
using progtest::TempDir;

// The soak of the test suite, a minute at most: the sanitizer build runs
// some ten times slower. scripts/soak asks for more.
#if defined(__SANITIZE_ADDRESS__)
constexpr int DEFAULT_GAMES = 150;
#else
constexpr int DEFAULT_GAMES = 1000;
#endif
// A run's bound: far beyond any soak, so only a hang reaches it.
constexpr const char *UNTIL = "4000000000";
// The heap in use moves with the longest snake so far (its trail keeps its
// capacity: at most 180 cells of 16 bytes) and with the input scheduled
// ahead; a leak of 100 bytes a game is 15 KB in 150 games. The anonymous
// memory follows the heap in the allocator's steps: glibc grows its heap by
// up to 128 KB at a time (M_TOP_PAD), and a few kilobytes more in use can
// take the next step.
constexpr long MEMORY_SLACK_KB = 128;
constexpr long HEAP_SLACK_BYTES = 12 * 1024;

struct Figures {
  int gdi = -1, dcs = -1, windows = -1, resources = -1;
  long rssKb = -1, peakKb = -1, heapBytes = -1;
};

struct Report {
  int games = -1;
  long ms = -1;
  Figures first, last;
};

bool readReport(const std::string &path, Report &r) {
  std::ifstream in(path);
  std::string word;
  while (in >> word) {
    if (word == "games")
      in >> r.games;
    else if (word == "ms")
      in >> r.ms;
    else if (word == "first" || word == "last") {
      Figures &f = word == "first" ? r.first : r.last;
      in >> f.gdi >> f.dcs >> f.windows >> f.resources >> f.rssKb >> f.peakKb >>
          f.heapBytes;
    } else
      return false;
  }
  return r.games > 0 && r.last.peakKb > 0;
}

std::string text(const Figures &f) {
  std::ostringstream s;
  s << "gdi " << f.gdi << ", dc " << f.dcs << ", windows " << f.windows
    << ", resources " << f.resources << ", rss " << f.rssKb << " KB, peak "
    << f.peakKb << " KB";
  if (f.heapBytes >= 0)
    s << ", heap " << f.heapBytes << " B";
  return s.str();
}

int gamesWanted() {
  const char *value = std::getenv("ORVALIS_SOAK_GAMES");
  return value && *value ? std::atoi(value) : DEFAULT_GAMES;
}

struct Edition {
  const char *name;
  const char *program;
};

// The program's name in the test list, not the parameter's bytes.
void PrintTo(const Edition &edition, std::ostream *out) {
  *out << edition.program;
}

class SoakTest : public ::testing::TestWithParam<Edition> {};

TEST_P(SoakTest, ManyGamesEndAsTheFirstEnded) {
  const int games = gamesWanted();
  ASSERT_GT(games, 1);
  TempDir dir;
  Child::Setup setup;
  setup.program = std::string(ORVALIS_BINARY_DIR) + "/" + GetParam().program;
  setup.args = {"--headless", "--until", UNTIL};
  setup.workDir = dir.path();
  setup.env = {"ORVALIS_SOAK_GAMES=" + std::to_string(games),
               "ORVALIS_SOAK_SEED=" + std::to_string(7 + games),
               "ORVALIS_SOAK_REPORT=" + dir.file("soak.report"),
               // Leaks suppressed on purpose (fontconfig's) are not news.
               "LSAN_OPTIONS=print_suppressions=0"};
  Child child(setup);
  const progtest::ExitStatus status = child.wait(std::chrono::minutes(30));
  const std::string errors = progtest::readFile(dir.file("run.err"));
  ASSERT_TRUE(status.exitedWith(0)) << progtest::describe(status) << "\n"
                                    << errors;
  EXPECT_EQ(errors, "") << "the program or a sanitizer reported something";

  Report r;
  ASSERT_TRUE(readReport(dir.file("soak.report"), r))
      << progtest::readFile(dir.file("soak.report"));
  EXPECT_EQ(r.games, games);
  EXPECT_EQ(r.last.gdi, r.first.gdi);
  EXPECT_EQ(r.last.dcs, r.first.dcs);
  EXPECT_EQ(r.last.windows, r.first.windows);
  EXPECT_EQ(r.last.resources, r.first.resources);
  // The sanitizer build holds freed memory back on purpose, so its memory
  // says nothing of leaks; its allocations are checked at exit instead.
#if !defined(__SANITIZE_ADDRESS__)
  // The program's own memory: its peak also counts the code of the
  // libraries as first run (the About box in a later game), which is no
  // leak, so it is reported only.
  EXPECT_LE(r.last.rssKb, r.first.rssKb + MEMORY_SLACK_KB);
  EXPECT_LE(r.last.heapBytes, r.first.heapBytes + HEAP_SLACK_BYTES);
#endif
  // The figures, for docs/reliability.md.
  std::printf("soak %s: %d games, %.1f h of play; after the first: %s; after "
              "the last: %s\n",
              GetParam().name, r.games, double(r.ms) / 3600000.0,
              text(r.first).c_str(), text(r.last).c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Editions, SoakTest,
    ::testing::Values(Edition{"menu", "quarnel-soak"},
                      Edition{"fixedpace", "quarnel-fixedpace-soak"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
