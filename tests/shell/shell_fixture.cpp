/*
 * Runs each shell test on a device traced to a file of its own. SetUp starts the device and clears
 * the shell's globals, newCalls reads the trace back, and TearDown stops the device before
 * removing the file.
 */
#include "tests/shell/shell_fixture.h"

#include "platform/device/handle_table.h"
#include "shell/globals.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace shelltest {

void ShellTest::SetUp() {
  std::string name =
      ::testing::UnitTest::GetInstance()->current_test_info()->name();
  // A parameterized test's name holds a slash, which the path would take for a folder.
  for (char &c : name)
    if (c == '/')
      c = '_';
  tracePath = ::testing::TempDir() + "shell-" + std::to_string(getpid()) + "-" +
              name + ".trace";
  device::Options options;
  options.tracePath = tracePath;
  device::startup::start(options);
  g_instance = nullptr;
  g_mainWindow = nullptr;
  g_menuBar = nullptr;
  g_activateInfo = SHACTIVATEINFO{};
}

void ShellTest::TearDown() {
  device::startup::stop();
  std::remove(tracePath.c_str());
}

HINSTANCE ShellTest::programModule() {
  return device::startup::addModule(orvalis_program_resources,
                                    orvalis_program_resources_size, true);
}

std::vector<std::string> ShellTest::newCalls() {
  std::fflush(nullptr);
  std::ifstream in(tracePath);
  std::vector<std::string> calls;
  std::string line;
  for (size_t n = 0; std::getline(in, line); ++n) {
    if (n < linesRead)
      continue;
    size_t space = line.find(' ');
    calls.push_back(space == std::string::npos ? line : line.substr(space + 1));
  }
  linesRead += calls.size();
  return calls;
}

std::vector<std::string>
ShellTest::names(const std::vector<std::string> &calls) {
  std::vector<std::string> out;
  // Without a parenthesis find gives npos, so the whole line is kept.
  for (const std::string &c : calls)
    out.push_back(c.substr(0, c.find('(')));
  return out;
}

std::string traced(HWND window) {
  return "hwnd:" + std::to_string(device::HandleTable::number(window));
}

} // namespace shelltest
