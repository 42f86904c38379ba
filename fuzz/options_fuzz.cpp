// The option parser on any command line: the input's NUL bytes separate
// the arguments. It runs in a folder of its own holding two scripts, and
// inputs with a '/' in an argument are skipped, so that a --script value
// can only name those scripts, a missing file or a folder: the parser
// reads what --script names, and no input may reach the machine's other
// files.
#include "platform/startup/control.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t MAX_ARGUMENTS = 64;

void fail(const char *what) {
  std::fprintf(stderr, "options: %s\n", what);
  std::abort();
}

char folder[] = "/tmp/orvalis-fuzz-options-XXXXXX";
constexpr const char *SCRIPTS[] = {"moves.txt", "taps"};

void removeFolder() {
  for (const char *name : SCRIPTS)
    unlink(name);
  rmdir(folder);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  if (!mkdtemp(folder) || chdir(folder) != 0)
    fail("cannot make a folder to run in");
  std::atexit(removeFolder);
  std::ofstream(SCRIPTS[0]) << "300 key RETURN\n1500 key DOWN\n"
                               "3000 screenshot play.png\n";
  std::ofstream(SCRIPTS[1]) << "10 tap 239 319\n20 tap 300 100\n30 close\n";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<std::string> arguments{"quarnel"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '/')
      return 0;
    if (data[i] == 0) {
      arguments.push_back(current);
      current.clear();
    } else {
      current.push_back(char(data[i]));
    }
  }
  arguments.push_back(current);
  if (arguments.size() > MAX_ARGUMENTS)
    return 0;
  std::vector<const char *> argv;
  for (const std::string &a : arguments)
    argv.push_back(a.c_str());
  device::Options options;
  options.headless = false;
  const device::Options start = options;
  std::string error;
  bool help = false;
  const bool ok = device::startup::parseOptions(int(argv.size()), argv.data(),
                                                options, error, help);
  if (!ok) {
    if (error.empty())
      fail("refused without a message");
    if (options.script.size() != start.script.size() ||
        options.screenWidth != start.screenWidth)
      fail("a refused command line changed the options");
    return 0;
  }
  if (help) {
    if (device::startup::helpText(argv[0]).empty())
      fail("no help");
    return 0;
  }
  if (options.screenWidth < 96 || options.screenWidth > 4096 ||
      options.screenHeight < 96 || options.screenHeight > 4096 ||
      options.zoom < 0 || options.zoom > 8)
    fail("a screen or zoom out of range");
  for (size_t i = 1; i < options.script.size(); ++i)
    if (options.script[i].at < options.script[i - 1].at)
      fail("input out of order");
  return 0;
}
