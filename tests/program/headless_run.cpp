/*
 * Writes a timed script to a file, runs the program on it to its end, and gathers exit status,
 * trace, presents and error text into one result.
 */
#include "tests/program/headless_run.h"

namespace progtest {

Script &Script::at(uint32_t ms, const std::string &event) {
  events_.emplace(ms, event);
  return *this;
}

std::string Script::text() const {
  std::string text;
  for (const auto &[ms, event] : events_) {
    // A RETURN key at 1500 ms becomes the line "1500 key RETURN".
    text += std::to_string(ms) + " " + event + "\n";
  }
  return text;
}

RunResult runHeadless(const std::string &dir, const HeadlessRun &run,
                      const std::string &name) {
  RunResult result;
  result.dir = dir;
  const std::string scriptFile = name + ".script";
  const std::string traceFile = name + ".trace";
  writeFile(dir + "/" + scriptFile, run.script.text());

  Child::Setup setup;
  setup.program = run.program;
  // Bare file names suffice here because the child works in dir.
  setup.args = {"--headless", "--script", scriptFile, "--trace", traceFile};
  if (run.until) {
    setup.args.push_back("--until");
    setup.args.push_back(std::to_string(*run.until));
  }
  setup.args.insert(setup.args.end(), run.options.begin(), run.options.end());
  setup.workDir = dir;
  setup.outputName = name;
  // Has to precede the reads below, since the child produces the trace and .err files as it runs.
  result.status = runToEnd(setup);
  result.trace = readTrace(dir + "/" + traceFile);
  result.frames = presents(result.trace);
  result.errors = readFile(dir + "/" + name + ".err");
  return result;
}

} // namespace progtest
