// The desktop device is one per display: every way of writing one display
// gives one device name, and different displays give different ones.
#include "platform/instance/display_session.h"
#include "platform/instance/instance_registry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using device::instance::desktopDeviceName;
using device::instance::displaySession;

// The first three values after the name go to displaySession, where null stands for one that is
// not set; the last two are the expected results.
struct SessionCase {
  const char *name;
  const char *wayland;
  const char *x11;
  const char *runtime;
  const char *session;
  // Null where the exact name is not fixed by the test; then only its beginning is checked.
  const char *device;
};
// Cases print as their names in the test list.
void PrintTo(const SessionCase &c, std::ostream *os) { *os << c.name; }

class DisplaySessionTest : public ::testing::TestWithParam<SessionCase> {};

TEST_P(DisplaySessionTest, NamesTheDisplay) {
  const SessionCase &c = GetParam();
  const std::string session =
      device::instance::displaySession(c.wayland, c.x11, c.runtime);
  EXPECT_EQ(session, c.session);
  const std::string device = device::instance::desktopDeviceName(session);
  // Checked for every case, so names without a fixed expectation must still be ones the registry
  // accepts.
  EXPECT_TRUE(device::instance::InstanceRegistry::validName(device)) << device;
  // Searching backwards from position 0 can match only at the very start, so the result is 0
  // exactly when the name begins with the prefix.
  if (c.device)
    EXPECT_EQ(device, c.device);
  else
    EXPECT_EQ(device.rfind("desktop-", 0), 0u) << device;
}

// The pairs show what must not matter: the screen number after the dot, the unix host forms, and a
// slash at the end of the runtime directory. So ":0.1" gives "x11::0", just as ":0" does. A
// Wayland socket outside the runtime directory keeps its full path.
const SessionCase SESSION_CASES[] = {
    {"LocalDisplay", nullptr, ":0", nullptr, "x11::0", "desktop-x-0"},
    {"LocalDisplayScreen", nullptr, ":0.0", nullptr, "x11::0", "desktop-x-0"},
    {"OtherScreenSameDisplay", nullptr, ":0.1", nullptr, "x11::0",
     "desktop-x-0"},
    {"UnixHost", nullptr, "unix:0", nullptr, "x11::0", "desktop-x-0"},
    {"UnixProtocol", nullptr, "unix/:0.0", nullptr, "x11::0", "desktop-x-0"},
    {"SecondDisplay", nullptr, ":1", nullptr, "x11::1", "desktop-x-1"},
    {"RemoteHost", nullptr, "host.example:10.0", nullptr, "x11:host.example:10",
     "desktop-x-host.example-10"},
    {"Ipv6Host", nullptr, "[::1]:2", nullptr, "x11:[::1]:2", nullptr},
    {"NoColon", nullptr, "0", nullptr, "x11:0", nullptr},
    {"WaylandOverX", "wayland-0", ":0", nullptr, "wayland:wayland-0",
     "desktop-wl-wayland-0"},
    {"WaylandInRuntimeDir", "/run/user/1000/wayland-0", nullptr,
     "/run/user/1000/", "wayland:wayland-0", "desktop-wl-wayland-0"},
    {"WaylandElsewhere", "/srv/wl/wayland-0", nullptr, "/run/user/1000",
     "wayland:/srv/wl/wayland-0", nullptr},
    {"EmptyWaylandIsUnset", "", ":3.0", nullptr, "x11::3", "desktop-x-3"},
    {"NoDisplay", nullptr, nullptr, nullptr, "", "desktop"},
    {"EmptyDisplay", "", "", nullptr, "", "desktop"},
};
INSTANTIATE_TEST_SUITE_P(Displays, DisplaySessionTest,
                         ::testing::ValuesIn(SESSION_CASES),
                         [](const auto &info) { return info.param.name; });

// Devices named for sessions that differ differ too, also when a name is
// made from the session's hash.
TEST(DesktopDeviceName, DiffersForEveryDisplay) {
  // Several of these differ only in punctuation, such as "x11::0" and "x11:0". A name made just by
  // replacing or dropping the characters a device name cannot hold could make such a pair equal.
  const std::vector<std::string> sessions = {"x11::0",
                                             "x11::1",
                                             "x11:host:0",
                                             "x11:host:1",
                                             "x11:[::1]:0",
                                             "x11:[::1]:1",
                                             "x11:0",
                                             "x11:1",
                                             "wayland:wayland-0",
                                             "wayland:wayland-1",
                                             "wayland:/a/b",
                                             "wayland:/a/c",
                                             ""};
  // Equal names fall together in the set, so thirteen sessions must leave thirteen names. The
  // count shows that two collided, but not which.
  std::set<std::string> names;
  for (const std::string &s : sessions)
    names.insert(device::instance::desktopDeviceName(s));
  EXPECT_EQ(names.size(), sessions.size());
}

} // namespace
