// The device's start-up code: every program links it. It reads the device
// options (the game itself reads no command line), starts the device with
// the program's resources and runs WinMain.
#include "platform/base/quote.h"
#include "platform/base/sanitizer.h"
#include "platform/base/termination_signal.h"
#include "platform/startup/control.h"
#include "platform/winapi.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

// The program's compiled resources, embedded by the build.
extern const unsigned char orvalis_program_resources[];
extern const std::size_t orvalis_program_resources_size;

namespace {

// --help and --version: the text on stdout, and a write that failed (a full
// disk) said as one line, with status 2.
int printed(const std::string &text, const std::string &program) {
  errno = 0;
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    int reason = errno ? errno : EIO;
    std::fprintf(stderr, "%s: cannot write to the standard output: %s\n",
                 program.c_str(), std::strerror(reason));
    return 2;
  }
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  std::string program =
      device::startup::programName(argc > 0 ? argv[0] : nullptr);
  // A program shows the desktop window unless --headless (or --realtime)
  // asks otherwise; the options start from this default.
  device::Options options;
  options.headless = false;
  std::string error;
  bool help = false;
  if (!device::startup::parseOptions(argc, argv, options, error, help)) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program.c_str(),
                 error.c_str(), program.c_str());
    return 2;
  }
  if (help || options.version)
    return printed(help ? device::startup::helpText(program.c_str())
                        : device::startup::versionText(program.c_str()),
                   program);
  // SIGINT, SIGTERM and SIGHUP close the program, in a window as headless.
  device::base::catchTerminationSignals();
  // A write to a socket whose other end has gone (the X server's, when the
  // display is lost; another copy's) fails with EPIPE and the run ends as
  // its code decides, its outputs finished, rather than without a word.
  std::signal(SIGPIPE, SIG_IGN);
  device::startup::start(options);
  device::startup::addModule(orvalis_program_resources,
                             orvalis_program_resources_size, true);
  WCHAR commandLine[] = L"";
  int result =
      WinMain(GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOW);
  device::startup::finishRun();
  device::startup::stop();
  return result;
}

#if ORVALIS_ADDRESS_SANITIZER
// The device's library lets a few libraries' one-off leaks pass (see
// font_finder.cpp); a sanitizer build lets them pass quietly, so that a
// clean run's stderr is the program's own. The sanitizer reads its options
// before the device's library is loaded: this must be in the program.
extern "C" const char *__lsan_default_options();
extern "C" const char *__lsan_default_options() {
  return "print_suppressions=0";
}
#endif
