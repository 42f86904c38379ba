// Prints the option list of the manual pages, in roff, from the device's
// options table; the build puts it into each page.
#include "platform/startup/option_table.h"

#include <cstdio>

int main() {
  std::string text = device::startup::optionsManual();
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
                 std::fflush(stdout) == 0
             ? 0
             : 1;
}
