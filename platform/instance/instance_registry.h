// The windows of the programs that run on one named device, across
// processes, so that a second start of a program can find the first and
// bring it forward.
//
// Each process keeps, in a directory that only its user may use, a file
// listing its top-level windows and a socket on which it takes requests to
// come forward. Entries of processes that have ended are ignored, and a
// request is served only when it comes from a process of the same user.
// Every start of one user finds the same directory for a device, whatever
// its environment (see userFolder).
//
// "Find the running copy, or become it" is one step across the processes of
// a device: a process's first lookup of other processes' windows takes the
// device's lock, and it keeps it until it publishes a window of its own,
// finds one of another process, or ends. Starts made at one instant thus
// run one after another through that step.
#pragma once

#include "platform/instance/request_inbox.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct sockaddr_un;

namespace device::instance {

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
    std::wstring title;
  };

  // The most of another process's list that is read: a larger file is not
  // one of ours and is skipped. A list is written no larger.
  static constexpr size_t MAX_ENTRY_BYTES = 256 * 1024;
  // How long a lookup waits for another start of the device to finish its
  // own before going on without the order (the other may be stuck).
  static constexpr int LOCK_PATIENCE_MS = 10000;

  // A device name becomes a directory name: at most 64 letters, digits,
  // '-', '_' and '.', not starting with '.', so that it can neither climb
  // out of the devices' directory nor hide there.
  static bool validName(std::string_view name);

  // What a second start says when it hands over to the running copy whose
  // window has this title: one line, the title quoted safely.
  static std::string handOverLine(const std::wstring &title, bool broughtUp);

  // The folder that holds this user's devices, one directory each: the
  // same for every start of the user, since it is found from the user's id
  // alone. Made when missing, but never the session's runtime folder.
  static std::string userFolder();

  // The registry of a device in `folder` (userFolder(), or a test's own).
  // An empty name gives a registry that finds nothing and lists nothing.
  InstanceRegistry(const std::string &deviceName, const std::string &folder);
  ~InstanceRegistry();
  InstanceRegistry(const InstanceRegistry &) = delete;
  InstanceRegistry &operator=(const InstanceRegistry &) = delete;

  bool enabled() const { return dirFd_ >= 0; }
  // Whether others' requests to come forward reach this process.
  bool takesRequests() const { return inbox_.isOpen(); }

  // Replaces this process's list of windows.
  void publish(const std::vector<Entry> &windows);
  // A window of another live process whose class and title match (a null
  // pointer matches anything); false when there is none.
  bool find(const std::wstring *windowClass, const std::wstring *title,
            Remote &out);
  // Whether the process that has the window still runs.
  static bool alive(const Remote &remote);
  // Asks the process that has the window to bring it forward.
  bool raise(const Remote &remote, bool withOwned) const;
  // Serves the requests that have come in: calls `raise` for each.
  void poll(const std::function<void(uintptr_t, bool)> &raise);
  // Takes the requests that have come in and keeps them for the next poll;
  // true when there was one. A process that cannot serve them now (a
  // paused one) still learns that it was asked.
  bool receive();
  // For a caller that polls the request socket itself: the socket, or -1
  // while there is none; once it has one, poll looks only after
  // requestsArrived (or while a request is still coming in), not every
  // few milliseconds.
  int watchRequests();
  void requestsArrived() { told_ = true; }
  // The most requests kept between polls: more are read and dropped.
  static constexpr size_t MAX_HELD_REQUESTS = 32;

private:
  enum class Claim { Open, Held, Done };

  bool openDirectory(const std::string &dir);
  void listen();
  bool lock();
  void takeClaim();
  void endClaim();
  void clearDead(const std::string &name);
  void removeOwnFiles() const;
  static void removeFilesOfAllOpen();
  bool readEntry(const std::string &name, std::string &text) const;
  bool socketAddress(int pid, sockaddr_un &addr) const;
  std::string entryName(int pid) const;
  std::string socketName(int pid) const;

  // The registries of this process that are open, newest first: their files
  // go also when the process ends by exit().
  static InstanceRegistry *firstOpen_;
  InstanceRegistry *nextOpen_ = nullptr;

  std::string dir_;
  RequestInbox inbox_;
  std::vector<RequestInbox::Request> received_; // taken, not yet served
  int dirFd_ = -1; // the directory as checked; also what the lock is on
  Claim claim_ = Claim::Open;
  bool patienceSpent_ = false; // a wait for the lock once ran out
  int64_t lastLook_ = 0;       // when poll last looked, steady ns; 0: never
  bool watched_ = false;       // the caller polls the socket (watchRequests)
  bool told_ = false;          // and it turned readable since the last look
  int pid_ = 0;
  uint64_t startTime_ = 0;
};

} // namespace device::instance
