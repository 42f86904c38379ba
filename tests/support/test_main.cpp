// The main of every test program: the process, and each test in it, runs in
// a home of its own. The process's home is what a suite's set-up sees.
#include "tests/support/own_home.h"

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  const testsupport::OwnHome home;
  std::string why;
  if (!home.ready(why)) {
    std::fprintf(stderr, "test main: %s\n", why.c_str());
    return 1;
  }
  testing::UnitTest::GetInstance()->listeners().Append(
      new testsupport::OwnHomeEachTest);
  return RUN_ALL_TESTS();
}
