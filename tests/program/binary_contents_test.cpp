// What the built programs contain: the fixed-pace edition has no difficulty
// menu, no colour-keyed blit and no "Easy", "Medium" or "Hard", in its
// symbols or anywhere in its bytes. quarnel has all of them, which shows
// that the search finds them where they are.
#include "tests/program/program_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace progtest {
namespace {

// The demangled symbol table of a program, as nm prints it.
std::string symbolsOf(const std::string &program, const TempDir &dir) {
  Child::Setup setup;
  setup.program = "nm";
  setup.searchPath = true;
  setup.args = {"-C", program};
  setup.workDir = dir.path();
  setup.outputName = "nm";
  const ExitStatus status = runToEnd(setup);
  EXPECT_TRUE(status.exitedWith(0))
      << "nm " << describe(status) << ": " << readFile(dir.file("nm.err"));
  return readFile(dir.file("nm.out"));
}

// The text in the encodings a program may hold it in: narrow, as UTF-16
// (resources) and as UTF-32 (wchar_t literals here), little-endian.
std::vector<std::string> encodings(const std::string &text) {
  std::string utf16;
  std::string utf32;
  for (char c : text) {
    utf16 += c;
    utf16.append(1, '\0');
    utf32 += c;
    utf32.append(3, '\0');
  }
  return {text, utf16, utf32};
}

struct Found {
  bool narrow = false;
  bool utf16 = false;
  bool utf32 = false;
  bool any() const { return narrow || utf16 || utf32; }
};

Found search(const std::string &bytes, const std::string &text) {
  const std::vector<std::string> forms = encodings(text);
  Found found;
  found.narrow = bytes.find(forms[0]) != std::string::npos;
  found.utf16 = bytes.find(forms[1]) != std::string::npos;
  found.utf32 = bytes.find(forms[2]) != std::string::npos;
  return found;
}

const char *const MENU_SYMBOLS[] = {"DifficultyMenu", "blitColourKeyed",
                                    "drawSpriteKeyed"};
const char *const MENU_TEXTS[] = {"Easy", "Medium", "Hard"};

TEST(ProgramContents, FixedPaceHasNoMenuNoKeyedBlitAndNoMenuTexts) {
  TempDir dir;
  const std::string fixedSymbols = symbolsOf(fixedpacePath(), dir);
  ASSERT_NE(fixedSymbols.find("WinMain"), std::string::npos)
      << "no symbols read from " << fixedpacePath();
  for (const char *symbol : MENU_SYMBOLS) {
    EXPECT_EQ(fixedSymbols.find(symbol), std::string::npos) << symbol;
  }
  const std::string bytes = readFile(fixedpacePath());
  // The program itself, not an empty read (the device is a library of its
  // own beside it).
  ASSERT_GT(bytes.size(), 20000u);
  for (const char *text : MENU_TEXTS) {
    const Found found = search(bytes, text);
    EXPECT_FALSE(found.narrow) << text << " as a narrow string";
    EXPECT_FALSE(found.utf16) << text << " in UTF-16";
    EXPECT_FALSE(found.utf32) << text << " in UTF-32";
  }
}

TEST(ProgramContents, QuarnelHasTheMenuTheKeyedBlitAndTheMenuTexts) {
  TempDir dir;
  const std::string symbols = symbolsOf(quarnelPath(), dir);
  for (const char *symbol : MENU_SYMBOLS) {
    EXPECT_NE(symbols.find(symbol), std::string::npos) << symbol;
  }
  const std::string bytes = readFile(quarnelPath());
  for (const char *text : MENU_TEXTS) {
    // The item texts are wide literals of the program.
    EXPECT_TRUE(search(bytes, text).utf32) << text;
  }
}

} // namespace
} // namespace progtest
