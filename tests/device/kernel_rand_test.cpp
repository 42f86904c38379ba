// srand and rand as the handset's C library has them: the same sequence for
// the same seed, numbers from 0 to 0x7FFF, and each call in the trace.
#include "platform/startup/control.h"
#include "platform/winapi.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(KernelRand, TheHandsetsSequenceForASeed) {
  // The first numbers of the handset's generator (state * 214013 + 2531011,
  // bits 16 to 30) after srand(1), and after a seed that a tick count might
  // give.
  const struct {
    unsigned seed;
    std::vector<int> first;
  } cases[] = {
      {1, {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358}},
      {3600000, {25179, 14073, 4649, 22254, 8532, 25838, 10988, 31492}},
  };
  for (const auto &c : cases) {
    srand(c.seed);
    std::vector<int> got;
    for (size_t i = 0; i < c.first.size(); ++i)
      got.push_back(rand());
    EXPECT_EQ(got, c.first) << "seed " << c.seed;
  }
}

TEST(KernelRand, NumbersStayWithinFifteenBits) {
  srand(0xFFFFFFFFu);
  int highest = 0;
  for (int i = 0; i < 100000; ++i) {
    int n = rand();
    ASSERT_GE(n, 0);
    ASSERT_LE(n, 0x7FFF);
    highest = std::max(highest, n);
  }
  EXPECT_GT(highest, 0x7F00) << "the whole range is used";
}

// The handset's generator is the device's own: the process's rand and
// srand, which every other library in it calls, stay the C library's, and
// seeding those leaves the handset's sequence alone.
TEST(KernelRand, TheProcesssRandStaysTheCLibrarys) {
  for (const char *name : {"rand", "srand"}) {
    void *found = dlsym(RTLD_DEFAULT, name);
    ASSERT_NE(found, nullptr) << name;
    Dl_info info{};
    ASSERT_NE(dladdr(found, &info), 0) << name;
    ASSERT_NE(info.dli_fname, nullptr) << name;
    EXPECT_NE(std::string(info.dli_fname).find("/libc.so"), std::string::npos)
        << name << " is " << info.dli_fname << "'s";
  }
  auto hostSrand =
      reinterpret_cast<void (*)(unsigned)>(dlsym(RTLD_DEFAULT, "srand"));
  auto hostRand = reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "rand"));
  srand(1);
  hostSrand(1234);
  hostRand();
  EXPECT_EQ(rand(), 41) << "the handset's first number after srand(1)";
}

TEST(KernelRand, SeedAndNumbersAreTraced) {
  std::string path = ::testing::TempDir() + "kernel_rand_trace.txt";
  device::Options options;
  options.tracePath = path;
  device::startup::start(options);
  srand(1);
  int first = rand();
  WCHAR text[32];
  wsprintfW(text, L"Score: %d", first);
  device::startup::stop();

  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line.substr(line.find(' ') + 1));
  const std::vector<std::string> expected = {
      "srand(1)", "rand() = 41", "wsprintfW(\"Score: 41\", \"Score: %d\") = 9"};
  EXPECT_EQ(lines, expected);
  std::remove(path.c_str());
}

} // namespace
