// A recording's text: its header for device::parseRecordingHeader and its
// events for the script parser. What the parser accepts must come back
// whole when the device writes it again: the header written from the fields
// read parses to the same fields, is nothing but comments to a script
// reader, and with the events written after it as the recorder writes them
// ("1700.2 up LEFT") gives the same header and the same events. A text that
// starts with the recording's first line is never taken for a plain script.
//
// A value is written as it is, so one that ends in a CR (a program, a
// screenshot's file, read from a line that ends "\r\r\n") reads back
// without it, the line's end taking it: no such value comes from the
// device (program names are escaped, a recording holds no screenshots), and
// the round trip is not asked of it.
#include "platform/files/recording_header.h"
#include "platform/files/script.h"
#include "platform/startup/control.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using device::ScriptEvent;
using device::files::RecordingHeader;

void fail(const char *what, const std::string &detail = {}) {
  std::fprintf(stderr, "recording_header: %s\n%s\n", what, detail.c_str());
  std::abort();
}

std::string fieldsText(const RecordingHeader &h) {
  return "format " + std::to_string(h.format) + ", program '" + h.program +
         "', screen " + std::to_string(h.screenWidth) + "x" +
         std::to_string(h.screenHeight) + ", uptime " +
         std::to_string(h.uptime) + ", scale " + std::to_string(h.scale) +
         ", until " + (h.until ? std::to_string(*h.until) : "none");
}

bool sameFields(const RecordingHeader &a, const RecordingHeader &b) {
  return a.format == b.format && a.program == b.program &&
         a.screenWidth == b.screenWidth && a.screenHeight == b.screenHeight &&
         a.uptime == b.uptime && a.scale == b.scale && a.until == b.until;
}

bool endsInCr(const std::string &value) {
  return !value.empty() && value.back() == '\r';
}

bool sameEvent(const ScriptEvent &a, const ScriptEvent &b) {
  return a.type == b.type && a.at == b.at && a.poll == b.poll &&
         a.key == b.key && a.x == b.x && a.y == b.y &&
         (a.path ? *a.path : std::string()) ==
             (b.path ? *b.path : std::string());
}

// The header of `text` as the parser reads it, or a stop naming `what`
// when the parser refuses it or finds none.
RecordingHeader headerOf(const std::string &text, const char *what) {
  std::optional<RecordingHeader> header;
  std::string error;
  if (!device::files::parseRecordingHeader(text, header, error) || !header)
    fail(what, error + "\n--- text:\n" + text);
  return *header;
}

// The line the writer starts a header with, up to its format number.
std::string firstLinePrefix() {
  std::string first = device::files::recordingHeaderText(RecordingHeader{});
  first.resize(first.find('\n'));
  while (!first.empty() && first.back() >= '0' && first.back() <= '9')
    first.pop_back();
  return first;
}

void checkHeader(const RecordingHeader &h) {
  if (h.program.empty() || h.screenWidth == 0 ||
      h.format > device::files::RECORDING_FORMAT)
    fail("accepted a header without a program or a screen, or of a later "
         "format",
         fieldsText(h));
  if (endsInCr(h.program))
    return;
  const std::string written = device::files::recordingHeaderText(h);
  const RecordingHeader again = headerOf(written, "refused its own header");
  if (!sameFields(h, again))
    fail("the header written back reads differently",
         fieldsText(h) + "\n" + fieldsText(again) + "\n--- written:\n" +
             written);
  std::vector<ScriptEvent> events;
  std::string error;
  if (!device::files::parseScript(written, events, error) || !events.empty())
    fail("the header written is not only comments to a script reader",
         error + "\n--- written:\n" + written);
}

// The events written one a line as the recorder writes them, behind
// `header`, read back.
void checkEvents(const std::vector<ScriptEvent> &events,
                 const std::optional<RecordingHeader> &header) {
  std::string text = header ? device::files::recordingHeaderText(*header) : "";
  for (const ScriptEvent &e : events)
    text += device::files::eventText(e) + "\n";
  std::vector<ScriptEvent> again;
  std::string error;
  if (!device::files::parseScript(text, again, error))
    fail("refused the events it wrote", error + "\n--- written:\n" + text);
  if (again.size() != events.size())
    fail("the events written back are not as many", text);
  for (size_t i = 0; i < events.size(); ++i)
    if (!sameEvent(events[i], again[i]))
      fail("an event written back reads differently",
           device::files::eventText(events[i]) + "\n" +
               device::files::eventText(again[i]));
  if (header && !sameFields(*header, headerOf(text, "refused its recording")))
    fail("a recording written back has another header", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string FIRST_LINE = firstLinePrefix();
  const std::string text(reinterpret_cast<const char *>(data), size);
  std::optional<RecordingHeader> header;
  std::string error;
  const bool ok = device::files::parseRecordingHeader(text, header, error);
  if (!ok) {
    if (error.empty() || header)
      fail("refused without a message, or kept a header", text);
    return 0;
  }
  if (!header && text.compare(0, FIRST_LINE.size(), FIRST_LINE) == 0)
    fail("a recording's first line taken for a plain script", text);
  if (header)
    checkHeader(*header);
  std::vector<ScriptEvent> events;
  if (header && endsInCr(header->program))
    return 0;
  if (!device::files::parseScript(text, events, error))
    return 0;
  for (const ScriptEvent &e : events)
    if (e.path && endsInCr(*e.path))
      return 0;
  checkEvents(events, header);
  return 0;
}
