/*
 * Allocates the pixels, widening both sides before multiplying so the product cannot overflow int.
 */
#include "tools/artwork/image.h"

namespace artwork {

Image::Image(int width, int height, Rgba fill)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(width) *
                  static_cast<std::size_t>(height),
              fill) {}

} // namespace artwork
