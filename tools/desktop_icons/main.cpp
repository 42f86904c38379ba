// orvalis_desktop_icon: writes a program's icon, as its compiled resources
// hold it, as PNG files for the desktop's icon theme. Run by the build; see
// usage() below.
#include "tools/desktop_icons/icon_fit.h"
#include "tools/desktop_icons/icon_group.h"
#include "tools/desktop_icons/rgba_png.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace desktopicons;

namespace {

// The usage text spells this limit out, so the two must change together.
constexpr int MAX_SIZE = 256;

void usage() {
  std::fputs("usage: orvalis_desktop_icon PROGRAM.res GROUP SIZE:OUT.png...\n"
             "Writes icon group GROUP (a number) at each SIZE (1 to 256) as\n"
             "a SIZE x SIZE PNG with alpha.\n",
             stderr);
}

bool parseInt(std::string_view text, int &value) {
  auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: "48x" stops early and is refused, as are an empty text and a
  // value too large for int.
  return ec == std::errc() && end == text.data() + text.size();
}

int fail(const std::string &message) {
  std::fprintf(stderr, "orvalis_desktop_icon: %s\n", message.c_str());
  return 1;
}

} // namespace

int main(int argc, char **argv) {
  int group = 0;
  // Four arguments are the program's own name, the resource file, the group and at least one
  // output. The upper limit lets the group fit the uint16_t cast below.
  if (argc < 4 || !parseInt(argv[2], group) || group < 1 || group > 0xFFFF) {
    usage();
    return 2;
  }
  struct Output {
    int size;
    std::string path;
  };
  std::vector<Output> outputs;
  // Every output is parsed before any file is opened, so a mistake in the last one leaves nothing
  // half done.
  for (int i = 3; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Splits at the first colon, so the path may contain others: 48:a:b.png means size 48 and path
    // a:b.png.
    const size_t colon = arg.find(':');
    Output o{0, {}};
    if (colon == std::string_view::npos || colon + 1 == arg.size() ||
        !parseInt(arg.substr(0, colon), o.size) || o.size < 1 ||
        o.size > MAX_SIZE) {
      usage();
      return 2;
    }
    o.path = std::string(arg.substr(colon + 1));
    outputs.push_back(std::move(o));
  }

  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream bytes;
  // Inserting a stream buffer that yields no bytes counts as failure, so an empty file ends here
  // just like one that cannot be opened.
  if (!(bytes << in.rdbuf()) || in.bad())
    return fail(std::string("cannot read ") + argv[1]);
  const std::string text = bytes.str();
  const std::vector<uint8_t> res(text.begin(), text.end());
  std::vector<GroupImage> images;
  std::string error;
  if (!readIconGroup(res.data(), res.size(), uint16_t(group), images, error))
    return fail(std::string(argv[1]) + ": " + error);
  // Stops at the first failure; files already written for earlier sizes stay.
  for (const Output &o : outputs)
    if (!writeRgbaPng(iconForSize(images, o.size), o.path, error))
      return fail(error);
  return 0;
}
