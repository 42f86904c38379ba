// The screenshot key's folder and names: the pictures folder read from the
// user's dirs file, and a new file each time, never one that stood there.
#include "platform/files/picture_folder.h"

#include "tests/support/path_state.h"
#include "tests/support/picture.h"
#include "tests/support/scoped_env.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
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
  EXPECT_EQ(device::files::picturesDirIn(GetParam().text, "/home/ann"),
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

// The dirs file is the user's to put anything at. The screenshot key reads
// it in the window's loop: a FIFO there (or a device) is no dirs file and
// must not hold the window, so the folder falls back to ~/Pictures at once.
TEST(PicturesFolder, WhatIsNoRegularDirsFileIsPassedOverAtOnce) {
  for (const char *kind : {"a FIFO", "a device", "a regular file"}) {
    SCOPED_TRACE(kind);
    testsupport::ScratchFolder home;
    std::filesystem::create_directories(home / ".config");
    std::filesystem::create_directories(home / "Pictures");
    std::filesystem::create_directories(home / "Shots");
    const std::string dirs = home / ".config/user-dirs.dirs";
    std::string expected = home / "Pictures";
    if (std::string(kind) == "a FIFO") {
      ASSERT_EQ(mkfifo(dirs.c_str(), 0600), 0);
    } else if (std::string(kind) == "a device") {
      std::filesystem::create_symlink("/dev/zero", dirs);
    } else {
      testsupport::writeWhole(dirs, "XDG_PICTURES_DIR=\"$HOME/Shots\"\n");
      expected = home / "Shots";
    }
    testsupport::ScopedEnv homeVar("HOME", home.path().c_str());
    testsupport::ScopedEnv config("XDG_CONFIG_HOME",
                                  (home / ".config").c_str());
    std::future<std::string> folder = std::async(
        std::launch::async, [] { return device::files::picturesFolder(); });
    // A guard, not a pace: it lets a reader that waits on the FIFO go (a
    // writer that comes and goes) so that the failure is reported.
    if (folder.wait_for(std::chrono::seconds(60)) !=
        std::future_status::ready) {
      ADD_FAILURE() << "the dirs file held the reader";
      close(open(dirs.c_str(), O_WRONLY | O_NONBLOCK));
    }
    EXPECT_EQ(folder.get(), expected);
  }
}

std::string contents(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SaveNewPng, NeverReplacesWhatStandsInTheFolder) {
  const std::string folder = testing::TempDir() + "picture_folder_test";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  // A file, and a link to a file elsewhere, under the first two names.
  std::ofstream(folder + "/shot.png") << "keep";
  std::ofstream(folder + "/elsewhere") << "also";
  std::filesystem::create_symlink("elsewhere", folder + "/shot-2.png");

  device::Surface screen(4, 3, device::PixelFormat::Xrgb32);
  screen.setPixel(1, 2, 0x123456);
  std::string error;
  const std::string first =
      device::files::saveNewPng(screen, folder, "shot", error);
  EXPECT_EQ(first, folder + "/shot-3.png") << error;
  const std::string second =
      device::files::saveNewPng(screen, folder, "shot", error);
  EXPECT_EQ(second, folder + "/shot-4.png") << error;

  EXPECT_EQ(contents(folder + "/shot.png"), "keep");
  EXPECT_EQ(contents(folder + "/elsewhere"), "also");
  const testsupport::Picture saved = testsupport::readPng(first);
  ASSERT_EQ(saved.width, 4);
  ASSERT_EQ(saved.height, 3);
  EXPECT_EQ(saved.at(1, 2), 0x123456u);
  // Nothing written aside is left.
  int files = 0;
  for ([[maybe_unused]] const auto &f :
       std::filesystem::directory_iterator(folder))
    ++files;
  EXPECT_EQ(files, 5);
  std::filesystem::remove_all(folder);
}

TEST(SaveNewPng, SaysWhyWhenTheFolderCannotTakeIt) {
  device::Surface screen(4, 3, device::PixelFormat::Xrgb32);
  std::string error;
  EXPECT_EQ(
      device::files::saveNewPng(screen, "/nonexistent-folder", "shot", error),
      "");
  EXPECT_FALSE(error.empty());
}

} // namespace
