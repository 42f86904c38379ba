#include "platform/base/output_failure.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace device::base {

void endRunOnOutputFailure(const char *what, const std::string &error) {
  // exit() flushes the other outputs and runs the exit handlers; should one
  // of them fail an output again, calling exit() twice is not allowed.
  static bool ending = false;
  std::fprintf(stderr, "device: %s: %s\n", what, error.c_str());
  if (ending)
    _exit(OUTPUT_FAILURE_EXIT_STATUS);
  ending = true;
  std::exit(OUTPUT_FAILURE_EXIT_STATUS);
}

} // namespace device::base
