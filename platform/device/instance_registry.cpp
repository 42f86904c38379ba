#include "platform/device/instance_registry.h"

#include "platform/device/utf8.h"
#include "platform/user/class_name.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace device {

namespace {

constexpr const char *MAGIC = "orvalis-windows 1";

// The files of the registry that is open, removed also when the process
// ends by exit() (a run that reaches its bound) rather than by stopping its
// device. A process killed outright leaves them: later starts skip them.
std::string liveEntry;
std::string liveSocket;

void removeLiveFiles() {
  if (!liveEntry.empty())
    unlink(liveEntry.c_str());
  if (!liveSocket.empty())
    unlink(liveSocket.c_str());
}

// A directory that exists (made if missing), is no link, belongs to this
// user and lets nobody else in.
bool privateDirectory(const std::string &path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    return false;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
      st.st_uid != getuid() || (st.st_mode & 077) != 0)
    return false;
  return true;
}

// Field 22 of /proc/<pid>/stat: when the process started, so that a new
// process that got an old pid is not taken for the old one.
uint64_t processStartTime(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line))
    return 0;
  size_t close = line.rfind(')');
  if (close == std::string::npos)
    return 0;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  // Fields after the name start at 3 (the state); the start time is 22.
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22)
      return std::strtoull(field.c_str(), nullptr, 10);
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
  return toUtf8(escaped);
}

std::wstring decode(const std::string &s) {
  std::wstring text = fromUtf8(s), out;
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

sockaddr_un socketAddress(const std::string &path, bool &ok) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ok = path.size() < sizeof(addr.sun_path);
  if (ok)
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return addr;
}

} // namespace

bool InstanceRegistry::validName(std::string_view name) {
  if (name.empty() || name.size() > 64 || name[0] == '.')
    return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
  });
}

InstanceRegistry::InstanceRegistry(const std::string &deviceName) {
  if (deviceName.empty())
    return;
  if (!validName(deviceName)) {
    std::fprintf(stderr, "device: '%s' cannot name a device\n",
                 deviceName.c_str());
    return;
  }
  std::string base;
  if (const char *runtime = std::getenv("XDG_RUNTIME_DIR");
      runtime && runtime[0] == '/' && privateDirectory(runtime))
    base = std::string(runtime) + "/orvalis";
  else
    base = "/tmp/orvalis-" + std::to_string(getuid());
  std::string dir = base + "/" + deviceName;
  if (!privateDirectory(base) || !privateDirectory(dir)) {
    std::fprintf(stderr,
                 "device: %s is not a private directory of this user; "
                 "a second start will not find this one\n",
                 dir.c_str());
    return;
  }
  pid_ = int(getpid());
  startTime_ = processStartTime(pid_);

  bool ok;
  std::string path = dir + "/" + std::to_string(pid_) + ".sock";
  sockaddr_un addr = socketAddress(path, ok);
  if (!ok)
    return;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return;
  unlink(path.c_str()); // left by a process of ours with this pid that died
  if (bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
      listen(fd, 4) != 0) {
    close(fd);
    return;
  }
  listener_ = fd;
  dir_ = dir;
  static bool cleanupRegistered = false;
  if (!cleanupRegistered) {
    cleanupRegistered = true;
    std::atexit(removeLiveFiles);
  }
  liveEntry = entryPath(pid_);
  liveSocket = socketPath(pid_);
}

InstanceRegistry::~InstanceRegistry() {
  if (!enabled())
    return;
  close(listener_);
  removeLiveFiles();
  liveEntry.clear();
  liveSocket.clear();
}

std::string InstanceRegistry::entryPath(int pid) const {
  return dir_ + "/" + std::to_string(pid) + ".windows";
}

std::string InstanceRegistry::socketPath(int pid) const {
  return dir_ + "/" + std::to_string(pid) + ".sock";
}

void InstanceRegistry::publish(const std::vector<Entry> &windows) {
  if (!enabled())
    return;
  std::string text = std::string(MAGIC) + "\t" + std::to_string(pid_) + "\t" +
                     std::to_string(startTime_) + "\n";
  for (const Entry &e : windows)
    text += encode(e.windowClass) + "\t" + encode(e.title) + "\t" +
            std::to_string(e.handle) + "\n";
  // Written aside and renamed, so a reader never sees half a list.
  std::string tmp = entryPath(pid_) + ".tmp";
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0)
    return;
  bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
  close(fd);
  if (written)
    rename(tmp.c_str(), entryPath(pid_).c_str());
  else
    unlink(tmp.c_str());
}

bool InstanceRegistry::alive(const Remote &remote) {
  if (remote.pid <= 0 || (kill(remote.pid, 0) != 0 && errno == ESRCH))
    return false;
  return processStartTime(remote.pid) == remote.startTime;
}

bool InstanceRegistry::find(const std::wstring *windowClass,
                            const std::wstring *title, Remote &out) const {
  if (!enabled())
    return false;
  DIR *d = opendir(dir_.c_str());
  if (!d)
    return false;
  bool found = false;
  while (dirent *e = readdir(d)) {
    std::string name = e->d_name;
    const std::string suffix = ".windows";
    if (name.size() <= suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    std::string path = dir_ + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != getuid())
      continue;
    std::ifstream in(path);
    std::string line;
    std::vector<std::string> fields;
    if (!std::getline(in, line))
      continue;
    splitTabs(line, fields);
    if (fields.size() != 3 || fields[0] != MAGIC)
      continue;
    Remote remote;
    remote.pid = std::atoi(fields[1].c_str());
    remote.startTime = std::strtoull(fields[2].c_str(), nullptr, 10);
    if (remote.pid == pid_ || std::to_string(remote.pid) + suffix != name)
      continue;
    if (!alive(remote)) {
      // What a program that ended left behind is cleared away.
      unlink(path.c_str());
      unlink(socketPath(remote.pid).c_str());
      continue;
    }
    while (!found && std::getline(in, line)) {
      splitTabs(line, fields);
      if (fields.size() != 3)
        continue;
      if ((windowClass && !sameClassName(decode(fields[0]), *windowClass)) ||
          (title && decode(fields[1]) != *title))
        continue;
      remote.handle = uintptr_t(std::strtoull(fields[2].c_str(), nullptr, 10));
      out = remote;
      found = true;
    }
    if (found)
      break;
  }
  closedir(d);
  return found;
}

bool InstanceRegistry::raise(const Remote &remote, bool withOwned) const {
  if (!enabled() || !alive(remote))
    return false;
  bool ok;
  sockaddr_un addr = socketAddress(socketPath(remote.pid), ok);
  if (!ok)
    return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  std::string request = "raise " + std::to_string(remote.handle) + " " +
                        (withOwned ? "1" : "0") + "\n";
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
  if (!enabled())
    return;
  // Asked at every poll point, a thousand times a second in play: a request
  // to come forward can wait a few milliseconds, and a look at the socket
  // costs far less than an accept that finds nothing (the kernel makes and
  // frees a socket for it).
  int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                    std::chrono::steady_clock::now().time_since_epoch())
                    .count();
  if (lastLook_ != 0 && now - lastLook_ < LOOK_EVERY_NS)
    return;
  lastLook_ = now;
  pollfd waiting{listener_, POLLIN, 0};
  if (::poll(&waiting, 1, 0) != 1)
    return;
  for (;;) {
    int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
      return;
    // Only a process of this same user may ask.
    ucred peer{};
    socklen_t len = sizeof peer;
    bool trusted = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) == 0 &&
                   peer.uid == getuid();
    timeval timeout{0, 200000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    char buffer[64] = {};
    ssize_t n = trusted ? read(fd, buffer, sizeof buffer - 1) : -1;
    close(fd);
    if (n <= 0)
      continue;
    unsigned long long handle = 0;
    int withOwned = 0;
    if (std::sscanf(buffer, "raise %llu %d", &handle, &withOwned) == 2)
      raise(uintptr_t(handle), withOwned != 0);
  }
}

} // namespace device
