// A running copy looks at its socket every few milliseconds while it plays.
// The look is measured with no client and with as many silent clients as it
// keeps (connected, nothing sent), beside the bound it is judged against: one
// non-blocking poll() of a listening socket that has nothing for it.
#include "platform/instance/instance_registry.h"
#include "platform/instance/request_inbox.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

sockaddr_un addressOf(const std::string &path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return address;
}

// A registry of a device of its own in a folder of its own, its window
// listed, and `silent` clients connected to its socket that send nothing.
class SilentPeers {
public:
  explicit SilentPeers(int silent) {
    char folder[] = "/tmp/orvalis-bench-registry-XXXXXX";
    folder_ = mkdtemp(folder) ? folder : "";
    registry_ = std::make_unique<device::instance::InstanceRegistry>(
        "bench-" + std::to_string(getpid()), folder_ + "/devices");
    registry_->publish({{L"Orvalis", L"Orvalis", 1}});
    const sockaddr_un address =
        addressOf(folder_ + "/devices/bench-" + std::to_string(getpid()) + "/" +
                  std::to_string(getpid()) + ".sock");
    for (int i = 0; i < silent; ++i) {
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (connect(fd, reinterpret_cast<const sockaddr *>(&address),
                  sizeof address) == 0)
        peers_.push_back(fd);
      else
        close(fd);
    }
  }
  ~SilentPeers() {
    for (int fd : peers_)
      close(fd);
    registry_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  SilentPeers(const SilentPeers &) = delete;
  SilentPeers &operator=(const SilentPeers &) = delete;

  bool ready(int silent) const {
    return registry_->takesRequests() && int(peers_.size()) == silent;
  }
  bool look() { return registry_->receive(); }

private:
  std::string folder_;
  std::unique_ptr<device::instance::InstanceRegistry> registry_;
  std::vector<int> peers_;
};

// Few enough looks that no silent client reaches the age at which it is
// dropped, so that every look has all of them to read.
constexpr int LOOKS = 20000;

void Figure_RegistryLook(benchmark::State &state) {
  const int silent = int(state.range(0));
  SilentPeers peers(silent);
  if (!peers.ready(silent)) {
    state.SkipWithError("no socket, or a client could not connect");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(peers.look());
}
BENCHMARK(Figure_RegistryLook)
    ->Arg(0)
    ->Arg(int(device::instance::RequestInbox::MAX_WAITING))
    ->Iterations(LOOKS);

void Baseline_PollListeningSocket(benchmark::State &state) {
  char folder[] = "/tmp/orvalis-bench-poll-XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no folder");
    return;
  }
  const std::string path = std::string(folder) + "/s";
  const sockaddr_un address = addressOf(path);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) !=
          0 ||
      listen(fd, 16) != 0)
    state.SkipWithError("no socket");
  for (auto _ : state) {
    pollfd listening{fd, POLLIN, 0};
    benchmark::DoNotOptimize(::poll(&listening, 1, 0));
  }
  close(fd);
  unlink(path.c_str());
  rmdir(folder);
}
BENCHMARK(Baseline_PollListeningSocket)->Iterations(LOOKS);

} // namespace
