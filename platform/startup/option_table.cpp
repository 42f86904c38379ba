/*
 * Holds the run's options as one table and makes text from it in two forms: wrapped plain text for
 * --help and roff for a manual page. parseOptions looks each argument up through findOption and
 * takes from the entry whether a value is needed and whether a repeat is allowed. Checking and
 * storing the value is left to Parser::apply, which matches on the same names. Table order is the
 * order in which both texts list the options.
 */
#include "platform/startup/option_table.h"

#include "platform/device/options.h"

#include <cctype>

namespace device::startup {

// A new entry here also needs its branch in Parser::apply: that function returns no error for a
// name it doesn't handle, so the option would be accepted and do nothing.
const std::vector<OptionInfo> &optionTable() {
  // Built once, on the first call, and never changed, so pointers to its entries stay valid and
  // parseOptions can spot a repeated option by comparing them.
  static const std::vector<OptionInfo> table = {
      {"--screen", "WxH", false,
       "screen size: 240x320 (the default), 480x640, 320x240, 640x480, "
       "240x240, 480x480, or any from 96x96 to 4096x4096",
       "On the VGA-class screens (480 pixels or more on the shorter side) "
       "the game draws at its own pixel sizes, as a program that handles "
       "high resolutions itself does on such a handset: its cells and "
       "pictures keep their sizes in screen pixels while the bars and the "
       "text are drawn twice as large, so the field holds more cells."},
      {"--zoom", "N", false,
       "desktop window zoom, 1 to " + std::to_string(MAX_ZOOM) +
           " (default: the largest that fits, up to 3)",
       ""},
      {"--no-pause", "", false,
       "keep the handset running while the desktop window is inactive",
       "The handset itself never pauses a program that is not in front."},
      {"--headless", "", false,
       "no window: a virtual clock that moves only when the program waits", ""},
      {"--realtime", "", false, "headless, on the real clock", ""},
      {"--script", "FILE", false,
       "input script (see below), a regular file of at most 16 MiB",
       "SCRIPTS below says what a script holds."},
      {"--screenshot", "FILE", false, "PNG of the screen when the program ends",
       ""},
      {"--screenshot-at", "MS:FILE", true,
       "PNG of the screen at MS (repeatable), MS within the run's bound", ""},
      {"--until", "MS", false,
       "end the run at MS with status 3 (headless default: " +
           std::to_string(DEFAULT_UNTIL) + ")",
       ""},
      {"--uptime", "MS", false,
       "the tick count (time since power-on) when the program starts "
       "(default 3600000)",
       ""},
      {"--trace", "FILE", false, "log of the API calls the program makes",
       "Each line gives the time of the call."},
      {"--device", "NAME", false,
       "run on the shared device NAME (letters, digits, '-', '_', '.'), so "
       "that a second start finds the first",
       "The second start brings the first to the front and ends."},
      {"--record", "FILE", false,
       "write the input the program receives as a script that --script "
       "replays",
       "Its first comment lines name the program, the screen, the uptime "
       "and the device scale, which a replay takes unless options say "
       "otherwise."},
      {"--gif", "FILE", false,
       "animated GIF of the screen, one frame for each change, on the "
       "handset's clock",
       "Each frame is shown for the handset's time until the next."},
      {"--help", "", false, "print these lines and end", ""},
      {"--version", "", false, "print the program's name and version and end",
       ""},
  };
  return table;
}

// The match is exact and case-sensitive, so the caller must cut off any "=value" first.
const OptionInfo *findOption(std::string_view name) {
  for (const OptionInfo &option : optionTable())
    if (option.name == name)
      return &option;
  return nullptr;
}

namespace {

constexpr size_t HELP_COLUMN = 24;
constexpr size_t HELP_WIDTH = 72;

// `text` in lines of at most HELP_WIDTH columns, each indented to the help
// column; the first line follows `lead`, or comes below it when the lead
// reaches into the column.
std::string helpEntry(const std::string &lead, std::string_view text) {
  std::string out = lead;
  // At least two spaces must part lead and text. "  --screenshot FILE" has 19 characters and is
  // padded with 5; "  --screenshot-at MS:FILE" has 25, so its text starts on the next line.
  if (out.size() + 2 > HELP_COLUMN)
    out += "\n" + std::string(HELP_COLUMN, ' ');
  else
    out.append(HELP_COLUMN - out.size(), ' ');
  size_t column = HELP_COLUMN;
  bool first = true;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find(' ', i);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view word = text.substr(i, end - i);
    // The 1 is the space before the word. The test is skipped for a line's first word, so a word
    // wider than the 48 columns available is written whole rather than leaving an empty line.
    if (!first && column + 1 + word.size() > HELP_WIDTH) {
      out += "\n" + std::string(HELP_COLUMN, ' ');
      column = HELP_COLUMN;
      first = true;
    }
    if (!first) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    first = false;
    // Steps over the space; after the last word this passes the end of the text and stops the
    // loop.
    i = end + 1;
  }
  return out + "\n";
}

// Text as roff reads it: hyphens and backslashes escaped, no line taken
// for a request.
std::string roff(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  // roff takes a leading '.' or quote as a request; the zero-width \& in front makes it plain
  // text.
  if (!out.empty() && (out[0] == '.' || out[0] == '\''))
    out.insert(0, "\\&");
  return out;
}

} // namespace

std::string optionsHelp() {
  std::string out;
  for (const OptionInfo &option : optionTable()) {
    std::string lead = "  " + std::string(option.name);
    if (option.takesValue())
      lead += " " + std::string(option.value);
    out += helpEntry(lead, option.help);
  }
  return out;
}

std::string optionsManual() {
  std::string out;
  for (const OptionInfo &option : optionTable()) {
    out += ".TP\n";
    // .BI sets its arguments in bold and italic by turns and joins them without a gap, so the
    // space goes inside the quotes: .BI \-\-zoom " N".
    if (option.takesValue())
      out += ".BI " + roff(option.name) + " \" " + roff(option.value) + "\"\n";
    else
      out += ".B " + roff(option.name) + "\n";
    std::string text = option.help;
    // Needs a help text that isn't empty. The cast keeps a negative char out of toupper, where it
    // would be undefined.
    text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    text += ".";
    if (!option.manual.empty())
      text += "\n" + option.manual;
    out += roff(text) + "\n";
  }
  return out;
}

} // namespace device::startup
