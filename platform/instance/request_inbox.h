// The requests to come forward that other starts send to a running copy
// over its socket. Taking them never waits on a peer: the socket and every
// connection are non-blocking, and a connection that has not yet delivered
// its whole request is kept for later looks, a few at a time and not for
// long. A client that connects and says nothing, or half a request, thus
// costs a look no more than one that never came.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct sockaddr_un;

namespace device::instance {

class RequestInbox {
public:
  struct Request {
    uintptr_t handle = 0; // the window, in the process asked
    bool withOwned = false;
  };

  // A request as it travels: "raise HANDLE 0|1" and a newline.
  static std::string line(const Request &request);
  // One line as it came, without its newline; strict, since any process of
  // this user can write one.
  static bool parse(std::string_view text, Request &out);

  // The longest line taken: a connection that sends more is dropped.
  static constexpr size_t MAX_LINE = 64;
  // Connections kept while their request is incomplete; when another comes,
  // the oldest is dropped.
  static constexpr size_t MAX_WAITING = 8;
  // How long a connection may take to deliver its request: as long as a
  // start waits to send one.
  static constexpr int64_t WAIT_MS = 2000;
  // Connections taken at one look, so that a flood cannot hold the program.
  static constexpr int MOST_ACCEPTED = 32;

  RequestInbox() = default;
  ~RequestInbox();
  RequestInbox(const RequestInbox &) = delete;
  RequestInbox &operator=(const RequestInbox &) = delete;

  // Listens at the address; false, and why in `error`, when it cannot.
  bool open(const sockaddr_un &address, std::string &error);
  bool isOpen() const { return listener_ >= 0; }
  // The listening socket, readable when a connection waits; -1 when shut.
  int descriptor() const { return listener_; }
  // Whether a connection's request is still coming in: its socket is not
  // the listener's, so only a look of this inbox's own sees the rest.
  bool awaitsRest() const { return !waiting_.empty(); }
  // Adds the whole requests that have come in to `into` while it holds
  // fewer than `most` (the rest are read and dropped); true when it added
  // one. Only processes of this user are heard.
  bool take(std::vector<Request> &into, size_t most);

private:
  struct Waiting {
    int fd = -1;
    std::string text;  // what came so far, no newline in it yet
    int64_t since = 0; // when it was accepted, steady ms
  };

  bool finished(Waiting &w, std::vector<Request> &into, size_t most,
                bool &added) const;

  int listener_ = -1;
  std::vector<Waiting> waiting_; // oldest first
};

} // namespace device::instance
