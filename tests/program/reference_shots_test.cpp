// The screenshots kept for people to look at are there and are whole
// screens. They are made by the whole-program tests in the explicit update
// mode (ORVALIS_UPDATE_SCREENSHOTS=1); a missing one is reported, never made
// silently.
#include "tests/program/reference_shots.h"
#include "tests/program/screen_probes.h"
#include "tests/support/picture.h"

#include <gtest/gtest.h>

namespace progtest {
namespace {

struct Kept {
  const char *name;
  bool inDocs; // shown by README or docs/
};

// Test names and messages show the case by its name.
void PrintTo(const Kept &c, std::ostream *out) { *out << c.name; }

class KeptScreenshot : public ::testing::TestWithParam<Kept> {};

TEST_P(KeptScreenshot, IsAWholeScreen) {
  if (updatingScreenshots()) {
    GTEST_SKIP() << "the screenshots are being rewritten";
  }
  std::vector<std::string> paths = {referencePath(GetParam().name)};
  if (GetParam().inDocs) {
    paths.push_back(docsScreenshotPath(GetParam().name));
  }
  for (const std::string &path : paths) {
    const Picture picture = readPng(path);
    ASSERT_FALSE(picture.empty())
        << path << " is missing or unreadable; make it with "
        << "ORVALIS_UPDATE_SCREENSHOTS=1";
    EXPECT_EQ(picture.width, SCREEN_WIDTH) << path;
    EXPECT_EQ(picture.height, SCREEN_HEIGHT) << path;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, KeptScreenshot,
    ::testing::Values(Kept{"menu.png", false}, Kept{"play.png", true},
                      Kept{"death.png", false}, Kept{"about.png", true},
                      Kept{"help-menu.png", true},
                      Kept{"fixedpace-play.png", false},
                      Kept{"fixedpace-about.png", false}),
    [](const ::testing::TestParamInfo<Kept> &info) {
      std::string name;
      for (const char *c = info.param.name; *c && *c != '.'; ++c) {
        name += *c == '-' ? '_' : *c;
      }
      return name;
    });

} // namespace
} // namespace progtest
