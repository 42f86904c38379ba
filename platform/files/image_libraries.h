// libpng and giflib, loaded by their sonames at the first PNG or GIF a run
// writes: a run that writes neither (every windowed start, most headless
// ones) loads neither, nor zlib with them. The calls are the libraries'
// own, through these tables.
#pragma once

#include <gif_lib.h>
#include <png.h>

#include <string>

namespace device::files {

#define ORVALIS_PNG_CALLS(X) X(png_image_write_to_memory) X(png_image_free)

#define ORVALIS_GIF_CALLS(X)                                                   \
  X(EGifOpen)                                                                  \
  X(EGifCloseFile)                                                             \
  X(EGifSetGifVersion)                                                         \
  X(EGifPutScreenDesc)                                                         \
  X(EGifPutExtensionLeader)                                                    \
  X(EGifPutExtensionBlock)                                                     \
  X(EGifPutExtensionTrailer)                                                   \
  X(EGifPutExtension)                                                          \
  X(EGifGCBToExtension)                                                        \
  X(EGifPutImageDesc)                                                          \
  X(EGifPutLine)                                                               \
  X(GifMakeMapObject)                                                          \
  X(GifFreeMapObject)                                                          \
  X(GifQuantizeBuffer)                                                         \
  X(GifErrorString)

#define ORVALIS_IMAGE_CALL(name) decltype(&::name) name = nullptr;
struct PngCalls {
  ORVALIS_PNG_CALLS(ORVALIS_IMAGE_CALL)
};
struct GifCalls {
  ORVALIS_GIF_CALLS(ORVALIS_IMAGE_CALL)
};
#undef ORVALIS_IMAGE_CALL

// The library's calls, loaded at the first call of each; null with `error`
// set to one line naming the library when it cannot be loaded.
const PngCalls *pngCalls(std::string &error);
const GifCalls *gifCalls(std::string &error);

} // namespace device::files
