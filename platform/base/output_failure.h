// The end of a run whose output the user asked for could not be written
// whole: such a run is of no use, and must not look like a success.
#pragma once

#include <string>

namespace device::base {

// The status of a run that ended on a failed output (as for a bad option).
constexpr int OUTPUT_FAILURE_EXIT_STATUS = 2;

// One line on stderr, "device: <what>: <error>", then exit status 2. Safe to
// reach again while the process ends (it then ends at once).
[[noreturn]] void endRunOnOutputFailure(const char *what,
                                        const std::string &error);

} // namespace device::base
