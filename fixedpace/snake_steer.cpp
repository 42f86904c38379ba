// Steering of the fixed-pace edition: every arrow sets its heading, the
// opposite of the present one included.
#include "core/snake.h"

void Snake::steer(UINT key) {
  switch (key) {
  case VK_LEFT:
    direction = Direction::Left;
    break;
  case VK_UP:
    direction = Direction::Up;
    break;
  case VK_RIGHT:
    direction = Direction::Right;
    break;
  case VK_DOWN:
    direction = Direction::Down;
    break;
  default:
    break;
  }
}
