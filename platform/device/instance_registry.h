// The windows of the programs that run on one named device, across
// processes, so that a second start of a program can find the first and
// bring it forward.
//
// Each process keeps, in a directory that only its user may use, a file
// listing its top-level windows and a socket on which it takes requests to
// come forward. Entries of processes that have ended are ignored, and a
// request is served only when it comes from a process of the same user.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace device {

class InstanceRegistry {
public:
  struct Entry {
    std::wstring windowClass;
    std::wstring title;
    uintptr_t handle = 0; // the window's handle in its own process
  };
  struct Remote {
    int pid = 0;
    uint64_t startTime = 0;
    uintptr_t handle = 0;
  };

  // A device name becomes a directory name: at most 64 letters, digits,
  // '-', '_' and '.', not starting with '.', so that it can neither climb
  // out of the devices' directory nor hide there.
  static bool validName(std::string_view name);

  // An empty name gives a registry that finds nothing and lists nothing.
  explicit InstanceRegistry(const std::string &deviceName);
  ~InstanceRegistry();
  InstanceRegistry(const InstanceRegistry &) = delete;
  InstanceRegistry &operator=(const InstanceRegistry &) = delete;

  bool enabled() const { return !dir_.empty(); }

  // Replaces this process's list of windows.
  void publish(const std::vector<Entry> &windows);
  // A window of another live process whose class and title match (a null
  // pointer matches anything); false when there is none.
  bool find(const std::wstring *windowClass, const std::wstring *title,
            Remote &out) const;
  // Whether the process that has the window still runs.
  static bool alive(const Remote &remote);
  // Asks the process that has the window to bring it forward.
  bool raise(const Remote &remote, bool withOwned) const;
  // Serves the requests that have come in: calls `raise` for each.
  void poll(const std::function<void(uintptr_t, bool)> &raise);

private:
  std::string entryPath(int pid) const;
  std::string socketPath(int pid) const;

  std::string dir_;
  int listener_ = -1;
  int64_t lastLook_ = 0; // when poll last looked, steady ns; 0: never
  int pid_ = 0;
  uint64_t startTime_ = 0;
};

} // namespace device
