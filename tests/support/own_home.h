// A home of the test's own: HOME, the XDG folders (the runtime one private
// to its owner) and a pictures folder in a fresh folder under the temporary
// directory (TMPDIR, else /dev/shm, else /tmp), set in the environment that
// the process and every program it starts read. Nothing of the person
// running the tests is read or written, and no test sees another's font
// cache or registry. The folder goes with the object (it stays when
// ORVALIS_KEEP_TEMP is set, to look at a failure).
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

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

// A home of each test's own, for tests that share a process (the
// sanitizer build runs a program's tests as a few shards): a fresh OwnHome
// as a test starts, gone as it ends. What else a test could leave to the
// next one in the process is taken as it starts and looked at as it ends:
// the environment, the working directory, the file mode mask, the signal
// dispositions and a pending alarm. A test that leaves one changed fails,
// naming it, and the process gets it back as it was.
class OwnHomeEachTest : public testing::EmptyTestEventListener {
public:
  OwnHomeEachTest();
  ~OwnHomeEachTest() override;

  void OnTestStart(const testing::TestInfo &test) override;
  void OnTestEnd(const testing::TestInfo &test) override;

private:
  std::vector<std::string> outside_; // the environment between tests
  std::vector<std::string> inside_;  // with the test's home set
  std::string folder_;               // the working directory
  mode_t mask_ = 0;
  std::vector<struct sigaction> dispositions_; // of signals 1 to NSIG-1
  std::unique_ptr<OwnHome> home_;
};

} // namespace testsupport
