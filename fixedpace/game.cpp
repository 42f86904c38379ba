// Start and loop of the fixed-pace edition: no menu, every game moves at
// the same pace from its first pass, and a lost game starts the next at once.
#include "core/game.h"

namespace {

// Moves per second of every game.
constexpr int FIXED_PACE = 14;

} // namespace

void Game::newGame() { prepareGame(); }

int Game::run() {
  // Never rests: between moves it polls the queue and the clock.
  for (;;) {
    MSG message;
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        return static_cast<int>(message.wParam);
      }
      if (message.message == WM_KEYDOWN) {
        snake.steer(static_cast<UINT>(message.wParam));
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (moveDue(FIXED_PACE)) {
      playMove();
    }
  }
}
