// A home of the test process's own: HOME, the XDG folders (the runtime one
// private to its owner) and a pictures folder in a fresh folder under the
// system's temporary directory, set in the environment that the process
// and every program it starts read. Nothing of the person running the
// tests is read or written, and no test sees another's font cache or
// registry. The folder goes with the object (it stays when
// ORVALIS_KEEP_TEMP is set, to look at a failure).
#pragma once

#include <string>

namespace testsupport {

class OwnHome {
public:
  OwnHome();
  ~OwnHome();
  OwnHome(const OwnHome &) = delete;
  OwnHome &operator=(const OwnHome &) = delete;

  // False, with the reason, when the folders could not be made.
  bool ready(std::string &why) const;
  const std::string &root() const { return root_; }

private:
  std::string root_;
  std::string error_;
};

} // namespace testsupport
