#include "core/sprite.h"

Sprite::~Sprite() {
  if (image) {
    DeleteObject(image);
  }
}

void Sprite::setBitmap(HBITMAP bitmap) {
  // Storing the picture already held must not delete it.
  if (image && image != bitmap) {
    DeleteObject(image);
  }
  image = bitmap;
}
