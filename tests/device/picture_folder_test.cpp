// The screenshot key's folder and names: the pictures folder read from the
// user's dirs file, and a new file each time, never one that stood there.
#include "platform/device/picture_folder.h"

#include "tests/support/picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct DirsCase {
  const char *name;
  const char *text;
  const char *expected;
};
// GoogleTest finds this overload through the namespace of DirsCase, so it must stay beside the
// struct; without it a failing case would be shown as raw bytes.
void PrintTo(const DirsCase &c, std::ostream *out) { *out << c.name; }

class PicturesDir : public ::testing::TestWithParam<DirsCase> {};

TEST_P(PicturesDir, IsReadFromTheUserDirsFile) {
  // The home folder is an argument, so the result does not hang on who runs the test:
  // "$HOME/Bilder" with "/home/ann" gives "/home/ann/Bilder".
  EXPECT_EQ(device::picturesDirIn(GetParam().text, "/home/ann"),
            GetParam().expected);
}

// The absolute case also drops the closing slash, "/data/shots/" becoming "/data/shots". The last
// of two assignments wins, even with no newline after it. The names go into the test names, so
// they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, PicturesDir,
    ::testing::Values(
        DirsCase{"HomeRelative",
                 "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                 "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
                 "/home/ann/Bilder"},
        DirsCase{"Absolute", "XDG_PICTURES_DIR=\"/data/shots/\"\n",
                 "/data/shots"},
        DirsCase{"CommentedOut", "# XDG_PICTURES_DIR=\"$HOME/Pics\"\n", ""},
        DirsCase{"TurnedOffAsHome", "XDG_PICTURES_DIR=\"$HOME/\"\n", ""},
        DirsCase{"RelativeIsNotMeant", "XDG_PICTURES_DIR=\"Pics\"\n", ""},
        DirsCase{"Unterminated", "XDG_PICTURES_DIR=\"$HOME/Pics\n", ""},
        DirsCase{"TheLastLineCounts",
                 "XDG_PICTURES_DIR=\"$HOME/One\"\n"
                 "XDG_PICTURES_DIR=\"$HOME/Two\"",
                 "/home/ann/Two"},
        DirsCase{"NoFile", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

std::string contents(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SaveNewPng, NeverReplacesWhatStandsInTheFolder) {
  const std::string folder = testing::TempDir() + "picture_folder_test";
  // A run that ended early may have left files here, and these would shift the numbers expected
  // below.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  // A file, and a link to a file elsewhere, under the first two names.
  std::ofstream(folder + "/shot.png") << "keep";
  std::ofstream(folder + "/elsewhere") << "also";
  // The link's target is relative to the link's own folder, so a writer that followed shot-2.png
  // would overwrite elsewhere.
  std::filesystem::create_symlink("elsewhere", folder + "/shot-2.png");

  device::Surface screen(4, 3, device::PixelFormat::Xrgb32);
  // Three different channel bytes at a place where x and y differ: swapped channels or axes would
  // show when the file is read back.
  screen.setPixel(1, 2, 0x123456);
  std::string error;
  // shot.png and the link shot-2.png are taken, which leaves shot-3.png; that file then stands in
  // the way of the second call, which goes on to shot-4.png.
  const std::string first = device::saveNewPng(screen, folder, "shot", error);
  EXPECT_EQ(first, folder + "/shot-3.png") << error;
  const std::string second = device::saveNewPng(screen, folder, "shot", error);
  EXPECT_EQ(second, folder + "/shot-4.png") << error;

  EXPECT_EQ(contents(folder + "/shot.png"), "keep");
  EXPECT_EQ(contents(folder + "/elsewhere"), "also");
  const testsupport::Picture saved = testsupport::readPng(first);
  // Asserted, so that the pixel is read only from a picture of the right size.
  ASSERT_EQ(saved.width, 4);
  ASSERT_EQ(saved.height, 3);
  EXPECT_EQ(saved.at(1, 2), 0x123456u);
  // Nothing written aside is left.
  int files = 0;
  for ([[maybe_unused]] const auto &f :
       std::filesystem::directory_iterator(folder))
    ++files;
  // shot.png, elsewhere, the link shot-2.png, shot-3.png and shot-4.png; the iterator lists the
  // link as an entry of its own.
  EXPECT_EQ(files, 5);
  std::filesystem::remove_all(folder);
}

TEST(SaveNewPng, SaysWhyWhenTheFolderCannotTakeIt) {
  device::Surface screen(4, 3, device::PixelFormat::Xrgb32);
  std::string error;
  EXPECT_EQ(device::saveNewPng(screen, "/nonexistent-folder", "shot", error),
            "");
  EXPECT_FALSE(error.empty());
}

} // namespace
