// A picture and the place of its top-left corner on the client area.
#pragma once

#include "platform/winapi.h"

class Sprite {
public:
  Sprite() = default;
  ~Sprite();
  // The picture is owned: a copy would delete it twice.
  Sprite(const Sprite &) = delete;
  Sprite &operator=(const Sprite &) = delete;

  HBITMAP bitmap() const { return image; }
  // Takes the picture over; the one held before is deleted.
  void setBitmap(HBITMAP bitmap);

protected:
  LONG x = 0;
  LONG y = 0;

private:
  HBITMAP image = nullptr;
};
