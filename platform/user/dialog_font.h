// The font a dialog is laid out and drawn in: the device's face at the
// pixel size whose metrics are those of the font the template names, so
// that the dialog base units are the platform's.
#pragma once

#include "platform/winapi.h"

#include <string>

namespace device::user {

struct DialogFont {
  int pixelSize = 0;
  int unitX = 0; // base units: the average letter width, pixels
  int unitY = 0; // and the character height
};

// For a template's font (point size and face); the point size 0 asks for
// the system font. scale is the screen's (2 on VGA-class screens).
DialogFont chooseDialogFont(int pointSize, const std::wstring &face, int scale);

} // namespace device::user
