/*
 * Locates the reference and documentation pictures in the source tree and, when screenshots are
 * being updated, overwrites them with those a run has just made.
 */
#include "tests/program/reference_shots.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace progtest {

namespace {

// Goes two levels up from the test data by text alone: "/src/tests/data" gives "/src/".
const std::filesystem::path sourceRoot() {
  return (std::filesystem::path(ORVALIS_TEST_DATA) / ".." / "..")
      .lexically_normal();
}

bool copyTo(const std::string &source, const std::filesystem::path &target) {
  std::error_code error;
  // An error here is not checked, since copy_file then fails for want of the folder.
  std::filesystem::create_directories(target.parent_path(), error);
  return std::filesystem::copy_file(
             source, target, std::filesystem::copy_options::overwrite_existing,
             error) &&
         !error;
}

} // namespace

std::string referencePath(const std::string &name) {
  return (sourceRoot() / "tests" / "program" / "reference" / name).string();
}

std::string docsScreenshotPath(const std::string &name) {
  return (sourceRoot() / "docs" / "screenshots" / name).string();
}

void keepScreenshot(const std::string &source, const std::string &name,
                    Publish publish) {
  if (!updatingScreenshots()) {
    return;
  }
  // EXPECT lets the documentation copy be tried even when this one fails.
  EXPECT_TRUE(copyTo(source, referencePath(name))) << referencePath(name);
  if (publish == Publish::AlsoInDocs) {
    EXPECT_TRUE(copyTo(source, docsScreenshotPath(name)))
        << docsScreenshotPath(name);
  }
}

} // namespace progtest
