// Finds a program on the PATH, as a shell would, for the tests that need an
// X server or its tools and skip when they are not there.
#pragma once

#include <string>

namespace testsupport {

// The program's file, or an empty string when no directory of the PATH has
// it (without a PATH: /usr/bin and /bin).
std::string findProgram(const std::string &program);

inline bool onPath(const std::string &program) {
  return !findProgram(program).empty();
}

} // namespace testsupport
