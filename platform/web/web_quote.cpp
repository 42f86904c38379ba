// The page's way to the device's quoting: a message the page shows about
// outside text (a recording's name) quotes it as every device message does.
#include "platform/base/quote.h"

#include <emscripten/emscripten.h>

#include <string>

extern "C" EMSCRIPTEN_KEEPALIVE const char *
orvalis_web_quoted(const char *text) {
  static std::string out;
  out = device::base::quoted(text ? text : "");
  return out.c_str();
}
