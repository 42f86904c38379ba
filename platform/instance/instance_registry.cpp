#include "platform/instance/instance_registry.h"

#include "platform/base/class_name.h"
#include "platform/base/decimal.h"
#include "platform/base/pending_file.h"
#include "platform/base/quote.h"
#include "platform/base/regular_file.h"
#include "platform/base/utf8.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sstream>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

namespace device::instance {

namespace {

constexpr const char *MAGIC = "orvalis-windows 1";

// A directory that is no link, belongs to this user and lets nobody else in.
bool ownPrivate(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

// The same, made if missing; `made` tells whether it was made now.
bool privateDirectory(const std::string &path, bool &made) {
  made = mkdir(path.c_str(), 0700) == 0;
  if (!made && errno != EEXIST)
    return false;
  return ownPrivate(path);
}

bool privateDirectory(const std::string &path) {
  bool made;
  return privateDirectory(path, made);
}

std::string sessionFolder() { return "/run/user/" + std::to_string(getuid()); }
std::string fallbackFolder() {
  return "/tmp/orvalis-" + std::to_string(getuid());
}

// Field 22 of /proc/<pid>/stat: when the process started, so that a new
// process that got an old pid is not taken for the old one.
uint64_t processStartTime(int pid) {
  std::string path = "/proc/" + std::to_string(pid) + "/stat";
  // The line is a few hundred bytes; the name in it at most 64.
  base::ReadRules rules;
  rules.most = 4096;
  std::string line;
  bool ok = base::readRegularFile(path, rules, line).ok();
  size_t nameEnd = line.rfind(')');
  if (!ok || nameEnd == std::string::npos || nameEnd + 2 > line.size())
    return 0;
  std::istringstream fields(line.substr(nameEnd + 2));
  std::string field;
  // Fields after the name start at 3 (the state); the start time is 22.
  uint64_t start = 0;
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22 && base::parseDecimal(field, start))
      return start;
  return 0;
}

// Titles and class names travel as UTF-8 with tabs, newlines and
// backslashes escaped.
std::string encode(const std::wstring &s) {
  std::wstring escaped;
  for (wchar_t c : s)
    escaped += c == L'\\'   ? std::wstring(L"\\\\")
               : c == L'\t' ? std::wstring(L"\\t")
               : c == L'\n' ? std::wstring(L"\\n")
                            : std::wstring(1, c);
  return base::toUtf8(escaped);
}

std::wstring decode(const std::string &s) {
  std::wstring text = base::fromUtf8(s), out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\\' && i + 1 < text.size()) {
      wchar_t e = text[++i];
      out += e == L't' ? L'\t' : e == L'n' ? L'\n' : e;
    } else {
      out += text[i];
    }
  }
  return out;
}

void splitTabs(const std::string &line, std::vector<std::string> &out) {
  out.clear();
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string::npos;
       start = tab + 1)
    out.push_back(line.substr(start, tab - start));
  out.push_back(line.substr(start));
}

// The first line of a list: whose it is, "MAGIC\tPID\tSTART".
bool parseHead(const std::string &text, int &pid, uint64_t &startTime) {
  std::vector<std::string> fields;
  splitTabs(text.substr(0, text.find('\n')), fields);
  return fields.size() == 3 && fields[0] == MAGIC &&
         base::parseDecimal(fields[1], pid) && pid > 0 &&
         base::parseDecimal(fields[2], startTime);
}

} // namespace

InstanceRegistry *InstanceRegistry::firstOpen_ = nullptr;

// Every start of a user on a display must find the same folder, and the
// environment cannot give that: XDG_RUNTIME_DIR is unset in a start from
// sudo, cron or `env -i`, and whatever a script or a test chose in others.
// What every start can work out alike is the user's id. The login manager
// makes the session's runtime folder at /run/user/UID (the folder
// XDG_RUNTIME_DIR names in a usual session); when it is there and is this
// user's own, the devices live in it, and are gone at logout. Otherwise they
// live in a folder of the user's own in /tmp. The runtime folder itself is
// never made: that is the session's to do.
std::string InstanceRegistry::userFolder() {
  const std::string session = sessionFolder();
  return ownPrivate(session) ? session + "/orvalis" : fallbackFolder();
}

bool InstanceRegistry::validName(std::string_view name) {
  if (name.empty() || name.size() > 64 || name[0] == '.')
    return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
  });
}

std::string InstanceRegistry::handOverLine(const std::wstring &title,
                                           bool broughtUp) {
  // The title comes from another process's list: escaped as every message
  // escapes outside text, so that the line stays one plain line.
  std::string shown =
      title.empty() ? "The program" : base::escaped(base::toUtf8(title));
  return shown + " is already running on this display; " +
         (broughtUp ? "brought it to the front"
                    : "it could not be brought to the front");
}

InstanceRegistry::InstanceRegistry(const std::string &deviceName,
                                   const std::string &folder) {
  if (deviceName.empty())
    return;
  if (!validName(deviceName)) {
    std::fprintf(stderr, "device: %s cannot name a device\n",
                 base::quoted(deviceName).c_str());
    return;
  }
  const std::string dir = folder + "/" + deviceName;
  bool made = false;
  if (!privateDirectory(folder, made) || !privateDirectory(dir) ||
      !openDirectory(dir)) {
    std::fprintf(stderr,
                 "device: %s is not a private directory of this user; "
                 "a second start will not find this one\n",
                 base::quoted(dir).c_str());
    return;
  }
  // Said by the start that makes it, not by every start after.
  if (made && folder == fallbackFolder())
    std::fprintf(stderr,
                 "device: this session has no runtime folder of its own "
                 "(%s); the running copies of this user are listed in %s\n",
                 base::quoted(sessionFolder()).c_str(),
                 base::quoted(folder).c_str());
  pid_ = int(getpid());
  startTime_ = processStartTime(pid_);
  if (static bool atExit = false; !atExit) {
    atExit = true;
    std::atexit(removeFilesOfAllOpen);
  }
  nextOpen_ = firstOpen_;
  firstOpen_ = this;
  // What a process that had this pid left goes, and the socket is made,
  // under the device's lock: a start that clears a dead process's files
  // holds it too, and so never takes this process's socket for the dead
  // one's.
  const bool locked = lock();
  unlinkat(dirFd_, entryName(pid_).c_str(), 0);
  unlinkat(dirFd_, socketName(pid_).c_str(), 0);
  listen();
  if (locked)
    flock(dirFd_, LOCK_UN);
}

InstanceRegistry::~InstanceRegistry() {
  if (!enabled())
    return;
  for (InstanceRegistry **r = &firstOpen_; *r; r = &(*r)->nextOpen_)
    if (*r == this) {
      *r = nextOpen_;
      break;
    }
  removeOwnFiles();
  close(dirFd_); // and with it the lock, if this process still holds it
}

// Only this registry's own: another registry of the process keeps its
// files, and a forked copy of the process leaves its parent's alone.
void InstanceRegistry::removeOwnFiles() const {
  if (int(getpid()) != pid_)
    return;
  unlinkat(dirFd_, entryName(pid_).c_str(), 0);
  if (takesRequests())
    unlinkat(dirFd_, socketName(pid_).c_str(), 0);
}

// At exit() (a run that reaches its bound) rather than by stopping its
// device. A process killed outright leaves its files: later starts skip
// them and clear them away.
void InstanceRegistry::removeFilesOfAllOpen() {
  for (const InstanceRegistry *r = firstOpen_; r; r = r->nextOpen_)
    r->removeOwnFiles();
}

// The directory is kept open as it was checked, so that every later file
// of the registry is reached through it rather than through its path again.
bool InstanceRegistry::openDirectory(const std::string &dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_uid != getuid() || (st.st_mode & 077)) {
    close(fd);
    return false;
  }
  dirFd_ = fd;
  dir_ = dir;
  return true;
}

// Without a socket the others still find this process's windows (the check
// holds) but cannot bring them forward; that is said, once.
void InstanceRegistry::listen() {
  sockaddr_un addr;
  std::string failed;
  if (!socketAddress(pid_, addr))
    failed = "its socket has no name that fits";
  else
    inbox_.open(addr, failed);
  if (!inbox_.isOpen())
    std::fprintf(stderr,
                 "device: this program cannot take requests to come forward "
                 "(%s); a second start finds it but cannot bring it to the "
                 "front\n",
                 failed.c_str());
}

// A socket's name holds at most 107 bytes. A directory whose path is longer
// is named through this process's descriptor of it, which is short.
bool InstanceRegistry::socketAddress(int pid, sockaddr_un &addr) const {
  addr = sockaddr_un{};
  addr.sun_family = AF_UNIX;
  std::string path = dir_ + "/" + socketName(pid);
  if (path.size() >= sizeof addr.sun_path)
    path = "/proc/self/fd/" + std::to_string(dirFd_) + "/" + socketName(pid);
  if (path.size() >= sizeof addr.sun_path)
    return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Waits for the device's lock; false when there is none to be had here,
// or another start held it past patience. Patience runs out once: a later
// wait of this registry takes the lock only if it is free.
bool InstanceRegistry::lock() {
  for (int waited = 0;; ++waited) {
    if (flock(dirFd_, LOCK_EX | LOCK_NB) == 0)
      return true;
    if (errno != EWOULDBLOCK && errno != EINTR)
      return false;
    if (patienceSpent_)
      return false;
    if (waited >= LOCK_PATIENCE_MS) {
      patienceSpent_ = true;
      std::fprintf(stderr,
                   "device: another start on this device has not finished "
                   "its own; going on without waiting for it\n");
      return false;
    }
    timespec pause{0, 1000000};
    nanosleep(&pause, nullptr);
  }
}

void InstanceRegistry::takeClaim() {
  if (claim_ != Claim::Open)
    return;
  // Without the lock the lookup goes on unordered.
  claim_ = lock() ? Claim::Held : Claim::Done;
}

void InstanceRegistry::endClaim() {
  if (claim_ == Claim::Held)
    flock(dirFd_, LOCK_UN);
  claim_ = Claim::Done;
}

std::string InstanceRegistry::entryName(int pid) const {
  return std::to_string(pid) + ".windows";
}

std::string InstanceRegistry::socketName(int pid) const {
  return std::to_string(pid) + ".sock";
}

void InstanceRegistry::publish(const std::vector<Entry> &windows) {
  if (!enabled())
    return;
  std::string text = std::string(MAGIC) + "\t" + std::to_string(pid_) + "\t" +
                     std::to_string(startTime_) + "\n";
  for (const Entry &e : windows) {
    std::string line = encode(e.windowClass) + "\t" + encode(e.title) + "\t" +
                       std::to_string(e.handle) + "\n";
    // Beyond what a reader takes, windows go unlisted.
    if (text.size() + line.size() <= MAX_ENTRY_BYTES)
      text += line;
  }
  // Written aside and put in place, so a reader never sees half a list.
  std::string name = entryName(pid_);
  base::PendingFile file(dirFd_, name, 0600);
  if (file.write(text, base::PendingFile::Durability::Volatile))
    file.placeOver(name);
  // This process has become a running copy: the next start may look.
  if (!windows.empty())
    endClaim();
}

// What a process that ended left is cleared away under the device's lock,
// as the entry stands then: a new process that got the pid clears the pid's
// files and makes its socket under the same lock, so an entry still there is
// the dead process's, and so is the socket beside it. A lookup that cannot
// have the lock at once (a running copy's, while another start is at its
// own) leaves them to a later one rather than wait.
void InstanceRegistry::clearDead(const std::string &name) {
  const bool held = claim_ == Claim::Held;
  if (!held && flock(dirFd_, LOCK_EX | LOCK_NB) != 0)
    return;
  std::string text;
  Remote dead;
  if (readEntry(name, text) && parseHead(text, dead.pid, dead.startTime) &&
      entryName(dead.pid) == name && dead.pid != pid_ && !alive(dead)) {
    unlinkat(dirFd_, name.c_str(), 0);
    unlinkat(dirFd_, socketName(dead.pid).c_str(), 0);
  }
  if (!held)
    flock(dirFd_, LOCK_UN);
}

bool InstanceRegistry::alive(const Remote &remote) {
  if (remote.pid <= 0 || (kill(remote.pid, 0) != 0 && errno == ESRCH))
    return false;
  return processStartTime(remote.pid) == remote.startTime;
}

// Another process's list, read no further than a list of ours can be; false
// for what is no regular file of this user, or is larger.
bool InstanceRegistry::readEntry(const std::string &name,
                                 std::string &text) const {
  base::ReadRules rules;
  rules.most = MAX_ENTRY_BYTES;
  rules.followLinks = false;
  rules.ownOnly = true;
  rules.folder = dirFd_;
  return base::readRegularFile(name, rules, text).ok();
}

bool InstanceRegistry::find(const std::wstring *windowClass,
                            const std::wstring *title, Remote &out) {
  if (!enabled())
    return false;
  takeClaim();
  int listFd = openat(dirFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR *d = listFd >= 0 ? fdopendir(listFd) : nullptr;
  if (!d) {
    if (listFd >= 0)
      close(listFd);
    return false;
  }
  bool found = false;
  std::string text;
  std::vector<std::string> fields;
  while (!found) {
    dirent *e = readdir(d);
    if (!e)
      break;
    std::string name = e->d_name;
    const std::string suffix = ".windows";
    if (name.size() <= suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0 ||
        !readEntry(name, text))
      continue;
    Remote remote;
    if (!parseHead(text, remote.pid, remote.startTime) || remote.pid == pid_ ||
        entryName(remote.pid) != name)
      continue;
    if (!alive(remote)) {
      clearDead(name);
      continue;
    }
    std::istringstream in(text);
    std::string line;
    std::getline(in, line); // the head, read above
    while (!found && std::getline(in, line)) {
      splitTabs(line, fields);
      if (fields.size() != 3 || !base::parseDecimal(fields[2], remote.handle))
        continue;
      std::wstring foundTitle = decode(fields[1]);
      if ((windowClass &&
           !base::sameClassName(decode(fields[0]), *windowClass)) ||
          (title && foundTitle != *title))
        continue;
      remote.title = foundTitle;
      out = remote;
      found = true;
    }
  }
  closedir(d);
  // A running copy is there: this process will not become one.
  if (found)
    endClaim();
  return found;
}

bool InstanceRegistry::raise(const Remote &remote, bool withOwned) const {
  sockaddr_un addr;
  if (!enabled() || !alive(remote) || !socketAddress(remote.pid, addr))
    return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  // A running copy that is stuck must not hold this start for ever.
  timeval patience{2, 0};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
  const std::string request = RequestInbox::line({remote.handle, withOwned});
  bool sent =
      connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
      write(fd, request.data(), request.size()) == ssize_t(request.size());
  close(fd);
  return sent;
}

namespace {
constexpr int64_t LOOK_EVERY_NS = 5000000;
}

void InstanceRegistry::poll(const std::function<void(uintptr_t, bool)> &raise) {
  // Asked at every poll point, a thousand times a second in play: a request
  // to come forward can wait a few milliseconds, and a look at the socket
  // costs far less than an accept that finds nothing (the kernel makes and
  // frees a socket for it).
  // When the caller polls the socket, the look waits to be told, except
  // for a request that has begun to come in on a connection of its own.
  if (watched_ && told_) {
    told_ = false;
    receive();
  } else if (!watched_ || inbox_.awaitsRest()) {
    int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
    if (lastLook_ == 0 || now - lastLook_ >= LOOK_EVERY_NS) {
      lastLook_ = now;
      receive();
    }
  }
  if (received_.empty())
    return;
  std::vector<RequestInbox::Request> requests;
  requests.swap(received_);
  for (const RequestInbox::Request &r : requests)
    raise(r.handle, r.withOwned);
}

int InstanceRegistry::watchRequests() {
  int fd = inbox_.descriptor();
  if (fd >= 0)
    watched_ = true;
  return fd;
}

bool InstanceRegistry::receive() {
  return inbox_.take(received_, MAX_HELD_REQUESTS);
}

} // namespace device::instance
