// Installing the programs as a user does, with `cmake --install` into a
// prefix of the test's own: every file in its place and nothing else, the
// desktop entries valid and pointing at the installed program and icon,
// the AppStream metadata naming them and valid, the icons PNGs of their
// sizes, the manual pages and the changelog compressed as Debian wants and
// the pages formatting cleanly with every option of --help, the copyright
// file in Debian's machine-readable format, and the installed programs
// starting.
#include "tests/program/program_run.h"
#include "tests/support/find_program.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace progtest {
namespace {

const char *const PROGRAMS[] = {"quarnel", "quarnel-fixedpace"};
const int ICON_SIZES[] = {16, 32, 48};

// Each program's AppStream identifier, which names its metainfo file.
const struct {
  const char *program;
  const char *id;
} APPSTREAM[] = {{"quarnel", "invalid.orvalis.quarnel"},
                 {"quarnel-fixedpace", "invalid.orvalis.quarnel_fixedpace"}};

const char *const CHANGELOG = "share/doc/orvalis/changelog.gz";
const char *const COPYRIGHT = "share/doc/orvalis/copyright";

// Games have their own folder, as on Debian.
std::string programPath(const std::string &program) {
  return "games/" + program;
}

std::string manPage(const std::string &program) {
  return "share/man/man6/" + program + ".6.gz";
}

std::string metainfoPath(const std::string &id) {
  return "share/metainfo/" + id + ".metainfo.xml";
}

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
    expected.insert(programPath(program));
    expected.insert("share/applications/" + program + ".desktop");
    expected.insert(manPage(program));
    for (int size : ICON_SIZES)
      expected.insert(iconPath(program, size));
  }
  for (const auto &listing : APPSTREAM)
    expected.insert(metainfoPath(listing.id));
  expected.insert(CHANGELOG);
  expected.insert(COPYRIGHT);
  // The device and its window module, private to the programs.
  const std::string libraries = ORVALIS_LIBRARY_DIR;
  expected.insert(libraries + "/liborvalis_device.so");
  expected.insert(libraries + "/liborvalis_fonts.so");
  expected.insert(libraries + "/liborvalis_sdl.so");
  std::set<std::string> found;
  for (const auto &entry :
       std::filesystem::recursive_directory_iterator(prefix))
    if (!entry.is_directory())
      found.insert(std::filesystem::relative(entry.path(), prefix).string());
  EXPECT_EQ(found, expected);
  for (const std::string program : PROGRAMS) {
    struct stat st {};
    ASSERT_EQ(stat(installed(programPath(program)).c_str(), &st), 0) << program;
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
    EXPECT_TRUE(fileExists(installed(programPath(program))));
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

// Debian's rules for a compressed manual page or changelog: gzip at its
// best compression, without the file's name or time inside, so that two
// builds of the same sources give the same package.
TEST_F(Install, ManPagesAndChangelogAreCompressedAsDebianWants) {
  const std::string gzip = tool("gzip");
  ASSERT_FALSE(gzip.empty());
  std::vector<std::string> files = {CHANGELOG};
  for (const std::string program : PROGRAMS)
    files.push_back(manPage(program));
  for (const std::string &file : files) {
    SCOPED_TRACE(file);
    const std::string bytes = readFile(installed(file));
    ASSERT_GE(bytes.size(), 18u) << "not a gzip file";
    EXPECT_EQ(bytes.substr(0, 3), std::string("\x1f\x8b\x08", 3));
    EXPECT_EQ(bytes[3], 0) << "flags: a name or comment is stored";
    EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0')) << "a time stamp";
    EXPECT_EQ(bytes[8], 2) << "not the best compression";
    const ExitStatus status = run(dir, "test", gzip, {"-t", installed(file)});
    EXPECT_TRUE(status.exitedWith(0))
        << describe(status) << ": " << readFile(dir.file("test.err"));
  }
}

// The changelog is Debian's, of this package and its version, so that a new
// version cannot be installed without its entry.
TEST_F(Install, ChangelogIsThePackagesOfThisVersion) {
  const std::string gzip = tool("gzip");
  const std::string parse = tool("dpkg-parsechangelog");
  ASSERT_FALSE(gzip.empty());
  ASSERT_FALSE(parse.empty());
  ExitStatus status =
      run(dir, "changelog", gzip, {"-dc", installed(CHANGELOG)});
  ASSERT_TRUE(status.exitedWith(0)) << describe(status);
  const std::string changelog = dir.file("changelog.out");
  const std::pair<const char *, std::string> fields[] = {
      {"Source", "orvalis"}, {"Version", ORVALIS_VERSION_EXPECTED}};
  for (const auto &[field, value] : fields) {
    SCOPED_TRACE(field);
    status = run(dir, "field", parse, {"-l", changelog, "-S", field});
    ASSERT_TRUE(status.exitedWith(0))
        << describe(status) << ": " << readFile(dir.file("field.err"));
    EXPECT_EQ(readFile(dir.file("field.out")), value + "\n");
    EXPECT_EQ(readFile(dir.file("field.err")), "");
  }
}

// The paragraphs of a file in Debian's control syntax, each field by its
// name; a field's continuation lines follow its first line, one a line,
// without their leading space.
std::vector<std::map<std::string, std::string>>
controlParagraphs(const std::string &text) {
  std::vector<std::map<std::string, std::string>> out;
  std::istringstream in(text);
  std::string *field = nullptr;
  bool between = true;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) {
      between = true;
      field = nullptr;
      continue;
    }
    if (between)
      out.emplace_back();
    between = false;
    if (line[0] == ' ') {
      if (field)
        *field += "\n" + line.substr(1);
      continue;
    }
    const size_t colon = line.find(':');
    const std::string name = line.substr(0, colon);
    field = &out.back()[name];
    if (colon != std::string::npos)
      *field = line.substr(std::min(line.size(), colon + 2));
  }
  return out;
}

// The copyright file is in Debian's machine-readable format: its header
// names the format and the program, every Files paragraph (one of them for
// every file) names the Orvalis developers and a licence, and a licence
// named by its short name alone has its text in a paragraph of its own.
TEST_F(Install, CopyrightFileIsMachineReadable) {
  auto paragraphs = controlParagraphs(readFile(installed(COPYRIGHT)));
  ASSERT_GE(paragraphs.size(), 3u);
  EXPECT_EQ(
      paragraphs[0]["Format"],
      "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
  EXPECT_EQ(paragraphs[0]["Upstream-Name"], "Orvalis");
  std::set<std::string> named, withText;
  bool everyFile = false;
  for (size_t i = 1; i < paragraphs.size(); ++i) {
    std::map<std::string, std::string> &p = paragraphs[i];
    SCOPED_TRACE("paragraph " + std::to_string(i));
    const std::string &license = p["License"];
    ASSERT_FALSE(license.empty()) << "no licence";
    const size_t lineEnd = license.find('\n');
    const std::string name = license.substr(0, lineEnd);
    if (p.count("Files")) {
      EXPECT_NE(p["Copyright"].find("2026 The Orvalis developers"),
                std::string::npos);
      everyFile = everyFile || p["Files"] == "*";
      if (lineEnd == std::string::npos)
        named.insert(name);
    } else {
      EXPECT_NE(lineEnd, std::string::npos) << name << " has no text";
      withText.insert(name);
    }
  }
  EXPECT_TRUE(everyFile) << "no Files: * paragraph";
  for (const std::string &name : named)
    EXPECT_TRUE(withText.count(name)) << name << " has no text";
}

// The text of the first element `<tag ...>text</tag>` in `xml`, or of its
// attribute `attribute` when one is named; empty when missing.
std::string xmlValue(const std::string &xml, const std::string &tag,
                     const std::string &attribute = {}) {
  size_t open = xml.find("<" + tag);
  // Not the start of a longer name: <release> is not <releases>.
  while (open != std::string::npos &&
         std::string(" \n>/").find(xml[open + tag.size() + 1]) ==
             std::string::npos)
    open = xml.find("<" + tag, open + 1);
  if (open == std::string::npos)
    return {};
  const size_t close = xml.find('>', open);
  if (close == std::string::npos)
    return {};
  if (!attribute.empty()) {
    const std::string head = xml.substr(open, close - open);
    const size_t at = head.find(" " + attribute + "=\"");
    if (at == std::string::npos)
      return {};
    const size_t start = at + attribute.size() + 3;
    return head.substr(start, head.find('"', start) - start);
  }
  const size_t end = xml.find("</" + tag + ">", close);
  if (end == std::string::npos)
    return {};
  return xml.substr(close + 1, end - close - 1);
}

// A software centre finds each program by its metainfo: the identifier of
// its file name, the installed desktop entry and program, this version.
TEST_F(Install, MetainfoNamesEachInstalledProgramAndThisVersion) {
  std::set<std::string> names;
  for (const auto &listing : APPSTREAM) {
    SCOPED_TRACE(listing.id);
    const std::string program = listing.program;
    const std::string xml = readFile(installed(metainfoPath(listing.id)));
    ASSERT_FALSE(xml.empty());
    EXPECT_EQ(xmlValue(xml, "component", "type"), "desktop-application");
    EXPECT_EQ(xmlValue(xml, "id"), listing.id);
    EXPECT_EQ(xmlValue(xml, "launchable", "type"), "desktop-id");
    const std::string desktopId = xmlValue(xml, "launchable");
    EXPECT_EQ(desktopId, program + ".desktop");
    EXPECT_TRUE(fileExists(installed("share/applications/" + desktopId)));
    EXPECT_EQ(xmlValue(xml, "binary"), program);
    EXPECT_TRUE(fileExists(installed(programPath(program))));
    // The newest release comes first.
    EXPECT_EQ(xmlValue(xml, "release", "version"), ORVALIS_VERSION_EXPECTED);
    // A software centre shows the same name as the menu.
    const std::string entry =
        readFile(installed("share/applications/" + program + ".desktop"));
    EXPECT_EQ(xmlValue(xml, "name"), desktopValue(entry, "Name"));
    names.insert(xmlValue(xml, "name"));
  }
  EXPECT_EQ(names.size(), std::size(APPSTREAM)) << "two listings of one name";
}

// appstreamcli checks the metadata as a distribution's tools read it, with
// the desktop entries it refers to; it reports infos as well, and
// fails on a warning or an error.
TEST_F(Install, MetainfoValidatesWithTheDesktopEntries) {
  const std::string appstreamcli = testsupport::findProgram("appstreamcli");
  if (appstreamcli.empty())
    GTEST_SKIP() << "appstreamcli is not installed (scripts/install-deps)";
  // The YAML report names every file it read, with or without issues.
  const ExitStatus status =
      run(dir, "appstream", appstreamcli,
          {"validate-tree", "--no-net", "--format", "yaml", prefix});
  const std::string report = readFile(dir.file("appstream.out"));
  EXPECT_TRUE(status.exitedWith(0))
      << describe(status) << ":\n"
      << report << readFile(dir.file("appstream.err"));
  for (const auto &listing : APPSTREAM)
    EXPECT_NE(
        report.find("File: " + std::string(listing.id) + ".metainfo.xml\n"),
        std::string::npos)
        << listing.id << " was not validated:\n"
        << report;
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
  const std::string gzip = tool("gzip");
  ASSERT_FALSE(groff.empty());
  ASSERT_FALSE(gzip.empty());
  for (const std::string program : PROGRAMS) {
    SCOPED_TRACE(program);
    ExitStatus status =
        run(dir, "page", gzip, {"-dc", installed(manPage(program))});
    ASSERT_TRUE(status.exitedWith(0)) << describe(status);
    const std::string page = dir.file("page.out");
    // -ww: every warning; a clean page prints nothing.
    status = run(dir, "check", groff, {"-man", "-Tutf8", "-ww", "-z", page});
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

    status = run(dir, "help", installed(programPath(program)), {"--help"});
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
    const std::string path = installed(programPath(program));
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
