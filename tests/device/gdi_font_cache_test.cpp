// The kept fontconfig answer: given back only under the key it was kept
// with, for the weight it was kept for, while its font file is there; and
// used only while that file opens as a font.
#include "platform/gdi/font_cache.h"
#include "platform/gdi/font_finder.h"
#include "tests/support/path_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using device::gdi::FontFile;

class FontCacheTest : public testing::Test {
protected:
  void SetUp() override {
    folder_ = testing::TempDir() + "font_cache_" + std::to_string(getpid());
    mkdir(folder_.c_str(), 0700);
    cache_ = folder_ + "/orvalis/font-match";
    regular_.path = folder_ + "/a face.ttf"; // a space in the name
    regular_.index = 0;
    bold_.path = folder_ + "/bold.ttc";
    bold_.index = 2;
    bold_.bold = true;
    for (const device::gdi::FontFile *f : {&regular_, &bold_})
      if (FILE *out = std::fopen(f->path.c_str(), "w"))
        std::fclose(out);
  }
  void TearDown() override {
    std::remove(cache_.c_str());
    std::remove(regular_.path.c_str());
    std::remove(bold_.path.c_str());
    rmdir((folder_ + "/orvalis").c_str());
    rmdir(folder_.c_str());
  }

  static void expectSame(const std::optional<device::gdi::FontFile> &got,
                         const device::gdi::FontFile &want) {
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->path, want.path);
    EXPECT_EQ(got->index, want.index);
    EXPECT_EQ(got->bold, want.bold);
  }

  std::string folder_, cache_;
  device::gdi::FontFile regular_, bold_;
};

TEST_F(FontCacheTest, EachWeightComesBackUnderItsKey) {
  EXPECT_FALSE(device::gdi::cachedFont(cache_, "k1", false))
      << "nothing kept yet";
  device::gdi::keepFont(cache_, "k1", false, regular_);
  expectSame(device::gdi::cachedFont(cache_, "k1", false), regular_);
  EXPECT_FALSE(device::gdi::cachedFont(cache_, "k1", true)) << "bold not kept";
  device::gdi::keepFont(cache_, "k1", true, bold_);
  expectSame(device::gdi::cachedFont(cache_, "k1", true), bold_);
  expectSame(device::gdi::cachedFont(cache_, "k1", false), regular_);
}

TEST_F(FontCacheTest, AnotherKeyOrAMissingFontGivesNothing) {
  device::gdi::keepFont(cache_, "k1", false, regular_);
  device::gdi::keepFont(cache_, "k1", true, bold_);
  EXPECT_FALSE(device::gdi::cachedFont(cache_, "k2", false));
  // Kept under a new key, the other weight's old answer goes.
  device::gdi::keepFont(cache_, "k2", false, regular_);
  EXPECT_FALSE(device::gdi::cachedFont(cache_, "k2", true));
  std::remove(regular_.path.c_str());
  EXPECT_FALSE(device::gdi::cachedFont(cache_, "k2", false));
}

// Only a regular file at the cache's path is read: a FIFO there must not
// hold the start (it would block an open for reading), nor a link count.
TEST_F(FontCacheTest, SomethingElseAtThePathGivesNothingAtOnce) {
  device::gdi::keepFont(cache_, "k1", false, regular_);
  const std::string kept = folder_ + "/kept";
  ASSERT_EQ(std::rename(cache_.c_str(), kept.c_str()), 0);
  ASSERT_EQ(symlink(kept.c_str(), cache_.c_str()), 0);
  EXPECT_FALSE(device::gdi::cachedFont(cache_, "k1", false)) << "a link";
  std::remove(cache_.c_str());
  ASSERT_EQ(mkfifo(cache_.c_str(), 0600), 0);
  EXPECT_FALSE(device::gdi::cachedFont(cache_, "k1", false)) << "a FIFO";
  std::remove(cache_.c_str());
  std::remove(kept.c_str());
}

// A kept answer is a hint: what now stands at its path counts only if it
// opens as a font. Else fontconfig is asked again and the entry rewritten,
// so that one bad line neither holds every start (a FIFO) nor leaves every
// start without text (a folder, a file that is no font).
TEST_F(FontCacheTest, AKeptAnswerThatDoesNotOpenIsAskedAgainAndRewritten) {
  const std::optional<device::gdi::FontFile> system =
      device::gdi::lookUpSansFont("", "k1", false);
  ASSERT_TRUE(system.has_value()) << "no scalable font on this machine";
  testsupport::ScratchFolder scratch;
  // A font that opens is taken from the cache as it stands.
  FontFile copy = *system;
  copy.path = scratch / "copy of the font";
  std::filesystem::copy_file(system->path, copy.path);
  device::gdi::keepFont(cache_, "k1", false, copy);
  expectSame(device::gdi::lookUpSansFont(cache_, "k1", false), copy);

  const struct {
    const char *name;
    std::function<void(const std::string &)> make;
  } cases[] = {
      {"a FIFO", [](const std::string &p) { mkfifo(p.c_str(), 0600); }},
      {"a link to a FIFO",
       [&](const std::string &p) {
         mkfifo((scratch / "fifo").c_str(), 0600);
         symlink((scratch / "fifo").c_str(), p.c_str());
       }},
      {"a folder", [](const std::string &p) { mkdir(p.c_str(), 0700); }},
      {"an empty file",
       [](const std::string &p) { testsupport::writeWhole(p, ""); }},
      {"a file that is no font",
       [](const std::string &p) { testsupport::writeWhole(p, "not a font"); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(scratch / "bad");
    std::filesystem::remove(scratch / "fifo");
    c.make(scratch / "bad");
    FontFile bad;
    bad.path = scratch / "bad";
    device::gdi::keepFont(cache_, "k1", false, bad);
    ASSERT_TRUE(device::gdi::cachedFont(cache_, "k1", false)) << "not kept";
    expectSame(device::gdi::lookUpSansFont(cache_, "k1", false), *system);
    expectSame(device::gdi::cachedFont(cache_, "k1", false), *system);
  }
}

TEST_F(FontCacheTest, TheKeyChangesWithFontconfigsConfiguration) {
  const char *saved = std::getenv("XDG_CONFIG_HOME");
  std::string savedValue = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
  const std::string before = device::gdi::fontConfigKey();
  EXPECT_EQ(device::gdi::fontConfigKey(), before)
      << "the same state, the same key";
  std::string conf = folder_ + "/fontconfig";
  mkdir(conf.c_str(), 0700);
  const std::string after = device::gdi::fontConfigKey();
  rmdir(conf.c_str());
  if (saved)
    setenv("XDG_CONFIG_HOME", savedValue.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  EXPECT_NE(after, before) << "a user configuration appeared";
}

} // namespace
