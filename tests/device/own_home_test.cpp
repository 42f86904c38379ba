// The home each test gets, and what it catches a test leaving behind for
// the next one in a shared process. The listener is driven here by hand,
// inside a test, so that its failures can be caught and read.
#include "tests/support/own_home.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The dereference needs a running test: googletest gives a null current_test_info() outside one,
// so call this only from a test body.
const testing::TestInfo &thisTest() {
  return *testing::UnitTest::GetInstance()->current_test_info();
}

// An unset variable and an empty one both come back as "", so checks that a variable is truly
// unset call getenv directly.
std::string envOrEmpty(const char *name) {
  const char *value = std::getenv(name);
  return value ? value : "";
}

TEST(OwnHomeEachTest, GivesATestAFreshHomeAndTakesItAwayAfter) {
  const std::string outside = envOrEmpty("HOME");
  testsupport::OwnHomeEachTest listener;
  listener.OnTestStart(thisTest());
  const std::string home = envOrEmpty("HOME");
  const std::string runtime = envOrEmpty("XDG_RUNTIME_DIR");
  EXPECT_NE(home, outside);
  EXPECT_TRUE(std::filesystem::is_directory(home)) << home;
  struct stat st {};
  ASSERT_EQ(stat(runtime.c_str(), &st), 0) << runtime;
  // st_mode also carries the file type bits; the mask keeps the permissions, which must be the
  // owner's alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(std::getenv("DISPLAY"), nullptr);
  listener.OnTestEnd(thisTest());
  EXPECT_FALSE(std::filesystem::exists(home)) << home;
  EXPECT_EQ(envOrEmpty("HOME"), outside);

  // The next test's home is another folder.
  listener.OnTestStart(thisTest());
  EXPECT_NE(envOrEmpty("HOME"), home);
  listener.OnTestEnd(thisTest());
}

// What a test leaves, the failure that names it, and whether the process
// has it back afterwards.
struct LeftBehind {
  const char *what;
  // Runs between OnTestStart and OnTestEnd, in the place of a test's body.
  std::function<void()> leave;
  // Part of the expected failure message, not the whole of it.
  std::string failure;
  // Asked after OnTestEnd; it may change state itself, as alarm(0) cancels an alarm while telling
  // whether one was pending.
  std::function<bool()> isBack;
};

TEST(OwnHomeEachTest, ATestThatLeavesStateBehindFailsAndThePointIsPutBack) {
  const std::string folder = std::filesystem::current_path().string();
  // The mask can only be read by setting another, so the old one is put back at once.
  const mode_t mask = umask(022);
  umask(mask);
  const LeftBehind cases[] = {
      {"a variable set", [] { setenv("ORVALIS_LEFT_SET", "1", 1); },
       "environment variables changed: ORVALIS_LEFT_SET",
       [] { return std::getenv("ORVALIS_LEFT_SET") == nullptr; }},
      {"a variable of the home's changed",
       [] { setenv("XDG_CACHE_HOME", "/nowhere", 1); },
       "environment variables changed: XDG_CACHE_HOME",
       [] { return envOrEmpty("XDG_CACHE_HOME") != "/nowhere"; }},
      {"the working directory", [] { (void)chdir("/"); },
       "left the working directory at /,",
       [folder] { return std::filesystem::current_path() == folder; }},
      {"the file mode mask", [] { umask(0); }, "file mode mask at 00,",
       [mask] {
         // Reading by setting the expected mask also leaves it right for the later cases, even
         // when this check fails.
         const mode_t now = umask(mask);
         return now == mask;
       }},
      {"a signal ignored", [] { signal(SIGUSR1, SIG_IGN); },
       "disposition of signal " + std::to_string(SIGUSR1) + " ",
       [] {
         struct sigaction now {};
         sigaction(SIGUSR1, nullptr, &now);
         return now.sa_handler == SIG_DFL;
       }},
      {"an alarm", [] { alarm(600); }, "left an alarm",
       [] { return alarm(0) == 0; }},
  };
  for (const LeftBehind &c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::OwnHomeEachTest listener;
    // Catches what the listener reports, so this test does not fail by it, and demands exactly one
    // failure containing the text: a second complaint in the same case would fail here.
    EXPECT_NONFATAL_FAILURE(
        {
          listener.OnTestStart(thisTest());
          c.leave();
          listener.OnTestEnd(thisTest());
        },
        c.failure);
    EXPECT_TRUE(c.isBack());
  }
}

TEST(OwnHomeEachTest, ATestThatPutsBackWhatItChangedPasses) {
  testsupport::OwnHomeEachTest listener;
  listener.OnTestStart(thisTest());
  setenv("ORVALIS_PUT_BACK", "1", 1);
  unsetenv("ORVALIS_PUT_BACK");
  const mode_t mask = umask(0);
  umask(mask);
  alarm(600);
  alarm(0);
  listener.OnTestEnd(thisTest());
  // The listener's failures are not caught here, so one added by OnTestEnd would count against
  // this very test.
  EXPECT_FALSE(testing::Test::HasFailure());
}

} // namespace
