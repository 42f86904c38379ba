#include "platform/desktop/sdl_keys.h"

namespace device::desktop {

UINT virtualKeyFor(SDL_Keycode key) {
  // Letters and digits follow the desktop's layout, as typed.
  if (key >= SDLK_a && key <= SDLK_z)
    return UINT('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9)
    return UINT('0' + (key - SDLK_0));
  switch (key) {
  // The numeric keypad is the direction pad and its 5 the action key, as
  // on handset emulators.
  case SDLK_LEFT:
  case SDLK_KP_4:
    return VK_LEFT;
  case SDLK_UP:
  case SDLK_KP_8:
    return VK_UP;
  case SDLK_RIGHT:
  case SDLK_KP_6:
    return VK_RIGHT;
  case SDLK_DOWN:
  case SDLK_KP_2:
    return VK_DOWN;
  case SDLK_RETURN:
  case SDLK_KP_ENTER:
  case SDLK_KP_5:
    return VK_RETURN;
  case SDLK_ESCAPE:
    return VK_ESCAPE;
  case SDLK_F1: // the left soft key
    return VK_F1;
  case SDLK_F2: // the right soft key
    return VK_F2;
  case SDLK_BACKSPACE:
    return VK_BACK;
  case SDLK_TAB:
    return VK_TAB;
  case SDLK_SPACE:
    return VK_SPACE;
  default:
    return 0;
  }
}

} // namespace device::desktop
