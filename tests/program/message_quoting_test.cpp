// Every message that echoes text from outside the program (a file's
// fields, a path, another library's error text) shows it escaped: run as
// the program itself, with a terminal's control bytes in each source, the
// message holds them as \xNN and no raw control byte reaches stderr.
#include "tests/program/program_run.h"
#include "tests/program/xvfb_desktop.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace progtest {
namespace {

// A terminal's escapes: a new window title, then the bell that ends it.
const std::string TITLE_ESCAPE = "\x1b]0;owned\x07";
const std::string TITLE_SHOWN = "\\x1b]0;owned\\x07";

std::string recording(const std::string &program, const std::string &screen,
                      const std::string &more = "") {
  return "# Orvalis input recording, format 1\n# program: " + program +
         "\n# screen: " + screen + "\n# uptime: 0\n# device scale: 1\n" + more +
         "100 key UP\n";
}

struct OutsideText {
  const char *name;
  std::vector<std::string> args;
  std::string shown; // what the message must hold
  // Makes the files the row reads, in the run's folder; returns the
  // environment the run gets besides.
  std::function<std::vector<std::string>(const std::string &dir)> setUp;
  // Run in a window on a desktop of the row's own, where F12 is pressed.
  bool pressF12 = false;
};

std::vector<OutsideText> sources() {
  return {
      {"a recording's screen field",
       {"--headless", "--script", "screen.rec"},
       "screen.rec: line 3: the screen '" + TITLE_SHOWN + "' is not WxH",
       [](const std::string &dir) {
         writeFile(dir + "/screen.rec", recording("quarnel", TITLE_ESCAPE));
         return std::vector<std::string>{};
       }},
      {"a recording's number field",
       {"--headless", "--script", "uptime.rec"},
       "uptime.rec: line 2: the uptime '" + TITLE_SHOWN + "' is not a number",
       [](const std::string &dir) {
         writeFile(dir + "/uptime.rec",
                   "# Orvalis input recording, format 1\n# uptime: " +
                       TITLE_ESCAPE + "\n");
         return std::vector<std::string>{};
       }},
      {"a recording's program field",
       {"--headless", "--script", "program.rec"},
       "program.rec: a recording of '" + TITLE_SHOWN + "', not of 'quarnel'",
       [](const std::string &dir) {
         writeFile(dir + "/program.rec", recording(TITLE_ESCAPE, "240x320"));
         return std::vector<std::string>{};
       }},
      {"the script's path, in the message that refuses its recording",
       {"--headless", "--script", "a" + TITLE_ESCAPE + ".rec"},
       "a" + TITLE_SHOWN + ".rec: a recording of 'other', not of 'quarnel'",
       [](const std::string &dir) {
         writeFile(dir + "/a" + TITLE_ESCAPE + ".rec",
                   recording("other", "240x320"));
         return std::vector<std::string>{};
       }},
      {"the script's path, in the message about one of its lines",
       {"--headless", "--script", "b" + TITLE_ESCAPE + ".script"},
       "b" + TITLE_SHOWN +
           ".script: line 1: tap 300 400 is outside the 240x320 screen",
       [](const std::string &dir) {
         writeFile(dir + "/b" + TITLE_ESCAPE + ".script", "100 tap 300 400\n");
         return std::vector<std::string>{};
       }},
      {"SDL's error text, naming the video driver asked for",
       {},
       "device: bad" + TITLE_SHOWN,
       [](const std::string &) {
         return std::vector<std::string>{"SDL_VIDEODRIVER=bad" + TITLE_ESCAPE};
       }},
      {"the loader's error text, naming the desktop module's folder",
       {},
       "/lib\\x1b[31m\\x07/liborvalis_sdl.so: cannot open shared object "
       "file",
       [](const std::string &dir) {
         // The device's library alone, in a folder of that name: the
         // module beside it is missing. (The loader's path list takes ';'
         // as a separator.)
         const std::string lib = dir + "/lib\x1b[31m\x07";
         std::filesystem::create_directory(lib);
         std::filesystem::copy_file(std::string(ORVALIS_BINARY_DIR) +
                                        "/platform/liborvalis_device.so",
                                    lib + "/liborvalis_device.so");
         return std::vector<std::string>{"LD_LIBRARY_PATH=" + lib};
       }},
      {"F12's line, naming the pictures folder",
       {},
       "device: screenshot saved to '",
       [](const std::string &dir) {
         const std::string home = dir + "/home";
         std::filesystem::create_directories(home + "/.config");
         std::filesystem::create_directories(home + "/Shots" + TITLE_ESCAPE);
         writeFile(home + "/.config/user-dirs.dirs",
                   "XDG_PICTURES_DIR=\"$HOME/Shots" + TITLE_ESCAPE + "\"\n");
         return std::vector<std::string>{
             "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config"};
       },
       true},
  };
}

// Bytes that a terminal acts on rather than shows: C0 controls but the
// line's end, DEL, and the C1 controls in their UTF-8 form.
std::string rawControls(const std::string &text) {
  std::string found;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    const bool c1 = b == 0xC2 && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) < 0xA0;
    if ((b < 0x20 && b != '\n') || b == 0x7F || c1)
      found += "byte " + std::to_string(i) + " ";
  }
  return found;
}

TEST(MessageQuoting, OutsideTextInEveryMessageIsEscaped) {
  const std::string missing =
      XvfbDesktop::missingTool({"Xvfb", "xdotool", "import"});
  if (!missing.empty())
    GTEST_SKIP() << missing << " is needed for the rows on a desktop";
  for (const OutsideText &row : sources()) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const std::string runtime = dir.file("runtime");
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    XvfbDesktop desktop(dir.path());
    Child::Setup setup;
    setup.program = quarnelPath();
    setup.args = row.args;
    setup.workDir = dir.path();
    // No display unless the row has one: a start says it found none.
    setup.env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11",
                 "XDG_RUNTIME_DIR=" + runtime};
    if (row.pressF12) {
      std::string error;
      ASSERT_TRUE(desktop.start(error)) << error;
      setup.env = desktop.environment(runtime);
      setup.args.insert(setup.args.end(),
                        {"--device", "quoting-" + std::to_string(getpid())});
    }
    // The row's variables take the place of those of the same name.
    for (const std::string &e : row.setUp(dir.path())) {
      const std::string name = e.substr(0, e.find('='));
      std::erase_if(setup.env, [&](const std::string &had) {
        return had.substr(0, had.find('=')) == name;
      });
      setup.env.push_back(e);
    }
    const std::string errors = dir.file("run.err");
    if (row.pressF12) {
      Child program(setup);
      const std::string window = desktop.findWindow(PROGRAM_WINDOW);
      ASSERT_FALSE(window.empty()) << readFile(errors);
      desktop.tool("xdotool", {"key", "--window", window, "F12"}, "f12");
      EXPECT_TRUE(waitFor(
          [&] {
            return readFile(errors).find("saved") != std::string::npos &&
                   readFile(errors).back() == '\n';
          },
          X_PATIENCE))
          << readFile(errors);
      desktop.tool("xdotool", {"key", "--window", window, "F1"}, "f1");
      EXPECT_TRUE(program.wait(X_PATIENCE).exitedWith(0));
    } else {
      EXPECT_TRUE(runToEnd(setup).exitedWith(2));
    }
    const std::string said = readFile(errors);
    EXPECT_NE(said.find(row.shown), std::string::npos) << said;
    EXPECT_EQ(rawControls(said), "") << said;
    if (row.pressF12) {
      EXPECT_NE(said.find("/Shots" + TITLE_SHOWN + "/quarnel-"),
                std::string::npos)
          << said;
    }
  }
}

} // namespace
} // namespace progtest
