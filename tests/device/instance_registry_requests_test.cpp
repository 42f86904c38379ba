// The running copy's socket: a look at it never waits on a peer. A client
// that connects and says nothing, or half a request, holds up no other
// start and loses nothing; what is kept for later is bounded in number and
// in age; and what a peer sends is read strictly.
#include "instance_registry_support.h"

#include "platform/instance/instance_registry.h"
#include "platform/instance/request_inbox.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using device::instance::InstanceRegistry;
using device::instance::RequestInbox;
using registry_test::GAME;
using registry_test::InstanceRegistryTest;

constexpr uintptr_t WINDOW = 0x1234;

// A client of a running copy's socket that sends what the test says, when
// it says. The running copy never answers: its end is open or hung up.
class Peer {
public:
  explicit Peer(const std::string &path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
      return;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr *>(&address),
                            sizeof address) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~Peer() { hangUp(); }
  Peer(const Peer &) = delete;
  Peer &operator=(const Peer &) = delete;

  bool connected() const { return fd_ >= 0; }
  bool send(const std::string &text) const {
    return ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) ==
           ssize_t(text.size());
  }
  void hangUp() {
    if (fd_ >= 0)
      close(fd_);
    fd_ = -1;
  }
  // Whether the running copy has closed its end; asked without waiting.
  bool dropped() const {
    char c;
    const ssize_t n = recv(fd_, &c, 1, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
  }

private:
  int fd_ = -1;
};

using Served = std::vector<std::pair<uintptr_t, bool>>;

// A running copy with its main window listed, and the test's peers of it.
class RequestsTest : public InstanceRegistryTest {
protected:
  void SetUp() override {
    InstanceRegistryTest::SetUp();
    mine_ = std::make_unique<device::instance::InstanceRegistry>(name_, base());
    ASSERT_TRUE(mine_->takesRequests());
    mine_->publish({{GAME, GAME, WINDOW}});
  }
  void TearDown() override {
    mine_.reset();
    InstanceRegistryTest::TearDown();
  }

  std::string socketPath() const {
    return dir() + "/" + std::to_string(getpid()) + ".sock";
  }
  // One look at the socket, and the requests it served.
  Served look() {
    mine_->receive();
    Served served;
    mine_->poll([&](uintptr_t h, bool withOwned) {
      served.push_back({h, withOwned});
    });
    return served;
  }
  // Another start of the device, in a process of its own, asks the running
  // copy to come forward as a second start does.
  int anotherStartAsks(bool withOwned) const {
    return inChild([&] {
      device::instance::InstanceRegistry theirs(name_, base());
      device::instance::InstanceRegistry::Remote r;
      if (!theirs.find(&GAME, &GAME, r))
        return 1;
      return theirs.raise(r, withOwned) ? 0 : 2;
    });
  }
  // Looks until the condition holds, or fails after a patience that only a
  // registry that never lets go would use up.
  bool eventually(const std::function<bool()> &condition) {
    const auto giveUp =
        std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > giveUp)
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  std::unique_ptr<device::instance::InstanceRegistry> mine_;
};

TEST_F(RequestsTest, ASilentClientHoldsUpNobodyAndLosesNothing) {
  Peer silent(socketPath());
  ASSERT_TRUE(silent.connected());
  ASSERT_EQ(anotherStartAsks(true), 0) << "1 not found, 2 not sent";
  EXPECT_EQ(look(), (Served{{WINDOW, true}}))
      << "the request that came after the silent client";
  EXPECT_FALSE(silent.dropped()) << "a client that is slow is not dropped";
  ASSERT_TRUE(
      silent.send(device::instance::RequestInbox::line({WINDOW, false})));
  EXPECT_EQ(look(), (Served{{WINDOW, false}}));
  EXPECT_EQ(look(), Served{}) << "each request is served once";
}

// A socket the caller polls itself (the desktop window's one poll) is
// looked at only when the caller says it turned readable, and on its own
// again only while a request is still coming in on a connection.
TEST_F(RequestsTest, AWatchedSocketIsLookedAtOnlyWhenTold) {
  const int fd = mine_->watchRequests();
  ASSERT_GE(fd, 0);
  ASSERT_EQ(anotherStartAsks(false), 0) << "1 not found, 2 not sent";
  pollfd readable{fd, POLLIN, 0};
  ASSERT_EQ(::poll(&readable, 1, 30000), 1) << "the request never came";
  Served served;
  auto serve = [&](uintptr_t h, bool withOwned) {
    served.push_back({h, withOwned});
  };
  // An unwatched registry looks at its first poll; this one waits.
  mine_->poll(serve);
  EXPECT_EQ(served, Served{}) << "looked without being told";
  mine_->requestsArrived();
  mine_->poll(serve);
  EXPECT_EQ(served, (Served{{WINDOW, false}}));

  served.clear();
  Peer slow(socketPath());
  ASSERT_TRUE(slow.send("raise 4660"));
  ASSERT_EQ(::poll(&readable, 1, 30000), 1);
  mine_->requestsArrived();
  mine_->poll(serve);
  EXPECT_EQ(served, Served{});
  // The rest comes on the connection, not the listener: no one tells.
  ASSERT_TRUE(slow.send(" 0\n"));
  EXPECT_TRUE(eventually([&] {
    mine_->poll(serve);
    return !served.empty();
  }));
  EXPECT_EQ(served, (Served{{4660, false}}));
}

TEST_F(RequestsTest, HalfARequestIsKeptUntilTheRestComes) {
  Peer slow(socketPath());
  ASSERT_TRUE(slow.send("raise 4660"));
  EXPECT_EQ(look(), Served{});
  EXPECT_FALSE(slow.dropped());
  ASSERT_TRUE(slow.send(" 1\n"));
  EXPECT_EQ(look(), (Served{{4660, true}}));
  EXPECT_TRUE(slow.dropped()) << "done with once its request came";
}

// One more than are kept: the oldest goes, the others stay, and a whole
// request is still served.
TEST_F(RequestsTest, TheConnectionsKeptAreBoundedInNumber) {
  std::vector<std::unique_ptr<Peer>> silent;
  for (size_t i = 0; i <= device::instance::RequestInbox::MAX_WAITING; ++i) {
    silent.push_back(std::make_unique<Peer>(socketPath()));
    ASSERT_TRUE(silent.back()->connected()) << i;
  }
  ASSERT_EQ(anotherStartAsks(false), 0);
  EXPECT_EQ(look(), (Served{{WINDOW, false}}));
  EXPECT_TRUE(silent[0]->dropped()) << "the oldest makes room";
  for (size_t i = 1; i < silent.size(); ++i)
    EXPECT_FALSE(silent[i]->dropped()) << i;
}

TEST_F(RequestsTest, TheConnectionsKeptAreBoundedInAge) {
  Peer silent(socketPath());
  ASSERT_TRUE(silent.connected());
  EXPECT_EQ(look(), Served{});
  EXPECT_TRUE(eventually([&] {
    look();
    return silent.dropped();
  })) << "a client that never finishes is kept for ever";
  ASSERT_EQ(anotherStartAsks(true), 0);
  EXPECT_EQ(look(), (Served{{WINDOW, true}}));
}

// ---- What a peer sends is read strictly

struct LineCase {
  const char *name;
  std::string sent; // and then the peer hangs up
  bool served;
  bool withOwned = false;
};
// Cases print as their names in the test list.
void PrintTo(const LineCase &c, std::ostream *os) { *os << c.name; }

class RequestLineTest : public RequestsTest,
                        public ::testing::WithParamInterface<LineCase> {};

TEST_P(RequestLineTest, IsServedOnlyWhenWhole) {
  const LineCase &c = GetParam();
  {
    Peer peer(socketPath());
    ASSERT_TRUE(peer.send(c.sent));
  }
  const Served expected = c.served ? Served{{4660, c.withOwned}} : Served{};
  EXPECT_EQ(look(), expected);
}

const LineCase LINE_CASES[] = {
    {"WithOwned", "raise 4660 1\n", true, true},
    {"WithoutOwned", "raise 4660 0\n", true, false},
    {"FlagNotABit", "raise 4660 2\n", false},
    {"HandleWithJunk", "raise 4660x 1\n", false},
    {"HandleNegative", "raise -4660 1\n", false},
    {"HandleSigned", "raise +4660 1\n", false},
    {"HandleInHex", "raise 0x1234 1\n", false},
    {"HandleTooLarge", "raise 18446744073709551616 1\n", false},
    {"TwoSpaces", "raise  4660 1\n", false},
    {"MoreAfterTheFlag", "raise 4660 1 more\n", false},
    {"OtherVerb", "lower 4660 1\n", false},
    {"NoNewline", "raise 4660 1", false},
    // Whole and well formed, but longer than a request of ours can be.
    {"TooLong",
     "raise " + std::string(device::instance::RequestInbox::MAX_LINE, '0') +
         "4660 1\n",
     false},
};
INSTANTIATE_TEST_SUITE_P(Lines, RequestLineTest,
                         ::testing::ValuesIn(LINE_CASES),
                         [](const auto &info) { return info.param.name; });

} // namespace
