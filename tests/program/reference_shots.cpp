#include "tests/program/reference_shots.h"
#include "tests/support/picture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace progtest {

namespace {

std::filesystem::path sourceRoot() {
  return (std::filesystem::path(ORVALIS_TEST_DATA) / ".." / "..")
      .lexically_normal();
}

bool copyTo(const std::string &source, const std::filesystem::path &target) {
  std::error_code error;
  std::filesystem::create_directories(target.parent_path(), error);
  return std::filesystem::copy_file(
             source, target, std::filesystem::copy_options::overwrite_existing,
             error) &&
         !error;
}

// Where the pictures differ, as a box, and at how many pixels.
::testing::AssertionResult samePicture(const testsupport::Picture &made,
                                       const std::string &keptPath) {
  const testsupport::Picture kept = testsupport::readPng(keptPath);
  if (kept.empty()) {
    return ::testing::AssertionFailure()
           << keptPath << " is missing or unreadable; make it with "
           << "ORVALIS_UPDATE_SCREENSHOTS=1";
  }
  if (made.width != kept.width || made.height != kept.height) {
    return ::testing::AssertionFailure()
           << "the screen is " << made.width << " x " << made.height << ", "
           << keptPath << " " << kept.width << " x " << kept.height;
  }
  int left = made.width, top = made.height, right = 0, bottom = 0;
  long count = 0;
  for (int y = 0; y < made.height; ++y) {
    for (int x = 0; x < made.width; ++x) {
      if (made.at(x, y) != kept.at(x, y)) {
        ++count;
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
      }
    }
  }
  if (count > 0) {
    return ::testing::AssertionFailure()
           << count << " pixels differ from " << keptPath << ", within ("
           << left << ", " << top << ")-(" << right << ", " << bottom
           << "); if the change is meant, rewrite the screenshots with "
           << "ORVALIS_UPDATE_SCREENSHOTS=1";
  }
  return ::testing::AssertionSuccess();
}

} // namespace

bool updatingScreenshots() {
  const char *update = std::getenv("ORVALIS_UPDATE_SCREENSHOTS");
  return update && *update && std::string(update) != "0";
}

::testing::AssertionResult matchesKeptScreenshot(const std::string &screenshot,
                                                 const std::string &name,
                                                 Publish publish) {
  std::vector<std::filesystem::path> kept = {sourceRoot() / "tests" /
                                             "program" / "reference" / name};
  if (publish == Publish::AlsoInDocs) {
    kept.push_back(sourceRoot() / "docs" / "screenshots" / name);
  }
  if (updatingScreenshots()) {
    if (publish == Publish::ByAnotherTest) {
      return ::testing::AssertionSuccess();
    }
    for (const std::filesystem::path &path : kept) {
      if (!copyTo(screenshot, path)) {
        return ::testing::AssertionFailure() << "cannot write " << path;
      }
    }
    return ::testing::AssertionSuccess();
  }
  const testsupport::Picture made = testsupport::readPng(screenshot);
  if (made.empty()) {
    return ::testing::AssertionFailure() << "no screenshot " << screenshot;
  }
  for (const std::filesystem::path &path : kept) {
    ::testing::AssertionResult same = samePicture(made, path.string());
    if (!same) {
      return same;
    }
  }
  return ::testing::AssertionSuccess();
}

} // namespace progtest
