// Steering of the menu edition: a turn straight back is refused.
#include "core/snake.h"

void Snake::steer(UINT key) {
  // The test is against the heading of this moment, so two quick keys
  // between moves can still turn the snake around.
  switch (key) {
  case VK_LEFT:
    if (direction != Direction::Right) {
      direction = Direction::Left;
    }
    break;
  case VK_UP:
    if (direction != Direction::Down) {
      direction = Direction::Up;
    }
    break;
  case VK_RIGHT:
    if (direction != Direction::Left) {
      direction = Direction::Right;
    }
    break;
  case VK_DOWN:
    if (direction != Direction::Up) {
      direction = Direction::Down;
    }
    break;
  default:
    break;
  }
}
