// One headless run of a program with a script, a trace and screenshots, in
// a directory of the test's own.
#pragma once

#include "tests/program/program_run.h"
#include "tests/program/trace_log.h"
#include "tests/support/picture.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace progtest {

using testsupport::equalOutside;
using testsupport::Picture;
using testsupport::readPng;

// An input script, kept in time order whatever order the events are added
// in (events of the same time keep the order they were added in).
class Script {
public:
  Script &at(uint32_t ms, const std::string &event);
  Script &key(uint32_t ms, const std::string &name) {
    return at(ms, "key " + name);
  }
  Script &screenshot(uint32_t ms, const std::string &file) {
    return at(ms, "screenshot " + file);
  }
  std::string text() const;

private:
  std::multimap<uint32_t, std::string> events_;
};

struct HeadlessRun {
  std::string program;
  Script script;
  std::optional<uint32_t> until;    // the run's bound (--until)
  std::vector<std::string> options; // more device options
};

struct RunResult {
  ExitStatus status;
  std::vector<TraceCall> trace;
  std::vector<Frame> frames; // every present
  std::string errors;        // what the program wrote to stderr
  std::string dir;

  std::string file(const std::string &name) const { return dir + "/" + name; }
  Picture screenshot(const std::string &name) const {
    return readPng(file(name));
  }
  std::vector<Frame> moveFrames() const { return moves(frames); }
};

// Runs the program headless in dir with the script (written there as
// <name>.script), the trace in <name>.trace. Screenshot names in the script
// are relative to dir.
RunResult runHeadless(const std::string &dir, const HeadlessRun &run,
                      const std::string &name = "run");

} // namespace progtest
