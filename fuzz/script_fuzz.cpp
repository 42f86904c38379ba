// The script parser on any text. What it accepts must keep the rules it
// states: events in non-decreasing time, each with its line, keys and taps
// in range; what it refuses has a message.
#include "platform/files/script.h"
#include "platform/startup/control.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void fail(const char *what) {
  std::fprintf(stderr, "script: %s\n", what);
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  std::vector<device::ScriptEvent> events;
  std::string error;
  const bool ok = device::files::parseScript(text, events, error);
  if (!ok && error.empty())
    fail("refused without a message");
  std::vector<device::ScriptEvent> withLines;
  std::vector<int> lines;
  std::string lineError;
  const bool okLines =
      device::files::parseScriptLines(text, withLines, lines, lineError);
  if (ok != okLines || error != lineError)
    fail("the two parsers disagree");
  if (!ok)
    return 0;
  if (lines.size() != events.size() || withLines.size() != events.size())
    fail("an event without its line");
  for (size_t i = 0; i < events.size(); ++i) {
    const device::ScriptEvent &e = events[i];
    if (i > 0 && (e.at < events[i - 1].at || lines[i] <= lines[i - 1]))
      fail("events out of order");
    if ((e.type == device::ScriptEvent::Type::Key ||
         e.type == device::ScriptEvent::Type::Down ||
         e.type == device::ScriptEvent::Type::Up) &&
        (e.key < 0x01 || e.key > 0xFE))
      fail("a key out of range");
    if (e.type == device::ScriptEvent::Type::Tap && (e.x > 4095 || e.y > 4095))
      fail("a tap out of range");
    if (e.type == device::ScriptEvent::Type::Screenshot &&
        device::screenshotFile(e).empty())
      fail("a screenshot without a file");
  }
  return 0;
}
