// The single-instance registry, in the pieces that one test process can
// check: what one process publishes another (a forked child) finds and can
// ask to come forward; entries of processes that ended are ignored and
// cleared; entries and directories that others could have made or read are
// refused. Every test has its own folder of devices and device name.
#include "instance_registry_support.h"

#include "platform/base/quote.h"
#include "platform/instance/instance_registry.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using device::instance::InstanceRegistry;
using registry_test::GAME;
using registry_test::InstanceRegistryTest;
namespace fs = std::filesystem;

const std::wstring ODD_TITLE = L"Tab\there, a line\nand \\ \u00DF \U0001F40D";

TEST_F(InstanceRegistryTest, AnotherProcessFindsWhatWasPublishedAndRaisesIt) {
  device::instance::InstanceRegistry mine(name_, base());
  ASSERT_TRUE(mine.enabled());
  mine.publish({{GAME, GAME, 0x1230}, {L"Other", ODD_TITLE, 0x4560}});
  device::instance::InstanceRegistry::Remote self;
  EXPECT_FALSE(mine.find(&GAME, nullptr, self)) << "never its own windows";

  int parent = int(getpid());
  int status = inChild([&] {
    InstanceRegistry theirs(name_, base());
    if (!theirs.enabled())
      return 10;
    device::instance::InstanceRegistry::Remote r;
    if (!theirs.find(&GAME, &GAME, r))
      return 11;
    if (r.pid != parent || r.handle != 0x1230 || r.startTime == 0)
      return 12;
    device::instance::InstanceRegistry::Remote odd;
    if (!theirs.find(nullptr, &ODD_TITLE, odd) || odd.handle != 0x4560)
      return 13;
    const std::wstring other = L"Other";
    if (!theirs.find(&other, nullptr, odd) || odd.handle != 0x4560)
      return 14;
    const std::wstring nobody = L"Nobody";
    if (theirs.find(&nobody, nullptr, odd) || theirs.find(&GAME, &nobody, odd))
      return 15;
    // Class names compare without case, titles exactly.
    const std::wstring upper = L"ORVALIS";
    if (!theirs.find(&upper, &GAME, odd) || odd.handle != 0x1230 ||
        theirs.find(&GAME, &upper, odd))
      return 15;
    if (!device::instance::InstanceRegistry::alive(r))
      return 16;
    return theirs.raise(r, true) ? 0 : 17;
  });
  EXPECT_EQ(status, 0) << "10 disabled, 11-15 find, 16 alive, 17 raise";

  std::vector<std::pair<uintptr_t, bool>> raised;
  mine.poll([&](uintptr_t h, bool withOwned) {
    raised.push_back({h, withOwned});
  });
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0].first, uintptr_t(0x1230));
  EXPECT_TRUE(raised[0].second);
  mine.poll([&](uintptr_t h, bool w) { raised.push_back({h, w}); });
  EXPECT_EQ(raised.size(), 1u) << "each request is served once";
}

// A paused program takes a request without serving it: it learns that it
// was asked, and its next poll serves the request once.
TEST_F(InstanceRegistryTest, ARequestTakenWhilePausedIsServedByTheNextPoll) {
  device::instance::InstanceRegistry mine(name_, base());
  ASSERT_TRUE(mine.enabled());
  mine.publish({{GAME, GAME, 0x1230}});
  // The poll looks at the socket at most every few milliseconds: this one
  // has just looked, so what follows is served from what receive() took.
  mine.poll([](uintptr_t, bool) {});
  EXPECT_FALSE(mine.receive()) << "nobody asked yet";
  int status = inChild([&] {
    InstanceRegistry theirs(name_, base());
    device::instance::InstanceRegistry::Remote r;
    return theirs.find(&GAME, nullptr, r) && theirs.raise(r, false) ? 0 : 1;
  });
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(mine.receive());
  EXPECT_FALSE(mine.receive()) << "the same request told twice";
  std::vector<uintptr_t> raised;
  mine.poll([&](uintptr_t h, bool) { raised.push_back(h); });
  EXPECT_EQ(raised, std::vector<uintptr_t>{0x1230});
  mine.poll([&](uintptr_t h, bool) { raised.push_back(h); });
  EXPECT_EQ(raised.size(), 1u) << "each request is served once";
}

TEST_F(InstanceRegistryTest, APublishedListReplacesTheOneBefore) {
  device::instance::InstanceRegistry mine(name_, base());
  mine.publish({{GAME, L"First", 1}});
  mine.publish({{GAME, L"Second", 2}});
  int status = inChild([&] {
    InstanceRegistry theirs(name_, base());
    device::instance::InstanceRegistry::Remote r;
    const std::wstring first = L"First";
    if (theirs.find(nullptr, &first, r))
      return 1;
    return theirs.find(&GAME, nullptr, r) && r.handle == 2 ? 0 : 2;
  });
  EXPECT_EQ(status, 0);
  mine.publish({});
  status = inChild([&] {
    InstanceRegistry theirs(name_, base());
    device::instance::InstanceRegistry::Remote r;
    return theirs.find(nullptr, nullptr, r) ? 1 : 0;
  });
  EXPECT_EQ(status, 0) << "an empty list finds nothing";
}

TEST_F(InstanceRegistryTest, TheEntriesGoWithTheRegistry) {
  int mine = 0;
  {
    device::instance::InstanceRegistry registry(name_, base());
    registry.publish({{GAME, GAME, 1}});
    mine = int(getpid());
    EXPECT_TRUE(fs::exists(entryOf(mine)));
  }
  EXPECT_FALSE(fs::exists(entryOf(mine)));
  EXPECT_FALSE(fs::exists(dir() + "/" + std::to_string(mine) + ".sock"));
}

// ---- Stale entries

struct StaleCase {
  const char *name;
  bool deadProcess; // else a live process (pid 1) that started otherwise
};
// Cases print as their names in the test list.
void PrintTo(const StaleCase &c, std::ostream *os) { *os << c.name; }

class StaleEntryTest : public InstanceRegistryTest,
                       public ::testing::WithParamInterface<StaleCase> {};

TEST_P(StaleEntryTest, IsIgnoredAndCleared) {
  device::instance::InstanceRegistry mine(name_, base());
  ASSERT_TRUE(mine.enabled());
  int pid = GetParam().deadProcess ? deadPid() : 1;
  std::string entry = entryOf(pid);
  std::string socket = dir() + "/" + std::to_string(pid) + ".sock";
  writeFile(entry, "orvalis-windows 1\t" + std::to_string(pid) +
                       "\t18446744073709551615\nOrvalis\tOrvalis\t99\n");
  writeFile(socket, "");
  device::instance::InstanceRegistry::Remote r;
  EXPECT_FALSE(mine.find(&GAME, &GAME, r));
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_FALSE(fs::exists(socket));
}

const StaleCase STALE_CASES[] = {
    {"OfADeadProcess", true},
    {"OfAReusedPid", false},
};
INSTANTIATE_TEST_SUITE_P(Entries, StaleEntryTest,
                         ::testing::ValuesIn(STALE_CASES),
                         [](const auto &info) { return info.param.name; });

// ---- What others could have made

// Publishes an entry, spoils it, and asks a child process whether it finds
// the window; the entry must be refused, not cleared.
class ForeignEntryTest : public InstanceRegistryTest {
protected:
  bool childFinds() {
    return inChild([&] {
             device::instance::InstanceRegistry theirs(name_, base());
             device::instance::InstanceRegistry::Remote r;
             return theirs.find(&GAME, &GAME, r) ? 1 : 0;
           }) == 1;
  }
};

TEST_F(ForeignEntryTest, AnEntryOfAnotherOwnerIsRefused) {
  if (geteuid() != 0)
    GTEST_SKIP() << "only root can give a file to another user";
  device::instance::InstanceRegistry mine(name_, base());
  mine.publish({{GAME, GAME, 7}});
  ASSERT_TRUE(childFinds()) << "found before it is spoilt";
  std::string entry = entryOf(int(getpid()));
  ASSERT_EQ(chown(entry.c_str(), 65534, 65534), 0);
  EXPECT_FALSE(childFinds());
  EXPECT_TRUE(fs::exists(entry)) << "not ours to clear";
}

TEST_F(ForeignEntryTest, AnEntryThatIsALinkIsRefused) {
  device::instance::InstanceRegistry mine(name_, base());
  mine.publish({{GAME, GAME, 7}});
  ASSERT_TRUE(childFinds());
  std::string entry = entryOf(int(getpid()));
  std::string elsewhere = runtime_ + "/elsewhere.windows";
  fs::rename(entry, elsewhere);
  fs::create_symlink(elsewhere, entry);
  EXPECT_FALSE(childFinds());
}

TEST_F(ForeignEntryTest, AnEntryUnderAnotherPidsNameIsRefused) {
  device::instance::InstanceRegistry mine(name_, base());
  mine.publish({{GAME, GAME, 7}});
  std::string entry = entryOf(int(getpid()));
  // Named for a live process that is not the one it speaks for.
  fs::rename(entry, entryOf(1));
  EXPECT_FALSE(childFinds());
}

// ---- Reads of what others wrote are bounded

// A list of a live process (this one) written by hand, of a given size: its
// first window line matches, and filler in a second title makes up the size.
struct SizeCase {
  const char *name;
  long extra; // bytes beyond the largest list a reader takes
  bool found;
};
// Cases print as their names in the test list.
void PrintTo(const SizeCase &c, std::ostream *os) { *os << c.name; }

class EntrySizeTest : public InstanceRegistryTest,
                      public ::testing::WithParamInterface<SizeCase> {};

TEST_P(EntrySizeTest, IsReadOnlyWithinTheBound) {
  device::instance::InstanceRegistry mine(name_, base());
  ASSERT_TRUE(mine.enabled());
  mine.publish({{GAME, GAME, 7}});
  const std::string entry = entryOf(int(getpid()));
  std::string text;
  {
    std::ifstream in(entry, std::ios::binary);
    std::getline(in, text);
  }
  text += "\nOrvalis\tOrvalis\t7\nOther\t";
  const size_t size =
      device::instance::InstanceRegistry::MAX_ENTRY_BYTES + GetParam().extra;
  ASSERT_LT(text.size() + 3, size);
  text += std::string(size - text.size() - 3, 'x') + "\t8\n";
  ASSERT_EQ(text.size(), size);
  writeFile(entry, text);
  int status = inChild([&] {
    InstanceRegistry theirs(name_, base());
    device::instance::InstanceRegistry::Remote r;
    return theirs.find(&GAME, &GAME, r) && r.handle == 7 ? 1 : 0;
  });
  EXPECT_EQ(status, GetParam().found ? 1 : 0);
}

const SizeCase SIZE_CASES[] = {
    {"AtTheBound", 0, true},
    {"OneByteOver", 1, false},
    {"FarOver", 8 << 20, false},
};
INSTANTIATE_TEST_SUITE_P(Sizes, EntrySizeTest, ::testing::ValuesIn(SIZE_CASES),
                         [](const auto &info) { return info.param.name; });

// A list too long for a reader leaves out the windows that do not fit, and
// the others are still found.
TEST_F(InstanceRegistryTest, AListIsWrittenNoLargerThanAReaderTakes) {
  device::instance::InstanceRegistry mine(name_, base());
  const std::wstring huge(device::instance::InstanceRegistry::MAX_ENTRY_BYTES,
                          L'x');
  mine.publish({{GAME, GAME, 7}, {L"Other", huge, 8}, {L"Last", L"Last", 9}});
  EXPECT_LE(fs::file_size(entryOf(int(getpid()))),
            device::instance::InstanceRegistry::MAX_ENTRY_BYTES);
  int status = inChild([&] {
    InstanceRegistry theirs(name_, base());
    device::instance::InstanceRegistry::Remote r;
    const std::wstring last = L"Last";
    return theirs.find(&GAME, &GAME, r) && r.handle == 7 &&
                   theirs.find(&last, nullptr, r) && r.handle == 9
               ? 1
               : 0;
  });
  EXPECT_EQ(status, 1);
}

// An entry that is a FIFO would block a reader that opened it for reading.
TEST_F(InstanceRegistryTest, AnEntryThatIsAFifoIsSkippedWithoutBlocking) {
  device::instance::InstanceRegistry mine(name_, base());
  mine.publish({{GAME, GAME, 7}});
  // Named for a live process of this user that publishes nothing.
  pid_t sleeper = fork();
  if (sleeper == 0) {
    pause();
    _exit(0);
  }
  ASSERT_EQ(mkfifo(entryOf(int(sleeper)).c_str(), 0600), 0);
  int status = inChild([&] {
    InstanceRegistry theirs(name_, base());
    device::instance::InstanceRegistry::Remote r;
    return theirs.find(&GAME, &GAME, r) && r.handle == 7 ? 1 : 0;
  });
  kill(sleeper, SIGKILL);
  waitpid(sleeper, nullptr, 0);
  EXPECT_EQ(status, 1);
}

// ---- The socket under a runtime directory of any length

// A directory path too long for a socket's name (107 bytes) still gives a
// registry that others find and that takes their requests.
TEST_F(InstanceRegistryTest, ALongRuntimeDirectoryStillTakesRequests) {
  const std::string folder = runtime_ + "/" + std::string(120, 'r');
  device::instance::InstanceRegistry mine(name_, folder);
  ASSERT_TRUE(mine.enabled());
  EXPECT_TRUE(mine.takesRequests());
  mine.publish({{GAME, GAME, 0x1230}});
  ASSERT_TRUE(fs::exists(folder + "/" + name_ + "/" + std::to_string(getpid()) +
                         ".windows"));
  int status = inChild([&] {
    InstanceRegistry theirs(name_, folder);
    device::instance::InstanceRegistry::Remote r;
    if (!theirs.find(&GAME, &GAME, r))
      return 1;
    return theirs.raise(r, true) ? 0 : 2;
  });
  EXPECT_EQ(status, 0) << "1 not found, 2 not raised";
  std::vector<uintptr_t> raised;
  mine.poll([&](uintptr_t h, bool) { raised.push_back(h); });
  EXPECT_EQ(raised, std::vector<uintptr_t>{0x1230});
}

// A socket that cannot be bound costs the request to come forward, not the
// check: a second start still finds the first.
TEST_F(InstanceRegistryTest, AFailedBindLeavesTheWindowsFound) {
  { device::instance::InstanceRegistry made(name_, base()); }
  int status = inChild([&] {
    // A directory where this process's socket would go: no bind there.
    std::string blocker = dir() + "/" + std::to_string(getpid()) + ".sock";
    if (mkdir(blocker.c_str(), 0700) != 0)
      return 20;
    device::instance::InstanceRegistry mine(name_, base());
    if (!mine.enabled() || mine.takesRequests())
      return 21;
    mine.publish({{GAME, GAME, 7}});
    int found = inChild([&] {
      InstanceRegistry theirs(name_, base());
      device::instance::InstanceRegistry::Remote r;
      if (!theirs.find(&GAME, &GAME, r) || r.handle != 7)
        return 1;
      return theirs.raise(r, true) ? 2 : 0;
    });
    rmdir(blocker.c_str());
    return found;
  });
  EXPECT_EQ(status, 0) << "20 set-up, 21 no registry or a socket, "
                          "1 not found, 2 raised without a socket";
}

// ---- Finding the running copy or becoming it is one step

// Whether another start on the device could go through its lookup now: it
// could when it can take the lock on the device's directory.
bool anotherCouldLook(const std::string &dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return false;
  bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return free;
}

struct ClaimCase {
  const char *name;
  bool anotherRuns; // a window of another process is there to be found
  // What the process does after its lookup.
  void (*then)(std::unique_ptr<device::instance::InstanceRegistry> &registry);
  bool heldAfter;
};
// Cases print as their names in the test list.
void PrintTo(const ClaimCase &c, std::ostream *os) { *os << c.name; }

class ClaimTest : public InstanceRegistryTest,
                  public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(ClaimTest, LastsFromTheLookupUntilTheProcessHasDecided) {
  const ClaimCase &c = GetParam();
  std::unique_ptr<device::instance::InstanceRegistry> other;
  pid_t runner = -1;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  if (c.anotherRuns) {
    runner = fork();
    if (runner == 0) {
      InstanceRegistry theirs(name_, base());
      theirs.publish({{GAME, GAME, 7}});
      char one = 1;
      if (write(ready[1], &one, 1) != 1)
        _exit(1);
      pause();
      _exit(0);
    }
    char one;
    ASSERT_EQ(read(ready[0], &one, 1), 1);
  }
  close(ready[0]);
  close(ready[1]);
  auto mine = std::make_unique<InstanceRegistry>(name_, base());
  ASSERT_TRUE(anotherCouldLook(dir())) << "free before any lookup";
  device::instance::InstanceRegistry::Remote r;
  EXPECT_EQ(mine->find(&GAME, &GAME, r), c.anotherRuns);
  if (!c.anotherRuns) {
    EXPECT_FALSE(anotherCouldLook(dir())) << "held while it decides";
  }
  c.then(mine);
  EXPECT_EQ(!anotherCouldLook(dir()), c.heldAfter);
  mine.reset();
  EXPECT_TRUE(anotherCouldLook(dir())) << "free once the registry is gone";
  if (runner > 0) {
    kill(runner, SIGKILL);
    waitpid(runner, nullptr, 0);
  }
}

const ClaimCase CLAIM_CASES[] = {
    {"FoundAnotherCopy", true, [](auto &) {}, false},
    {"FoundNothingYet", false, [](auto &) {}, true},
    {"FoundNothingThenPublished", false,
     [](auto &r) {
       r->publish({{GAME, GAME, 1}});
     },
     false},
    {"FoundNothingThenPublishedNoWindow", false,
     [](auto &r) { r->publish({}); }, true},
    {"PublishedThenLookedAgain", false,
     [](auto &r) {
       r->publish({{GAME, GAME, 1}});
       device::instance::InstanceRegistry::Remote again;
       r->find(&GAME, &GAME, again);
     },
     false},
};
INSTANTIATE_TEST_SUITE_P(Claims, ClaimTest, ::testing::ValuesIn(CLAIM_CASES),
                         [](const auto &info) { return info.param.name; });

// A process that dies while it holds the lock frees it: the next start is
// not held up by it.
TEST_F(InstanceRegistryTest, ALookupOfAProcessThatDiedHoldsNothing) {
  { device::instance::InstanceRegistry made(name_, base()); }
  int looked[2];
  ASSERT_EQ(pipe(looked), 0);
  pid_t looker = fork();
  if (looker == 0) {
    device::instance::InstanceRegistry theirs(name_, base());
    device::instance::InstanceRegistry::Remote r;
    theirs.find(&GAME, &GAME, r);
    char one = 1;
    if (write(looked[1], &one, 1) != 1)
      _exit(1);
    pause();
    _exit(0);
  }
  char one;
  ASSERT_EQ(read(looked[0], &one, 1), 1);
  close(looked[0]);
  close(looked[1]);
  EXPECT_FALSE(anotherCouldLook(dir())) << "held by the looking process";
  kill(looker, SIGKILL);
  waitpid(looker, nullptr, 0);
  EXPECT_TRUE(anotherCouldLook(dir()));
}

// ---- What a second start says

struct LineCase {
  const char *name;
  std::wstring title;
  bool broughtUp;
  std::string line;
};
// Cases print as their names in the test list.
void PrintTo(const LineCase &c, std::ostream *os) { *os << c.name; }

class HandOverLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(HandOverLineTest, IsOnePlainLine) {
  EXPECT_EQ(device::instance::InstanceRegistry::handOverLine(
                GetParam().title, GetParam().broughtUp),
            GetParam().line);
}

const LineCase LINE_CASES[] = {
    {"BroughtUp", L"Orvalis", true,
     "Orvalis is already running on this display; brought it to the front"},
    {"NotBroughtUp", L"Orvalis", false,
     "Orvalis is already running on this display; it could not be brought "
     "to the front"},
    {"ControlsEscaped", L"A\x1b[2J\nB", true,
     "A\\x1b[2J\\nB is already running on this display; brought it to "
     "the front"},
    // Every character that prints as nothing or turns the line around, as
    // every other message escapes it: the zero-width space, the
    // right-to-left mark, the word joiner, the byte order mark.
    {"InvisiblesEscaped", L"A\u200B\u200F\u2060\uFEFF\u202EB", true,
     "A\\xe2\\x80\\x8b\\xe2\\x80\\x8f\\xe2\\x81\\xa0\\xef\\xbb\\xbf"
     "\\xe2\\x80\\xaeB is already running on this display; brought it to "
     "the front"},
    {"QuoteKept", L"Bob's", true,
     "Bob's is already running on this display; brought it to the front"},
    {"NonAsciiKept", L"Stra\u00DFe", true,
     "Stra\xC3\x9F"
     "e is already running on this display; brought it to the "
     "front"},
    {"LongCut", std::wstring(device::base::QUOTE_LIMIT + 1, L'z'), true,
     (std::string(device::base::QUOTE_LIMIT, 'z') + "... (" +
      std::to_string(device::base::QUOTE_LIMIT + 1) +
      " bytes) is already running on this display; brought it to the "
      "front")},
    {"Untitled", L"", true,
     "The program is already running on this display; brought it to the "
     "front"},
};
INSTANTIATE_TEST_SUITE_P(Lines, HandOverLineTest,
                         ::testing::ValuesIn(LINE_CASES),
                         [](const auto &info) { return info.param.name; });

struct DirectoryCase {
  const char *name;
  // Spoils the directories made by a first registry.
  void (*spoil)(const std::string &base, const std::string &dir);
  bool needsRoot = false;
};
// Cases print as their names in the test list.
void PrintTo(const DirectoryCase &c, std::ostream *os) { *os << c.name; }

class DirectoryTest : public InstanceRegistryTest,
                      public ::testing::WithParamInterface<DirectoryCase> {};

TEST_P(DirectoryTest, IsRefused) {
  if (GetParam().needsRoot && geteuid() != 0)
    GTEST_SKIP() << "only root can give a directory to another user";
  { device::instance::InstanceRegistry first(name_, base()); }
  ASSERT_TRUE(fs::is_directory(dir()));
  struct stat st;
  ASSERT_EQ(stat(dir().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "made private";
  GetParam().spoil(base(), dir());
  device::instance::InstanceRegistry second(name_, base());
  EXPECT_FALSE(second.enabled());
  second.publish({{GAME, GAME, 1}});
  EXPECT_FALSE(fs::exists(entryOf(int(getpid())))) << "nothing is written";
}

const DirectoryCase DIRECTORY_CASES[] = {
    {"DeviceDirectoryGroupReadable",
     [](const std::string &, const std::string &d) { chmod(d.c_str(), 0750); }},
    {"DeviceDirectoryOtherWritable",
     [](const std::string &, const std::string &d) { chmod(d.c_str(), 0702); }},
    {"BaseDirectoryGroupWritable",
     [](const std::string &b, const std::string &) { chmod(b.c_str(), 0770); }},
    {"DeviceDirectoryIsALink",
     [](const std::string &b, const std::string &d) {
       std::string real = b + "/real";
       fs::rename(d, real);
       fs::create_directory_symlink(real, d);
     }},
    {"DeviceDirectoryOfAnotherOwner",
     [](const std::string &, const std::string &d) {
       if (chown(d.c_str(), 65534, 65534) != 0)
         ADD_FAILURE() << "chown";
     },
     true},
};
INSTANTIATE_TEST_SUITE_P(Directories, DirectoryTest,
                         ::testing::ValuesIn(DIRECTORY_CASES),
                         [](const auto &info) { return info.param.name; });

struct NameCase {
  const char *name;
  const char *deviceName;
};
// Cases print as their names in the test list.
void PrintTo(const NameCase &c, std::ostream *os) { *os << c.name; }

class DeviceNameTest : public InstanceRegistryTest,
                       public ::testing::WithParamInterface<NameCase> {};

TEST_P(DeviceNameTest, CannotNameADevice) {
  device::instance::InstanceRegistry registry(GetParam().deviceName, base());
  EXPECT_FALSE(registry.enabled());
  device::instance::InstanceRegistry::Remote r;
  EXPECT_FALSE(registry.find(nullptr, nullptr, r));
  EXPECT_FALSE(fs::exists(base())) << "no directory made for it";
}

const NameCase NAME_CASES[] = {
    {"Empty", ""},
    {"Parent", ".."},
    {"Hidden", ".secret"},
    {"Slash", "a/b"},
    {"Space", "a b"},
    {"TooLong",
     "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklm"},
};
INSTANTIATE_TEST_SUITE_P(Names, DeviceNameTest, ::testing::ValuesIn(NAME_CASES),
                         [](const auto &info) { return info.param.name; });

} // namespace
