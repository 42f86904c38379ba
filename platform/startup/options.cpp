// The device's command line. Every option is checked here, before the
// program starts, so that a typo ends the run with one clear line rather
// than a run that quietly does something else.
#include "platform/base/output_paths.h"
#include "platform/base/quote.h"
#include "platform/files/recording_header.h"
#include "platform/files/script.h"
#include "platform/files/script_file.h"
#include "platform/instance/instance_registry.h"
#include "platform/startup/control.h"
#include "platform/startup/option_table.h"

#include <algorithm>
#include <optional>

namespace device::startup {

namespace {

constexpr uint32_t MIN_SCREEN = 96;
constexpr uint32_t MAX_SCREEN = 4096;

bool parseScreen(std::string_view text, int &width, int &height) {
  size_t x = text.find('x');
  if (x == std::string_view::npos)
    return false;
  uint32_t w, h;
  if (!files::parseUint32(text.substr(0, x), w) ||
      !files::parseUint32(text.substr(x + 1), h))
    return false;
  if (w < MIN_SCREEN || w > MAX_SCREEN || h < MIN_SCREEN || h > MAX_SCREEN)
    return false;
  width = int(w);
  height = int(h);
  return true;
}

class Parser {
public:
  explicit Parser(const Options &start) : o_(start) {}

  // One option and its value (already split off); returns what is wrong.
  std::string apply(std::string_view name, const std::string &value) {
    std::string n(name);
#if defined(ORVALIS_IMAGE_FILES) && !ORVALIS_IMAGE_FILES
    // The browser edition writes no image files: it has no PNG or GIF
    // writer, and no files to keep them in.
    if (name == "--screenshot" || name == "--screenshot-at" || name == "--gif")
      return n + ": this build writes no image files";
#endif
    if (name == "--screen") {
      screenGiven_ = true;
      if (!parseScreen(value, o_.screenWidth, o_.screenHeight))
        return n + ": " + base::quoted(value) +
               " is not a screen size WxH with each side from 96 to 4096";
    } else if (name == "--zoom") {
      uint32_t z;
      if (!files::parseUint32(value, z) || z < 1 || z > uint32_t(MAX_ZOOM))
        return n + ": " + base::quoted(value) + " is not a zoom from 1 to 8";
      o_.zoom = int(z);
    } else if (name == "--no-pause") {
      o_.pauseWhenAway = false;
    } else if (name == "--headless") {
      o_.headless = true;
    } else if (name == "--realtime") {
      o_.headless = true;
      o_.realtime = true;
    } else if (name == "--script") {
      std::string text, error;
      if (!files::readScriptFile(value, text, error))
        return n + ": " + error;
      std::vector<ScriptEvent> events;
      if (!files::parseScriptLines(text, events, scriptLines_, error) ||
          !files::parseRecordingHeader(text, header_, error))
        return base::escaped(value) + ": " + error;
      scriptPath_ = value;
      if (o_.script.empty())
        o_.script = std::move(events);
      else
        o_.script.insert(o_.script.end(),
                         std::make_move_iterator(events.begin()),
                         std::make_move_iterator(events.end()));
    } else if (name == "--screenshot") {
      o_.screenshotAtExit = value;
    } else if (name == "--screenshot-at") {
      size_t colon = value.find(':');
      ScriptEvent e;
      e.type = ScriptEvent::Type::Screenshot;
      if (colon == std::string::npos || colon + 1 == value.size() ||
          !files::parseUint32(std::string_view(value).substr(0, colon), e.at))
        return n + ": " + base::quoted(value) +
               " is not MS:FILE (milliseconds, a colon, a file)";
      e.path = std::make_shared<const std::string>(value.substr(colon + 1));
      shots_.push_back(std::move(e));
      shotValues_.push_back(value);
    } else if (name == "--until" || name == "--uptime") {
      uint32_t ms;
      if (!files::parseUint32(value, ms))
        return n + ": " + base::quoted(value) +
               " is not a time in milliseconds";
      if (name == "--until") {
        o_.until = ms;
        boundFrom_ = BoundFrom::Option;
      } else {
        o_.uptime = ms;
        uptimeGiven_ = true;
      }
    } else if (name == "--trace") {
      o_.tracePath = value;
    } else if (name == "--device") {
      if (!instance::InstanceRegistry::validName(value))
        return n + ": " + base::quoted(value) +
               " is not a device name (at most 64 letters, digits, '-', "
               "'_' and '.', not starting with '.')";
      o_.deviceName = value;
    } else if (name == "--version") {
      o_.version = true;
    } else if (name == "--record") {
      o_.recordPath = value;
    } else if (name == "--gif") {
      o_.gifPath = value;
    }
    return {};
  }

  // A recording replays on the device it was made on: its header's options
  // apply unless the command line gives them, and a recording of another
  // program or screen is refused rather than replayed into another game.
  std::string applyHeader() {
    if (!header_)
      return {};
    const files::RecordingHeader &h = *header_;
    std::string in = base::escaped(scriptPath_) + ": ";
    if (h.program != o_.program)
      return in + "a recording of " + base::quoted(h.program) + ", not of " +
             base::quoted(o_.program);
    std::string recorded =
        std::to_string(h.screenWidth) + "x" + std::to_string(h.screenHeight);
    if (screenGiven_ &&
        (h.screenWidth != o_.screenWidth || h.screenHeight != o_.screenHeight))
      return in + "recorded on a " + recorded + " screen, not on " +
             std::to_string(o_.screenWidth) + "x" +
             std::to_string(o_.screenHeight);
    if (!parseScreen(recorded, o_.screenWidth, o_.screenHeight))
      return in + "the recorded screen " + recorded +
             " is not from 96x96 to 4096x4096";
    int scale = deviceScale(o_.screenWidth, o_.screenHeight);
    if (h.scale != uint32_t(scale))
      return in + "recorded at device scale " + std::to_string(h.scale) +
             ", but a " + recorded + " screen has scale " +
             std::to_string(scale);
    if (!uptimeGiven_)
      o_.uptime = h.uptime;
    if (boundFrom_ == BoundFrom::Option) // --until wins over both below
      return {};
    if (h.until) {
      o_.until = h.until;
      boundFrom_ = BoundFrom::Header;
    } else if (o_.headless && !o_.script.empty()) {
      // The usual bound, counted from the last event: a game played for
      // longer than that replays whole.
      uint64_t bound = uint64_t(o_.script.back().at) + DEFAULT_UNTIL;
      o_.until = uint32_t(std::min<uint64_t>(bound, UINT32_MAX));
      boundFrom_ = BoundFrom::LastEvent;
    }
    return {};
  }

  // Checks that need every option: a tap must fall on the screen, and a
  // screenshot inside the run's bound, or it would never be taken.
  std::string finish() {
    if (std::string wrong = applyHeader(); !wrong.empty())
      return wrong;
    std::optional<uint32_t> bound = o_.until;
    if (!bound && o_.headless)
      bound = DEFAULT_UNTIL;
    size_t first = o_.script.size() - scriptLines_.size();
    const std::string file = base::escaped(scriptPath_);
    for (size_t i = 0; i < scriptLines_.size(); ++i) {
      const ScriptEvent &e = o_.script[first + i];
      auto line = [&] {
        return file + ": line " + std::to_string(scriptLines_[i]);
      };
      if (e.type == ScriptEvent::Type::Tap &&
          (e.x >= o_.screenWidth || e.y >= o_.screenHeight))
        return line() + ": tap " + std::to_string(e.x) + " " +
               std::to_string(e.y) + " is outside the " +
               std::to_string(o_.screenWidth) + "x" +
               std::to_string(o_.screenHeight) + " screen";
      if (e.type == ScriptEvent::Type::Screenshot && bound && e.at > *bound)
        return line() + ": screenshot at " + std::to_string(e.at) + " ms" +
               afterBound(*bound);
    }
    for (size_t i = 0; i < shots_.size(); ++i)
      if (bound && shots_[i].at > *bound)
        return "--screenshot-at: " + base::quoted(shotValues_[i]) +
               afterBound(*bound);
    if (std::string wrong = checkFiles(file, first); !wrong.empty())
      return wrong;
    // Screenshots join the input in time order; at the same time the
    // script's events come first, then the screenshots as given. A script
    // read alone is in order already, and is not sorted again (that would
    // take another copy of it).
    if (!shots_.empty() || first > 0) {
      o_.script.insert(o_.script.end(), shots_.begin(), shots_.end());
      std::stable_sort(o_.script.begin(), o_.script.end(), scriptOrder);
    }
    return {};
  }

  // The options, taken out of the parser (a script's events are not
  // copied).
  Options take() { return std::move(o_); }

private:
  // The files the run names, before any is touched: the outputs written as
  // the run goes or at its end must be writable, and each must be a file
  // of its own, apart from every other output and from the script (which
  // it would cut short). Screenshots may name one file among themselves:
  // each replaces the one before whole, as asked.
  std::string checkFiles(const std::string &scriptShown, size_t first) const {
    struct Named {
      std::string lead;  // a message about it starts: "--gif: 'x.gif'"
      std::string shown; // another message names it: "--gif 'x.gif'"
      std::string path;
      bool screenshot;
    };
    std::vector<Named> files;
    auto option = [](const char *name, const std::string &value,
                     const std::string &path, bool screenshot) {
      return Named{std::string(name) + ": " + base::quoted(value),
                   std::string(name) + " " + base::quoted(value), path,
                   screenshot};
    };
    if (!scriptPath_.empty())
      files.push_back(option("--script", scriptPath_, scriptPath_, false));
    const struct {
      const char *name;
      const std::string &path;
      bool replacedWhole;
    } outputs[] = {{"--trace", o_.tracePath, false},
                   {"--record", o_.recordPath, false},
                   {"--gif", o_.gifPath, true}};
    for (const auto &out : outputs) {
      if (out.path.empty())
        continue;
      std::string error;
      if (!base::checkOutputPath(out.path, out.replacedWhole, error))
        return std::string(out.name) + ": " + error;
      files.push_back(option(out.name, out.path, out.path, false));
    }
    if (!o_.screenshotAtExit.empty())
      files.push_back(option("--screenshot", o_.screenshotAtExit,
                             o_.screenshotAtExit, true));
    for (size_t i = 0; i < shots_.size(); ++i)
      files.push_back(
          option("--screenshot-at", shotValues_[i], *shots_[i].path, true));
    for (size_t i = 0; i < scriptLines_.size(); ++i)
      if (const ScriptEvent &e = o_.script[first + i];
          e.type == ScriptEvent::Type::Screenshot)
        files.push_back({scriptShown + ": line " +
                             std::to_string(scriptLines_[i]) + ": screenshot " +
                             base::quoted(*e.path),
                         "", *e.path, true});
    std::vector<std::optional<base::FileIdentity>> ids;
    for (const Named &f : files) {
      base::FileIdentity id;
      ids.push_back(base::identifyFile(f.path, id) ? std::optional(id)
                                                   : std::nullopt);
    }
    // The later one is blamed; the earlier is an option (two script lines
    // are screenshots, which may share a file).
    for (size_t j = 0; j < files.size(); ++j)
      for (size_t i = 0; i < j; ++i)
        if (ids[i] && ids[j] && *ids[i] == *ids[j] &&
            !(files[i].screenshot && files[j].screenshot))
          return files[j].lead + " is the same file as " + files[i].shown;
    return {};
  }

  std::string afterBound(uint32_t bound) const {
    const char *from = "";
    switch (boundFrom_) {
    case BoundFrom::Option:
      from = "--until";
      break;
    case BoundFrom::Header:
      from = "the recording's header; --until sets another";
      break;
    case BoundFrom::LastEvent:
      from = "the default of a headless run, counted from the recording's "
             "last event; --until sets another";
      break;
    case BoundFrom::Default:
      from = "the default of a headless run; --until sets another";
      break;
    }
    return " is later than the run's bound of " + std::to_string(bound) +
           " ms (" + from + "), so it would never be taken";
  }

  // Where the run's bound comes from, for the message of a screenshot past
  // it.
  enum class BoundFrom { Default, Option, Header, LastEvent };

  Options o_;
  std::vector<ScriptEvent> shots_;
  std::vector<std::string> shotValues_; // as given, for the message
  std::string scriptPath_;
  std::vector<int> scriptLines_;
  std::optional<files::RecordingHeader> header_;
  bool screenGiven_ = false;
  bool uptimeGiven_ = false;
  BoundFrom boundFrom_ = BoundFrom::Default;
};

} // namespace

std::string programName(const char *argv0) {
  std::string name = argv0 && *argv0 ? argv0 : "program";
  size_t slash = name.rfind('/');
  return base::escaped(slash == std::string::npos ? name
                                                  : name.substr(slash + 1));
}

bool parseOptions(int argc, const char *const *argv, Options &out,
                  std::string &error, bool &help) {
  help = false;
  for (int i = 1; i < argc; ++i)
    if (argv[i] && std::string_view(argv[i]) == "--help") {
      help = true;
      return true;
    }
  Options start = out;
  start.program = programName(argc > 0 ? argv[0] : nullptr);
  Parser parser(start);
  std::vector<const OptionInfo *> seen;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i] ? argv[i] : "";
    if (arg.size() < 3 || arg.substr(0, 2) != "--") {
      error = "unexpected argument " + base::quoted(arg);
      return false;
    }
    size_t equals = arg.find('=');
    std::string_view name = arg.substr(0, equals);
    const OptionInfo *rule = findOption(name);
    if (!rule) {
      error = "unknown option " + base::quoted(name);
      return false;
    }
    if (!rule->repeatable &&
        std::find(seen.begin(), seen.end(), rule) != seen.end()) {
      error = "option " + base::quoted(name) + " is given more than once";
      return false;
    }
    seen.push_back(rule);
    std::string value;
    if (!rule->takesValue()) {
      if (equals != std::string_view::npos) {
        error = "option " + base::quoted(name) + " takes no value";
        return false;
      }
    } else if (equals != std::string_view::npos) {
      value = std::string(arg.substr(equals + 1));
    } else if (i + 1 < argc && argv[i + 1] &&
               std::string_view(argv[i + 1]).substr(0, 2) != "--") {
      value = argv[++i];
    }
    if (rule->takesValue() && value.empty()) {
      error = "option " + base::quoted(name) + " needs a value";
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
  out = parser.take();
  return true;
}

std::vector<std::string_view> optionNames() {
  std::vector<std::string_view> names;
  for (const OptionInfo &option : optionTable())
    names.push_back(option.name);
  return names;
}

std::string versionText(const char *program) {
  std::string p = program && *program ? program : "program";
  return p + " " ORVALIS_VERSION "\n";
}

std::string helpText(const char *program) {
  std::string p = program && *program ? program : "program";
  return "Usage: " + p + " [OPTION]...\n" +
         "Runs the program on the handset device.\n"
         "\n" +
         optionsHelp() +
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
         "  1700.2 key UP       at the third poll point of 1700 ms (how a\n"
         "                      recording places events exactly)\n"
         "A recording's first comments name the program, screen, uptime\n"
         "and device scale: its replay runs with them unless the options\n"
         "say otherwise, and refuses another program or screen.\n"
         "\n"
         "Exit status: the program's own; 2 for a bad option or script, or\n"
         "when an output (a screenshot, the trace, a recording, a GIF)\n"
         "cannot be written whole; 3 when a headless run reaches its bound.\n";
}

} // namespace device::startup
