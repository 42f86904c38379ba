// The device's command line. Every option is checked here, before the
// program starts, so that a typo ends the run with one clear line rather
// than a run that quietly does something else.
#include "platform/device/control.h"
#include "platform/device/instance_registry.h"
#include "platform/device/script.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace device {

namespace {

// Both bounds are inclusive. The error text in apply and the help text spell out 96 and 4096
// themselves, so a change here must be made there too.
constexpr uint32_t MIN_SCREEN = 96;
constexpr uint32_t MAX_SCREEN = 4096;
constexpr uint32_t MAX_ZOOM = 8;

struct OptionRule {
  const char *name;
  bool takesValue;
  bool repeatable;
};
// An option needs a row here and a branch in Parser::apply: without the row it is unknown, and
// with the row alone it is accepted and changes nothing. --help has no branch because parseOptions
// answers it first.
constexpr OptionRule OPTIONS[] = {
    {"--screen", true, false},       {"--zoom", true, false},
    {"--headless", false, false},    {"--realtime", false, false},
    {"--script", true, false},       {"--screenshot", true, false},
    {"--screenshot-at", true, true}, {"--until", true, false},
    {"--uptime", true, false},       {"--trace", true, false},
    {"--device", true, false},       {"--help", false, false},
    {"--no-pause", false, false},
};

std::string quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

// Splits at the first 'x': 480x640 gives substr(0, 3) = 480 and substr(4) = 640. width and height
// are written only when both sides parse and lie in range, so a refused size leaves them as they
// were.
bool parseScreen(std::string_view text, int &width, int &height) {
  size_t x = text.find('x');
  if (x == std::string_view::npos)
    return false;
  uint32_t w, h;
  if (!parseUint32(text.substr(0, x), w) || !parseUint32(text.substr(x + 1), h))
    return false;
  if (w < MIN_SCREEN || w > MAX_SCREEN || h < MIN_SCREEN || h > MAX_SCREEN)
    return false;
  width = int(w);
  height = int(h);
  return true;
}

// Sets text only on success. When stat fails, the path still goes on to the open, whose failure
// supplies the message.
bool readFile(const std::string &path, std::string &text, std::string &error) {
  // A directory opens and reads as nothing: it is no script.
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    error = quoted(path) + " is a directory";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + quoted(path) + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) {
    error = "cannot read " + quoted(path);
    return false;
  }
  text = s.str();
  return true;
}

// Collects the options in a copy of the starting Options. Call apply for each option in
// command-line order, then finish once; an empty string from either means success. Screenshots and
// script line numbers are kept aside for finish, which can use them only when all options are
// known.
class Parser {
public:
  explicit Parser(const Options &start) : o_(start) {}

  // One option and its value (already split off); returns what is wrong.
  std::string apply(std::string_view name, const std::string &value) {
    std::string n(name);
    if (name == "--screen") {
      if (!parseScreen(value, o_.screenWidth, o_.screenHeight))
        return n + ": " + quoted(value) +
               " is not a screen size WxH with each side from 96 to 4096";
    } else if (name == "--zoom") {
      uint32_t z;
      // Zero is refused although Options uses it for the automatic zoom: that is chosen by leaving
      // the option out.
      if (!parseUint32(value, z) || z < 1 || z > MAX_ZOOM)
        return n + ": " + quoted(value) + " is not a zoom from 1 to 8";
      o_.zoom = int(z);
    } else if (name == "--no-pause") {
      o_.pauseWhenAway = false;
    } else if (name == "--headless") {
      o_.headless = true;
    } else if (name == "--realtime") {
      // --realtime is enough by itself for a headless run. No option clears headless, so the order
      // of the two does not matter.
      o_.headless = true;
      o_.realtime = true;
    } else if (name == "--script") {
      std::string text, error;
      if (!readFile(value, text, error))
        return n + ": " + error;
      std::vector<ScriptEvent> events;
      if (!parseScriptLines(text, events, scriptLines_, error))
        return value + ": " + error;
      scriptPath_ = value;
      // Goes after any events the starting options held; finish finds this script's events by
      // counting back from the end.
      o_.script.insert(o_.script.end(), events.begin(), events.end());
    } else if (name == "--screenshot") {
      o_.screenshotAtExit = value;
    } else if (name == "--screenshot-at") {
      // Only the first colon splits, so the file name may hold more: 1500:a:b.png is time 1500 and
      // file a:b.png. A value with no colon, or with nothing after it, is refused.
      size_t colon = value.find(':');
      ScriptEvent e;
      e.type = ScriptEvent::Type::Screenshot;
      if (colon == std::string::npos || colon + 1 == value.size() ||
          !parseUint32(std::string_view(value).substr(0, colon), e.at))
        return n + ": " + quoted(value) +
               " is not MS:FILE (milliseconds, a colon, a file)";
      e.path = value.substr(colon + 1);
      shots_.push_back(std::move(e));
    } else if (name == "--until" || name == "--uptime") {
      uint32_t ms;
      if (!parseUint32(value, ms))
        return n + ": " + quoted(value) + " is not a time in milliseconds";
      if (name == "--until")
        o_.until = ms;
      else
        o_.uptime = ms;
    } else if (name == "--trace") {
      o_.tracePath = value;
    } else if (name == "--device") {
      // InstanceRegistry would only print a message and stay disabled for such a name; checking it
      // here ends the run instead.
      if (!InstanceRegistry::validName(value))
        return n + ": " + quoted(value) +
               " is not a device name (at most 64 letters, digits, '-', "
               "'_' and '.', not starting with '.')";
      o_.deviceName = value;
    }
    return {};
  }

  // Checks that need every option: a tap must fall on the screen.
  std::string finish() {
    // Must come before the screenshots are appended and the list is sorted, while the script's
    // events are still its tail. With 2 starting events and 3 from the file, first is 5 - 3 = 2,
    // so scriptLines_[0] belongs to script[2].
    size_t first = o_.script.size() - scriptLines_.size();
    for (size_t i = 0; i < scriptLines_.size(); ++i) {
      const ScriptEvent &e = o_.script[first + i];
      // Pixels count from 0: on a 240x320 screen x = 239 passes and x = 240 does not. The check
      // waits until now because --screen may follow --script.
      if (e.type == ScriptEvent::Type::Tap &&
          (e.x >= o_.screenWidth || e.y >= o_.screenHeight))
        return scriptPath_ + ": line " + std::to_string(scriptLines_[i]) +
               ": tap " + std::to_string(e.x) + " " + std::to_string(e.y) +
               " is outside the " + std::to_string(o_.screenWidth) + "x" +
               std::to_string(o_.screenHeight) + " screen";
    }
    // Screenshots join the input in time order; at the same time the
    // script's events come first, then the screenshots as given.
    o_.script.insert(o_.script.end(), shots_.begin(), shots_.end());
    std::stable_sort(
        o_.script.begin(), o_.script.end(),
        [](const ScriptEvent &a, const ScriptEvent &b) { return a.at < b.at; });
    return {};
  }

  const Options &options() const { return o_; }

private:
  Options o_;
  std::vector<ScriptEvent> shots_;
  std::string scriptPath_;
  std::vector<int> scriptLines_;
};

// The result points into OPTIONS, so one option has one address and parseOptions can spot a repeat
// by comparing pointers. Null means that no name matches exactly.
const OptionRule *findOption(std::string_view name) {
  for (const OptionRule &s : OPTIONS)
    if (name == s.name)
      return &s;
  return nullptr;
}

} // namespace

// Reads the arguments after argv[0] in order and stops at the first error. out supplies the
// starting values and is replaced only at the end, so a failure or --help leaves it unchanged.
bool parseOptions(int argc, const char *const *argv, Options &out,
                  std::string &error, bool &help) {
  help = false;
  // A separate first pass, so --help wins wherever it stands, even after a bad option or in the
  // place of another option's value.
  for (int i = 1; i < argc; ++i)
    if (argv[i] && std::string_view(argv[i]) == "--help") {
      help = true;
      return true;
    }
  Parser parser(out);
  std::vector<const OptionRule *> seen;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i] ? argv[i] : "";
    if (arg.size() < 3 || arg.substr(0, 2) != "--") {
      error = "unexpected argument " + quoted(arg);
      return false;
    }
    // Without '=' this is npos and the whole argument is the name. Only the first '=' splits, so
    // --trace=a=b has the value a=b.
    size_t equals = arg.find('=');
    std::string_view name = arg.substr(0, equals);
    const OptionRule *rule = findOption(name);
    if (!rule) {
      error = "unknown option " + quoted(name);
      return false;
    }
    if (!rule->repeatable &&
        std::find(seen.begin(), seen.end(), rule) != seen.end()) {
      error = "option " + quoted(name) + " is given more than once";
      return false;
    }
    seen.push_back(rule);
    std::string value;
    if (!rule->takesValue) {
      if (equals != std::string_view::npos) {
        error = "option " + quoted(name) + " takes no value";
        return false;
      }
    } else if (equals != std::string_view::npos) {
      value = std::string(arg.substr(equals + 1));
    } else if (i + 1 < argc && argv[i + 1] &&
               std::string_view(argv[i + 1]).substr(0, 2) != "--") {
      // Steps past the argument it takes, so the loop does not read it as an option. A value that
      // itself starts with -- must be written as --opt=value.
      value = argv[++i];
    }
    // Covers '--opt=', an empty next argument, and a next argument that is absent or is itself an
    // option.
    if (rule->takesValue && value.empty()) {
      error = "option " + quoted(name) + " needs a value";
      return false;
    }
    std::string wrong = parser.apply(name, value);
    if (!wrong.empty()) {
      error = wrong;
      return false;
    }
  }
  std::string wrong = parser.finish();
  if (!wrong.empty()) {
    error = wrong;
    return false;
  }
  out = parser.options();
  return true;
}

std::string helpText(const char *program) {
  std::string p = program && *program ? program : "program";
  // Only the default of --until follows its constant; the other limits and defaults are typed into
  // the text and must be kept in step by hand.
  return "Usage: " + p + " [OPTION]...\n" +
         "Runs the program on the handset device.\n"
         "\n"
         "  --screen WxH          screen size: 240x320 (the default), "
         "480x640,\n"
         "                        320x240, 640x480, 240x240, 480x480, or any\n"
         "                        from 96x96 to 4096x4096\n"
         "  --zoom N              desktop window zoom, 1 to 8 (default: the\n"
         "                        largest that fits, up to 3)\n"
         "  --no-pause            keep the handset running while the desktop\n"
         "                        window is inactive\n"
         "  --headless            no window: a virtual clock that moves only\n"
         "                        when the program waits\n"
         "  --realtime            headless, on the real clock\n"
         "  --script FILE         input script (see below)\n"
         "  --screenshot FILE     PNG of the screen when the program ends\n"
         "  --screenshot-at MS:FILE\n"
         "                        PNG of the screen at MS (repeatable)\n"
         "  --until MS            end the run at MS with status 3 (headless\n"
         "                        default: " +
         std::to_string(DEFAULT_UNTIL) +
         ")\n"
         "  --uptime MS           the tick count (time since power-on) when "
         "the\n"
         "                        program starts (default 3600000)\n"
         "  --trace FILE          log of the API calls the program makes\n"
         "  --device NAME         run on the shared device NAME (letters,\n"
         "                        digits, '-', '_', '.'), so that a second\n"
         "                        start finds the first\n"
         "  --help                this text\n"
         "\n"
         "Options take their value as '--opt value' or '--opt=value'. Times\n"
         "count milliseconds since the program started; only --uptime\n"
         "counts from power-on.\n"
         "\n"
         "A script has one event a line, in non-decreasing time; '#' starts\n"
         "a comment:\n"
         "  500  key RETURN     press and release: LEFT UP RIGHT DOWN RETURN\n"
         "                      ESCAPE F1 F2, or a code 0x01..0xFE or 1..254\n"
         "  900  down LEFT      press only; 'up LEFT' releases\n"
         "  1200 softkey right  F2; 'softkey left' is F1\n"
         "  1300 tap 200 300    stylus tap at a screen pixel\n"
         "  1500 screenshot shot.png  (a file name without spaces or '#')\n"
         "  1600 close         the desktop window's close button\n"
         "\n"
         "Exit status: the program's own; 2 for a bad option or script; 3\n"
         "when a headless run reaches its bound.\n";
}

} // namespace device
