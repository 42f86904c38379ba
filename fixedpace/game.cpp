// Start and loop of the fixed-pace edition: no menu, every game moves at
// the same pace from its first pass, and a lost game starts the next at once.
#include "core/game.h"

namespace {

// Moves per second of every game.
constexpr int FIXED_PACE = 14;

} // namespace

void Game::newGame() { prepareGame(); }

void Game::handleKey(UINT key) { snake.steer(key); }

int Game::run() {
  // Never rests: between moves it polls the queue and the clock.
  for (;;) {
    int exitCode = 0;
    if (takeMessage(exitCode)) {
      return exitCode;
    }
    if (moveDue(FIXED_PACE)) {
      playMove();
    }
  }
}
