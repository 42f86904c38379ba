// What the shell tests share: a fresh headless device with a trace, the
// program's resources, and the trace read back as calls.
#pragma once

#include "platform/startup/control.h"
#include "platform/winapi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern const unsigned char orvalis_program_resources[];
extern const std::size_t orvalis_program_resources_size;

namespace shelltest {

class ShellTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // The calls traced since the last call of this, without their times:
  // "Function(arguments) = result".
  std::vector<std::string> newCalls();
  // Only the function names of newCalls().
  static std::vector<std::string> names(const std::vector<std::string> &calls);
  // Makes the program's module (or another .res image) the program's own.
  HINSTANCE programModule();

  std::string tracePath;
  size_t linesRead = 0;
};

// "hwnd:N" as the trace prints a window handle.
std::string traced(HWND window);

} // namespace shelltest
