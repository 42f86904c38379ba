// Screenshots kept in the repository: each whole-program test compares the
// screens it makes with them pixel for pixel, and README and docs/ show some
// of them to people. They are rewritten only when the run asks for it with
// ORVALIS_UPDATE_SCREENSHOTS=1, never because a file is missing.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace progtest {

bool updatingScreenshots();

// Where a screenshot is kept; ByAnotherTest only compares with one that
// another test keeps (and in update mode does nothing).
enum class Publish { ReferenceOnly, AlsoInDocs, ByAnotherTest };

// Compares the screenshot with tests/program/reference/<name> (and with
// docs/screenshots/<name>); in update mode copies it there instead.
::testing::AssertionResult
matchesKeptScreenshot(const std::string &screenshot, const std::string &name,
                      Publish publish = Publish::ReferenceOnly);

} // namespace progtest
