/*
 * Tries the PATH entries in order and returns the first match that the calling user may execute.
 */
#include "tests/support/find_program.h"

#include <cstdlib>
#include <unistd.h>

namespace testsupport {

std::string findProgram(const std::string &program) {
  const char *path = std::getenv("PATH");
  const std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos)
      end = dirs.size();
    std::string file = dirs.substr(start, end - start) + "/" + program;
    if (access(file.c_str(), X_OK) == 0)
      return file;
    // Past the last entry this becomes size + 1, which ends the loop.
    start = end + 1;
  }
  return {};
}

} // namespace testsupport
