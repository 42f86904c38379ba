// Closing the desktop window ends either program with exit code 0 whatever
// it is doing: in play, with the About box open, with the death box open,
// and at the move that kills the snake, where the close arrives while the
// game loop polls and the death box opens after it.
#include "tests/program/editions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

namespace progtest {
namespace {

// When the close comes.
enum class Moment { InPlay, AboutOpen, AtTheFatalMove, DeathBoxOpen };

struct CloseCase {
  const char *name;
  Edition (*edition)();
  Moment moment;
};
void PrintTo(const CloseCase &c, std::ostream *out) { *out << c.name; }

struct Death {
  Script script; // the keys that lead to it
  uint32_t ms = 0;
  std::string error;
};

class DesktopWindowClosed : public ::testing::TestWithParam<CloseCase> {
protected:
  // Each edition's way into its own trail, found once.
  static void SetUpTestSuite() {
    dir_ = std::make_unique<TempDir>();
    for (const Edition &edition : {menuEdition(), fixedEdition()}) {
      const std::string dir = dir_->file(edition.name);
      std::filesystem::create_directory(dir);
      SnakePilot pilot = pilotFor(edition, dir);
      Death &death = deaths_[edition.name];
      if (pilot.eat(2, death.error) &&
          pilot.steerIntoTrail(Reversal::ViaRightAngle, death.error)) {
        death.script = pilot.script();
        death.ms = pilot.deathMs();
      }
    }
  }
  static void TearDownTestSuite() {
    deaths_.clear();
    dir_.reset();
  }

  static std::unique_ptr<TempDir> dir_;
  static std::map<std::string, Death> deaths_;
};

std::unique_ptr<TempDir> DesktopWindowClosed::dir_;
std::map<std::string, Death> DesktopWindowClosed::deaths_;

TEST_P(DesktopWindowClosed, EndsTheProgramWithExitCodeZero) {
  const CloseCase &c = GetParam();
  const Edition edition = c.edition();
  const Death &death = deaths_[edition.name];
  ASSERT_TRUE(death.error.empty()) << death.error;

  HeadlessRun run;
  run.program = edition.program;
  uint32_t closeMs = 0;
  switch (c.moment) {
  case Moment::InPlay:
    run.script = edition.opening;
    closeMs = edition.firstLook;
    break;
  case Moment::AboutOpen:
    run.script = edition.opening;
    run.script.at(1000, "softkey right").key(1100, "RETURN");
    closeMs = 1300;
    break;
  case Moment::AtTheFatalMove:
    run.script = death.script;
    closeMs = death.ms;
    break;
  case Moment::DeathBoxOpen:
    run.script = death.script;
    closeMs = death.ms + 100;
    break;
  }
  run.script.at(closeMs, "close");
  // A box that kept waiting would run into the bound (exit code 3).
  run.until = closeMs + 5000;
  TempDir dir;
  const RunResult result = runHeadless(dir.path(), run);
  ASSERT_TRUE(result.status.exitedWith(0)) << describe(result.status);

  // The trace gives each call the time it returned.
  auto returnedAt = [&](const std::string &function) -> int64_t {
    for (const TraceCall &call : result.trace) {
      if (call.function == function) {
        return call.ms;
      }
    }
    return -1;
  };
  const int64_t quit = returnedAt("PostQuitMessage");
  EXPECT_GE(quit, int64_t(closeMs));
  EXPECT_LE(quit, int64_t(closeMs) + 50) << "the close waited for input";
  switch (c.moment) {
  case Moment::InPlay:
    EXPECT_EQ(returnedAt("MessageBoxW"), -1);
    break;
  case Moment::AboutOpen:
    EXPECT_EQ(returnedAt("DialogBoxIndirectParamW"), int64_t(closeMs));
    break;
  case Moment::AtTheFatalMove:
    // The snake died as the close came, and its box ended at once.
  case Moment::DeathBoxOpen:
    EXPECT_EQ(returnedAt("MessageBoxW"), int64_t(closeMs));
    break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    OfEitherEdition, DesktopWindowClosed,
    ::testing::Values(
        CloseCase{"quarnelInPlay", menuEdition, Moment::InPlay},
        CloseCase{"quarnelAboutOpen", menuEdition, Moment::AboutOpen},
        CloseCase{"quarnelAtTheFatalMove", menuEdition, Moment::AtTheFatalMove},
        CloseCase{"quarnelDeathBoxOpen", menuEdition, Moment::DeathBoxOpen},
        CloseCase{"fixedpaceInPlay", fixedEdition, Moment::InPlay},
        CloseCase{"fixedpaceAboutOpen", fixedEdition, Moment::AboutOpen},
        CloseCase{"fixedpaceAtTheFatalMove", fixedEdition,
                  Moment::AtTheFatalMove},
        CloseCase{"fixedpaceDeathBoxOpen", fixedEdition, Moment::DeathBoxOpen}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace progtest
