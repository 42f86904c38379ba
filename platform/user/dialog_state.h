// What a modal dialog keeps while it runs.
#pragma once

#include "platform/winapi.h"

namespace device::user {

struct DialogState {
  DLGPROC proc = nullptr;
  bool ended = false;
  INT_PTR result = 0;
  int defaultId = IDOK;    // what Enter sends: the default button's id
  bool doneButton = false; // "ok" at the right of the taskbar
  HFONT font = nullptr;
  int unitX = 4; // average character width of the dialog font, pixels
  int unitY = 8; // character height of the dialog font, pixels
};

} // namespace device::user
