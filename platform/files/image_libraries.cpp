/*
 * Opens libpng and giflib at run time and fills a table of function pointers for each. pngCalls()
 * and gifCalls() hand load() a finder, which stops at the first name the library lacks.
 */
#include "platform/files/image_libraries.h"

#include "platform/base/quote.h"

#include <dlfcn.h>

namespace device::files {

namespace {

// Every call of the table found in the library, or false with `error`
// set. Never unloaded: what it wrote may still be freed by it.
template <typename Calls, typename Fill>
bool load(const char *soname, Calls &calls, std::string &error, Fill fill) {
  // RTLD_NOW makes an unresolved function fail here instead of at a later call.
  void *library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    error =
        "cannot load " + std::string(soname) + ": " + base::escaped(dlerror());
    return false;
  }
  const char *missing = fill(library, calls);
  if (missing) {
    error = std::string(soname) + " has no " + missing;
    return false;
  }
  return true;
}

// Expands inside a finder, using its `library` and `calls`, and returns the missing name from it.
// decltype takes only the type, so no link to the library is needed.
#define ORVALIS_IMAGE_FIND(name)                                               \
  calls.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));     \
  if (!calls.name)                                                             \
    return #name;

const char *findPng(void *library, PngCalls &calls) {
  ORVALIS_PNG_CALLS(ORVALIS_IMAGE_FIND)
  return nullptr;
}

const char *findGif(void *library, GifCalls &calls) {
  ORVALIS_GIF_CALLS(ORVALIS_IMAGE_FIND)
  return nullptr;
}

#undef ORVALIS_IMAGE_FIND

} // namespace

const PngCalls *pngCalls(std::string &error) {
  static std::string failure;
  static PngCalls calls;
  // Runs once, so a failed load is not tried again: `failure` keeps the message for later calls.
  static const bool loaded = load(ORVALIS_PNG_SONAME, calls, failure, findPng);
  error = failure;
  return loaded ? &calls : nullptr;
}

const GifCalls *gifCalls(std::string &error) {
  static std::string failure;
  static GifCalls calls;
  static const bool loaded = load(ORVALIS_GIF_SONAME, calls, failure, findGif);
  error = failure;
  return loaded ? &calls : nullptr;
}

} // namespace device::files
