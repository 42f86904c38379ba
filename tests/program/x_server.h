// An X server of a test's own (Xvfb), on a display number it picks itself,
// so that tests running side by side never share one.
#pragma once

#include "tests/program/program_run.h"

#include <chrono>
#include <string>

namespace progtest {

class XServer {
public:
  XServer() = default;
  ~XServer();
  XServer(const XServer &) = delete;
  XServer &operator=(const XServer &) = delete;

  // Starts it with its output in workDir/<tag>.err and one screen of this
  // size ("640x480x24"); false with the reason when it did not come up
  // within the patience.
  bool start(const std::string &workDir, const std::string &tag,
             std::chrono::milliseconds patience, std::string &error,
             const std::string &screen = "640x480x24");
  // Ends it: its clients lose their display.
  void stop(std::chrono::milliseconds patience);
  // ":N", once started.
  const std::string &display() const { return display_; }

private:
  Child server_;
  std::string display_;
};

} // namespace progtest
