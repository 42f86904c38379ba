/*
 * Converts between a RecordingHeader and the comment lines at the top of a recording. Both
 * directions share FIRST_LINE, which tells a recording from an ordinary script, and the keys
 * written by recordingHeaderText have to match those parseField knows. Parsing consumes the text
 * from the front, line by line, fills a local header and hands it over once the checks have
 * passed, so a caller that gets false finds out empty.
 */
#include "platform/files/recording_header.h"

#include "platform/base/quote.h"
#include "platform/files/script.h"

#include <vector>

namespace device::files {

namespace {

constexpr std::string_view FIRST_LINE = "# Orvalis input recording, format ";

// Cuts the first line off the front of text, which is left empty after the last one. A single '\r'
// is dropped too, so files with CRLF line ends parse the same.
std::string_view nextLine(std::string_view &text) {
  size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text =
      end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  if (!line.empty() && line.back() == '\r')
    line.remove_suffix(1);
  return line;
}

bool parseSize(std::string_view text, int &width, int &height) {
  size_t x = text.find('x');
  uint32_t w, h;
  if (x == std::string_view::npos || !parseUint32(text.substr(0, x), w) ||
      !parseUint32(text.substr(x + 1), h) || w > 65535 || h > 65535)
    return false;
  width = int(w);
  height = int(h);
  return true;
}

// One "# key: value" line into the header; what is wrong, or nothing. Other
// comment lines are the user's own.
std::string parseField(std::string_view line, RecordingHeader &h) {
  size_t colon = line.find(": ");
  if (line.substr(0, 2) != "# " || colon == std::string_view::npos)
    return {};
  // The line starts with "# ", so colon is at least 2 and the subtraction cannot wrap. In "#
  // program: x" the colon is at 9: the key is the 7 characters from 2, the value starts at 11.
  // Only the first ": " splits, so a value may hold another.
  std::string_view key = line.substr(2, colon - 2);
  std::string_view value = line.substr(colon + 2);
  uint32_t number = 0;
  if (key == "program") {
    h.program = std::string(value);
  } else if (key == "screen") {
    if (!parseSize(value, h.screenWidth, h.screenHeight))
      return "the screen " + base::quoted(value) + " is not WxH";
  } else if (key == "uptime" || key == "until" || key == "device scale") {
    if (!parseUint32(value, number))
      return "the " + std::string(key) + " " + base::quoted(value) +
             " is not a number";
    if (key == "uptime")
      h.uptime = number;
    else if (key == "until")
      h.until = number;
    else
      h.scale = number;
  }
  return {};
}

} // namespace

std::string recordingHeaderText(const RecordingHeader &h) {
  std::string t = std::string(FIRST_LINE) + std::to_string(h.format) + "\n";
  t += "# program: " + h.program + "\n";
  t += "# screen: " + std::to_string(h.screenWidth) + "x" +
       std::to_string(h.screenHeight) + "\n";
  t += "# uptime: " + std::to_string(h.uptime) + "\n";
  t += "# device scale: " + std::to_string(h.scale) + "\n";
  // Left out when unset, so that reading the text back leaves until unset as well.
  if (h.until)
    t += "# until: " + std::to_string(*h.until) + "\n";
  return t;
}

bool parseRecordingHeader(std::string_view text,
                          std::optional<RecordingHeader> &out,
                          std::string &error) {
  out.reset();
  std::string_view first = nextLine(text);
  if (first.substr(0, FIRST_LINE.size()) != FIRST_LINE)
    return true;
  RecordingHeader h;
  if (!parseUint32(first.substr(FIRST_LINE.size()), h.format)) {
    error = "line 1: the recording's format is not a number";
    return false;
  }
  // Checked before any field is read, so that a later format's lines are not judged by this
  // format's rules.
  if (h.format > RECORDING_FORMAT) {
    error = "the recording is of format " + std::to_string(h.format) +
            "; this device reads format " + std::to_string(RECORDING_FORMAT) +
            " and earlier";
    return false;
  }
  // The header is the comment lines before the first event.
  for (int number = 2; !text.empty(); ++number) {
    std::string_view line = nextLine(text);
    // A blank line ends the header just as an event does; fields after it are not read.
    if (line.empty() || line[0] != '#')
      break;
    std::string wrong = parseField(line, h);
    if (!wrong.empty()) {
      error = "line " + std::to_string(number) + ": " + wrong;
      return false;
    }
  }
  // The defaults double as "not seen": an empty program or a zero width means that no line
  // supplied one.
  if (h.program.empty() || h.screenWidth == 0) {
    error = std::string("the recording's header names no ") +
            (h.program.empty() ? "program" : "screen");
    return false;
  }
  out = std::move(h);
  return true;
}

} // namespace device::files
