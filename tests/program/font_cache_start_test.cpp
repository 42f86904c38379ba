// A start whose font-match cache names something that is no font: the
// cached answer is only a hint, so the start neither waits on it (a FIFO)
// nor draws without text (a folder); it asks fontconfig again, draws what a
// start with a good cache draws, and puts the right answer back.
#include "tests/program/program_run.h"
#include "tests/support/picture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include <functional>
#include <string>

namespace progtest {
namespace {

class FontCacheStart : public testing::Test {
protected:
  std::string cacheFile() const {
    return dir_.file("cache/orvalis/font-match");
  }

  // A headless start that draws the menu and ends at its bound (status 3),
  // in a home of its own, with `env` besides.
  ExitStatus start(const std::string &shot,
                   const std::vector<std::string> &env = {}) {
    Child::Setup setup;
    setup.program = quarnelPath();
    setup.args = {"--headless", "--until", "500", "--screenshot", shot};
    setup.workDir = dir_.path();
    setup.outputName = shot;
    setup.env = {"HOME=" + dir_.file("home"),
                 "XDG_CACHE_HOME=" + dir_.file("cache"),
                 "XDG_CONFIG_HOME=" + dir_.file("home/.config")};
    setup.env.insert(setup.env.end(), env.begin(), env.end());
    return runToEnd(setup);
  }

  TempDir dir_;
};

// Every font path in the cache's lines ("<weight> <index> <bold> <stamp>
// <path>") replaced by `path`; the stamp stays, and is the old file's.
std::string withPath(const std::string &cache, const std::string &path) {
  std::string out;
  size_t at = 0;
  while (at < cache.size()) {
    size_t end = cache.find('\n', at);
    std::string line = cache.substr(at, end - at);
    at = end == std::string::npos ? cache.size() : end + 1;
    size_t fourth = std::string::npos;
    if (line.rfind("regular ", 0) == 0 || line.rfind("bold ", 0) == 0) {
      fourth = line.find(' ');
      for (int i = 0; i < 3 && fourth != std::string::npos; ++i)
        fourth = line.find(' ', fourth + 1);
    }
    out += (fourth == std::string::npos ? line
                                        : line.substr(0, fourth + 1) + path) +
           "\n";
  }
  return out;
}

TEST_F(FontCacheStart, ACachedPathThatIsNoFontIsAskedAgain) {
  mkdir(dir_.file("home").c_str(), 0700);
  // The first start fills the cache (and fontconfig may fill its own, which
  // the key follows); the second finds it as every later start does.
  ASSERT_TRUE(start("first.png").exitedWith(3));
  ASSERT_TRUE(start("good.png").exitedWith(3));
  const std::string good = readFile(cacheFile());
  ASSERT_NE(good.find("\nregular "), std::string::npos) << good;
  const testsupport::Picture expected =
      testsupport::readPng(dir_.file("good.png"));
  ASSERT_FALSE(expected.empty());

  const struct {
    const char *name;
    std::function<void(const std::string &)> make;
  } cases[] = {
      {"a FIFO", [](const std::string &p) { mkfifo(p.c_str(), 0600); }},
      {"a folder", [](const std::string &p) { mkdir(p.c_str(), 0700); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bad = dir_.file(std::string("not a font, ") + c.name);
    c.make(bad);
    ASSERT_TRUE(writeFile(cacheFile(), withPath(good, bad)));
    const std::string shot = std::string("with ") + c.name + ".png";
    const ExitStatus status = start(shot);
    EXPECT_TRUE(status.exitedWith(3)) << describe(status);
    const testsupport::Picture drawn = testsupport::readPng(dir_.file(shot));
    EXPECT_TRUE(drawn.width == expected.width &&
                drawn.height == expected.height &&
                drawn.pixels == expected.pixels)
        << "the screen is not the one a good cache gives";
    EXPECT_EQ(readFile(cacheFile()), good) << "the entry was not put right";
  }
}

// The glyphs a start draws are kept beside the font-match answer: a start
// that finds them draws the same screen as the first, without loading
// FreeType or fontconfig at all; a glyph file cut short is no file, and is
// made whole again.
TEST_F(FontCacheStart, AWarmStartDrawsTheColdScreenWithoutTheRenderer) {
  mkdir(dir_.file("home").c_str(), 0700);
  ASSERT_TRUE(start("cold.png").exitedWith(3));
  // Fontconfig may fill its own cache at the first start, which the
  // font-match key follows: the second start keeps the answer anew.
  ASSERT_TRUE(start("second.png").exitedWith(3));
  const std::string glyphs = readFile(dir_.file("cache/orvalis/glyphs"));
  ASSERT_FALSE(glyphs.empty()) << "no glyphs kept";
  const testsupport::Picture cold = testsupport::readPng(dir_.file("cold.png"));
  ASSERT_FALSE(cold.empty());
  auto sameScreen = [&cold](const testsupport::Picture &p) {
    return p.width == cold.width && p.height == cold.height &&
           p.pixels == cold.pixels;
  };

  const ExitStatus warm = start("warm.png", {"LD_DEBUG=libs"});
  EXPECT_TRUE(warm.exitedWith(3)) << describe(warm);
  EXPECT_TRUE(sameScreen(testsupport::readPng(dir_.file("warm.png"))))
      << "a warm start draws another screen";
  const std::string loaded = readFile(dir_.file("warm.png.err"));
  ASSERT_NE(loaded.find("liborvalis_device"), std::string::npos)
      << "the loader said nothing";
  for (const char *library : {"libfreetype", "libfontconfig", "orvalis_fonts"})
    EXPECT_EQ(loaded.find(library), std::string::npos)
        << library << " was loaded by a warm start";
  EXPECT_EQ(readFile(dir_.file("cache/orvalis/glyphs")), glyphs)
      << "a warm start rewrote the glyphs";

  ASSERT_TRUE(writeFile(dir_.file("cache/orvalis/glyphs"),
                        glyphs.substr(0, glyphs.size() / 2)));
  const ExitStatus cut = start("cut short.png");
  EXPECT_TRUE(cut.exitedWith(3)) << describe(cut);
  EXPECT_TRUE(sameScreen(testsupport::readPng(dir_.file("cut short.png"))))
      << "a glyph file cut short changed the screen";
  EXPECT_EQ(readFile(dir_.file("cache/orvalis/glyphs")), glyphs)
      << "the glyph file was not made whole again";
}

// The device draws in its own named face, whatever the machine's fontconfig
// prefers for "sans-serif": a user who prefers a serif face for it sees the
// same screens, and nothing is said.
TEST_F(FontCacheStart, TheMachinesChoiceOfSansSerifDoesNotChangeTheScreen) {
  mkdir(dir_.file("home").c_str(), 0700);
  ASSERT_TRUE(start("plain.png").exitedWith(3));
  const testsupport::Picture plain =
      testsupport::readPng(dir_.file("plain.png"));
  ASSERT_FALSE(plain.empty());
  std::filesystem::create_directories(dir_.file("home/.config/fontconfig"));
  ASSERT_TRUE(writeFile(dir_.file("home/.config/fontconfig/fonts.conf"),
                        "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                        "  <alias binding=\"strong\">\n"
                        "    <family>sans-serif</family>\n"
                        "    <prefer><family>DejaVu Serif</family></prefer>\n"
                        "  </alias>\n</fontconfig>\n"));
  const ExitStatus status = start("serif preferred.png");
  EXPECT_TRUE(status.exitedWith(3)) << describe(status);
  const testsupport::Picture drawn =
      testsupport::readPng(dir_.file("serif preferred.png"));
  EXPECT_TRUE(drawn.width == plain.width && drawn.height == plain.height &&
              drawn.pixels == plain.pixels)
      << "the screen follows the machine's sans-serif";
  EXPECT_EQ(readFile(dir_.file("serif preferred.png.err")),
            "device: the run reached its bound of 500 ms\n");
}

// On a machine without the device's face the text is drawn in what
// fontconfig offers instead, and the start says so in one line that names
// both faces; the stand-in is not kept, so every such start says it.
TEST_F(FontCacheStart, AMissingFaceIsSaidOnceWithWhatIsDrawnInstead) {
  mkdir(dir_.file("home").c_str(), 0700);
  mkdir(dir_.file("fonts").c_str(), 0700);
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
                             dir_.file("fonts/DejaVuSerif.ttf"));
  ASSERT_TRUE(writeFile(dir_.file("fonts.conf"),
                        "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                        "  <dir>" +
                            dir_.file("fonts") +
                            "</dir>\n"
                            "  <cachedir>" +
                            dir_.file("fontconfig-cache") +
                            "</cachedir>\n</fontconfig>\n"));
  const std::vector<std::string> env = {"FONTCONFIG_FILE=" +
                                        dir_.file("fonts.conf")};
  for (const char *shot : {"first.png", "second.png"}) {
    SCOPED_TRACE(shot);
    const ExitStatus status = start(shot, env);
    EXPECT_TRUE(status.exitedWith(3)) << describe(status);
    EXPECT_EQ(readFile(dir_.file(std::string(shot) + ".err")),
              "device: the face 'DejaVu Sans' is not installed (Debian's "
              "fonts-dejavu-core); text is drawn in 'DejaVu Serif' "
              "instead, and screens differ from other machines'\n"
              "device: the run reached its bound of 500 ms\n");
  }
  EXPECT_EQ(readFile(cacheFile()).find("DejaVuSerif"), std::string::npos)
      << "the stand-in face was kept";
}

} // namespace
} // namespace progtest
