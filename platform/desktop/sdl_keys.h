// Which handset key a desktop key stands for.
#pragma once

#include "platform/winapi.h"

#include <SDL.h>

namespace device::desktop {

// The virtual-key code, or 0 for a key the handset does not have.
UINT virtualKeyFor(SDL_Keycode key);

} // namespace device::desktop
