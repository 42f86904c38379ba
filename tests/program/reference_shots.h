// Screenshots kept in the repository for people to look at (README and
// docs/ show some of them). They are rewritten only when the run asks for it
// with ORVALIS_UPDATE_SCREENSHOTS=1, never because a file is missing.
#pragma once

#include "tests/support/update_mode.h"

#include <string>

namespace progtest {

using testsupport::updatingScreenshots;

enum class Publish { ReferenceOnly, AlsoInDocs };

// In update mode copies the screenshot to tests/program/reference/<name>
// (and docs/screenshots/<name>), and fails the test when a copy fails;
// otherwise does nothing. The tests check the screens by pixel probes: text
// drawn by the system's font is no matter for whole-image comparisons.
void keepScreenshot(const std::string &source, const std::string &name,
                    Publish publish = Publish::ReferenceOnly);

std::string referencePath(const std::string &name);
std::string docsScreenshotPath(const std::string &name);

} // namespace progtest
