#include "tests/program/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

namespace progtest {

XServer::~XServer() {
  if (!server_.running())
    return;
  server_.kill(SIGTERM);
  if (server_.wait(std::chrono::milliseconds(5000)).timedOut)
    server_.kill(SIGKILL);
}

// Sends no SIGKILL: a server that outlasts the patience is left to the destructor.
void XServer::stop(std::chrono::milliseconds patience) {
  server_.kill(SIGTERM);
  server_.wait(patience);
}

bool XServer::start(const std::string &workDir, const std::string &tag,
                    std::chrono::milliseconds patience, std::string &error,
                    const std::string &screen) {
  // The server writes its display number to this pipe once it takes
  // clients.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error = "no pipe";
    return false;
  }
  const int childFd = fds[1] == 3 ? 4 : 3;
  Child::Setup setup;
  setup.program = "Xvfb";
  setup.searchPath = true;
  // Listening only on the abstract socket: a server that another test is
  // ending removes its socket file in /tmp/.X11-unix by name, and when a
  // new server has just taken the same display number, that file is the
  // new server's. And never resetting: a client of a test whose server has
  // gone (its display number now this server's) that connects and leaves
  // would otherwise make the server reset, refusing clients meanwhile.
  setup.args = {"-displayfd", std::to_string(childFd),
                "-screen",    "0",
                screen,       "-nolisten",
                "tcp",        "-nolisten",
                "unix",       "-noreset"};
  setup.workDir = workDir;
  setup.outputName = tag;
  setup.inherit = {{fds[1], childFd}};
  const bool started = server_.start(setup);
  close(fds[1]);
  std::string number;
  char c = 0;
  pollfd ready{fds[0], POLLIN, 0};
  while (started && poll(&ready, 1, static_cast<int>(patience.count())) == 1 &&
         read(fds[0], &c, 1) == 1 && c != '\n')
    number += c;
  close(fds[0]);
  if (number.empty() || c != '\n') {
    error = "Xvfb did not start: " + readFile(workDir + "/" + tag + ".err");
    return false;
  }
  display_ = ":" + number;
  return true;
}

} // namespace progtest
