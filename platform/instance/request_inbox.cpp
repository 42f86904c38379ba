#include "platform/instance/request_inbox.h"

#include "platform/base/decimal.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace device::instance {

namespace {

constexpr std::string_view VERB = "raise ";

int64_t steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool sameUser(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
         peer.uid == getuid();
}

} // namespace

std::string RequestInbox::line(const Request &request) {
  return std::string(VERB) + std::to_string(request.handle) +
         (request.withOwned ? " 1\n" : " 0\n");
}

bool RequestInbox::parse(std::string_view text, Request &out) {
  if (text.substr(0, VERB.size()) != VERB)
    return false;
  text.remove_prefix(VERB.size());
  const size_t space = text.find(' ');
  if (space == std::string_view::npos)
    return false;
  const std::string_view flag = text.substr(space + 1);
  uintptr_t handle = 0;
  if (!base::parseDecimal(text.substr(0, space), handle) ||
      (flag != "0" && flag != "1"))
    return false;
  out = {handle, flag == "1"};
  return true;
}

RequestInbox::~RequestInbox() {
  for (const Waiting &w : waiting_)
    close(w.fd);
  if (listener_ >= 0)
    close(listener_);
}

bool RequestInbox::open(const sockaddr_un &address, std::string &error) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  if (bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) !=
          0 ||
      listen(fd, 16) != 0) {
    error = std::strerror(errno);
    close(fd);
    return false;
  }
  listener_ = fd;
  return true;
}

// Reads what the connection has sent, as far as it goes without waiting.
// True when it is done with: its line was taken, or it ended, failed or
// sent more than a line.
bool RequestInbox::finished(Waiting &w, std::vector<Request> &into, size_t most,
                            bool &added) const {
  char buffer[MAX_LINE + 1];
  for (;;) {
    const ssize_t n = read(w.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return errno != EAGAIN && errno != EWOULDBLOCK;
    if (n == 0)
      return true; // closed before its line was whole
    w.text.append(buffer, size_t(n));
    if (const size_t end = w.text.find('\n'); end != std::string::npos) {
      Request request;
      if (parse(std::string_view(w.text).substr(0, end), request) &&
          into.size() < most) {
        into.push_back(request);
        added = true;
      }
      return true;
    }
    if (w.text.size() > MAX_LINE)
      return true;
  }
}

bool RequestInbox::take(std::vector<Request> &into, size_t most) {
  if (listener_ < 0)
    return false;
  // One look at the socket and at every connection kept: it costs far less
  // than an accept or a read that finds nothing.
  pollfd looks[MAX_WAITING + 1];
  looks[0] = {listener_, POLLIN, 0};
  for (size_t i = 0; i < waiting_.size(); ++i)
    looks[i + 1] = {waiting_[i].fd, POLLIN, 0};
  if (::poll(looks, nfds_t(waiting_.size() + 1), 0) <= 0)
    for (pollfd &look : looks)
      look.revents = 0;
  bool added = false;
  const int64_t now = steadyMs();
  // Those kept from earlier looks first, in the order they came: the rest
  // of a request may have come, or their time has run out.
  size_t kept = 0;
  for (size_t i = 0; i < waiting_.size(); ++i) {
    Waiting &w = waiting_[i];
    if ((looks[i + 1].revents != 0 && finished(w, into, most, added)) ||
        now - w.since >= WAIT_MS) {
      close(w.fd);
      continue;
    }
    if (kept != i)
      waiting_[kept] = std::move(w);
    ++kept;
  }
  waiting_.resize(kept);
  if ((looks[0].revents & POLLIN) == 0)
    return added;
  for (int taken = 0; taken < MOST_ACCEPTED; ++taken) {
    const int fd =
        accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
      break; // none left; a failure is tried again at the next look
    Waiting w{fd, {}, now};
    if (!sameUser(fd) || finished(w, into, most, added)) {
      close(fd);
      continue;
    }
    if (waiting_.size() >= MAX_WAITING) {
      close(waiting_.front().fd);
      waiting_.erase(waiting_.begin());
    }
    waiting_.push_back(std::move(w));
  }
  return added;
}

} // namespace device::instance
