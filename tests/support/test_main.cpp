// The main of every test program: the tests run in a home of their own.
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
  return RUN_ALL_TESTS();
}
