// The explicit update mode of the kept screenshots: they are rewritten only
// when a run asks for it with ORVALIS_UPDATE_SCREENSHOTS=1 (any value but
// empty or 0), never because a file is missing.
#pragma once

#include <cstdlib>
#include <string>

namespace testsupport {

inline bool updatingScreenshots() {
  const char *update = std::getenv("ORVALIS_UPDATE_SCREENSHOTS");
  return update && *update && std::string(update) != "0";
}

} // namespace testsupport
