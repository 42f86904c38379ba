// Installing the programs as a user does, with `cmake --install` into a
// prefix of the test's own: every file in its place and nothing else, the
// desktop entries valid and pointing at the installed program and icon,
// the icons PNGs of their sizes, the manual pages formatting cleanly with
// every option of --help, and the installed programs starting.
#include "tests/program/program_run.h"
#include "tests/support/find_program.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace progtest {
namespace {

const char *const PROGRAMS[] = {"quarnel", "quarnel-fixedpace"};
const int ICON_SIZES[] = {16, 32, 48};

std::string iconPath(const std::string &program, int size) {
  const std::string s = std::to_string(size);
  return "share/icons/hicolor/" + s + "x" + s + "/apps/" + program + ".png";
}

// Runs a program to its end with its output in `name`.out and .err.
ExitStatus run(const TempDir &dir, const std::string &name,
               const std::string &program, std::vector<std::string> args,
               bool searchPath = false) {
  Child::Setup setup;
  setup.program = program;
  setup.args = std::move(args);
  setup.workDir = dir.path();
  setup.outputName = name;
  setup.searchPath = searchPath;
  return runToEnd(setup);
}

// A tool the packaging needs; scripts/install-deps installs each one.
std::string tool(const std::string &name) {
  const std::string path = testsupport::findProgram(name);
  EXPECT_FALSE(path.empty()) << name << " is not installed";
  return path;
}

class Install : public ::testing::Test {
protected:
  void SetUp() override {
    prefix = dir.file("prefix");
    const ExitStatus status =
        run(dir, "install", ORVALIS_CMAKE,
            {"--install", ORVALIS_BINARY_DIR, "--prefix", prefix});
    ASSERT_TRUE(status.exitedWith(0))
        << describe(status) << ": " << readFile(dir.file("install.err"));
  }

  std::string installed(const std::string &relative) const {
    return prefix + "/" + relative;
  }

  TempDir dir;
  std::string prefix;
};

TEST_F(Install, PutsEveryFileInItsPlaceAndNothingElse) {
  std::set<std::string> expected;
  for (const std::string program : PROGRAMS) {
    expected.insert("bin/" + program);
    expected.insert("share/applications/" + program + ".desktop");
    expected.insert("share/man/man6/" + program + ".6");
    for (int size : ICON_SIZES)
      expected.insert(iconPath(program, size));
  }
  // The device and its window module, private to the programs.
  expected.insert("lib/orvalis/liborvalis_device.so");
  expected.insert("lib/orvalis/liborvalis_sdl.so");
  std::set<std::string> found;
  for (const auto &entry :
       std::filesystem::recursive_directory_iterator(prefix))
    if (!entry.is_directory())
      found.insert(std::filesystem::relative(entry.path(), prefix).string());
  EXPECT_EQ(found, expected);
  for (const std::string program : PROGRAMS) {
    struct stat st {};
    ASSERT_EQ(stat(installed("bin/" + program).c_str(), &st), 0) << program;
    EXPECT_TRUE(st.st_mode & S_IXOTH) << program << " is not executable";
  }
}

// The value of a key in the [Desktop Entry] group; empty when missing.
std::string desktopValue(const std::string &entry, const std::string &key) {
  std::istringstream in(entry);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + "=", 0) == 0)
      return line.substr(key.size() + 1);
  return {};
}

TEST_F(Install, DesktopEntriesAreValidAndStartTheInstalledProgram) {
  const std::string validate = tool("desktop-file-validate");
  ASSERT_FALSE(validate.empty());
  std::set<std::string> names;
  for (const std::string program : PROGRAMS) {
    SCOPED_TRACE(program);
    const std::string path =
        installed("share/applications/" + program + ".desktop");
    const ExitStatus status = run(dir, "validate", validate, {path});
    EXPECT_TRUE(status.exitedWith(0)) << describe(status);
    // It prints hints and warnings as well as errors: a clean entry has none.
    EXPECT_EQ(readFile(dir.file("validate.out")) +
                  readFile(dir.file("validate.err")),
              "");

    const std::string entry = readFile(path);
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_EQ(desktopValue(entry, "Type"), "Application");
    EXPECT_EQ(desktopValue(entry, "Exec"), program);
    EXPECT_TRUE(fileExists(installed("bin/" + program)));
    const std::string icon = desktopValue(entry, "Icon");
    EXPECT_EQ(icon, program);
    for (int size : ICON_SIZES)
      EXPECT_TRUE(fileExists(installed(iconPath(icon, size)))) << size;
    EXPECT_EQ(desktopValue(entry, "Categories"), "Game;ArcadeGame;");
    EXPECT_EQ(desktopValue(entry, "Terminal"), "false");
    const std::string name = desktopValue(entry, "Name");
    EXPECT_FALSE(name.empty());
    EXPECT_FALSE(desktopValue(entry, "Comment").empty());
    names.insert(name);
  }
  EXPECT_EQ(names.size(), std::size(PROGRAMS)) << "two entries of one name";
}

struct RgbaFile {
  int width = 0, height = 0;
  bool alphaStored = false;
  std::vector<png_byte> rgba;
};

RgbaFile readRgba(const std::string &path) {
  RgbaFile out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str()))
    return out;
  out.alphaStored = image.format & PNG_FORMAT_FLAG_ALPHA;
  image.format = PNG_FORMAT_RGBA;
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    out.rgba.clear();
    return out;
  }
  out.width = int(image.width);
  out.height = int(image.height);
  return out;
}

TEST_F(Install, IconsArePngsOfTheirSizesAndEachEditionHasItsOwn) {
  for (int size : ICON_SIZES) {
    std::vector<RgbaFile> editions;
    for (const std::string program : PROGRAMS) {
      SCOPED_TRACE(program + " at " + std::to_string(size));
      const RgbaFile file = readRgba(installed(iconPath(program, size)));
      ASSERT_FALSE(file.rgba.empty()) << "not a PNG";
      EXPECT_EQ(file.width, size);
      EXPECT_EQ(file.height, size);
      EXPECT_TRUE(file.alphaStored);
      // An icon's shape: some pixels clear, some opaque.
      int clear = 0, opaque = 0;
      for (size_t i = 3; i < file.rgba.size(); i += 4) {
        clear += file.rgba[i] == 0;
        opaque += file.rgba[i] == 255;
      }
      EXPECT_GT(clear, 0);
      EXPECT_GT(opaque, size * size / 4);
      editions.push_back(file);
    }
    EXPECT_NE(editions[0].rgba, editions[1].rgba) << size;
  }
}

// The options a program's --help lists: "  --name" at the start of a line.
std::vector<std::string> helpOptions(const std::string &help) {
  std::vector<std::string> out;
  std::istringstream in(help);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("  --", 0) != 0)
      continue;
    const size_t end = line.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", 4);
    out.push_back(line.substr(2, end == std::string::npos ? end : end - 2));
  }
  return out;
}

// `word` in `text`, not as the start of a longer option.
bool hasOption(const std::string &text, const std::string &word) {
  for (size_t at = text.find(word); at != std::string::npos;
       at = text.find(word, at + 1)) {
    const size_t after = at + word.size();
    if (after == text.size() ||
        (!std::isalnum(static_cast<unsigned char>(text[after])) &&
         text[after] != '-'))
      return true;
  }
  return false;
}

TEST_F(Install, ManPagesFormatCleanlyAndListEveryOption) {
  const std::string groff = tool("groff");
  ASSERT_FALSE(groff.empty());
  for (const std::string program : PROGRAMS) {
    SCOPED_TRACE(program);
    const std::string page = installed("share/man/man6/" + program + ".6");
    // -ww: every warning; a clean page prints nothing.
    ExitStatus status =
        run(dir, "check", groff, {"-man", "-Tutf8", "-ww", "-z", page});
    EXPECT_TRUE(status.exitedWith(0)) << describe(status);
    EXPECT_EQ(readFile(dir.file("check.err")), "");

    // As plain text on long lines, so that no option is broken.
    status = run(
        dir, "text", groff,
        {"-man", "-Tascii", "-rLL=200n", "-P-c", "-P-b", "-P-u", "-P-o", page});
    ASSERT_TRUE(status.exitedWith(0)) << describe(status);
    const std::string text = readFile(dir.file("text.out"));
    EXPECT_NE(text.find("NAME\n       " + program + " - "), std::string::npos)
        << text;
    EXPECT_NE(text.find(std::string("Orvalis ") + ORVALIS_VERSION_EXPECTED),
              std::string::npos);
    for (const char *section :
         {"SYNOPSIS", "DESCRIPTION", "KEYS", "OPTIONS", "EXIT STATUS"})
      EXPECT_NE(text.find(std::string("\n") + section + "\n"),
                std::string::npos)
          << section;

    status = run(dir, "help", installed("bin/" + program), {"--help"});
    ASSERT_TRUE(status.exitedWith(0)) << describe(status);
    const std::vector<std::string> options =
        helpOptions(readFile(dir.file("help.out")));
    ASSERT_GT(options.size(), 10u);
    for (const std::string &option : options)
      EXPECT_TRUE(hasOption(text, option)) << option << " is not in the page";
  }
}

TEST_F(Install, InstalledProgramsStartAndTellTheirVersion) {
  for (const std::string program : PROGRAMS) {
    SCOPED_TRACE(program);
    const std::string path = installed("bin/" + program);
    ExitStatus status = run(dir, "version", path, {"--version"});
    EXPECT_TRUE(status.exitedWith(0)) << describe(status);
    EXPECT_EQ(readFile(dir.file("version.out")),
              program + " " + ORVALIS_VERSION_EXPECTED + "\n");
    // From a folder of its own: the program needs nothing beside it.
    status = run(dir, "start", path, {"--headless", "--until", "500"});
    EXPECT_TRUE(status.exitedWith(3))
        << describe(status) << ": " << readFile(dir.file("start.err"));
  }
}

} // namespace
} // namespace progtest
