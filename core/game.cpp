// Start and loop of the menu edition: every game begins with the difficulty
// menu, whose choice sets the pace.
#include "core/game.h"

namespace {

// How long the loop rests between two frames of the menu.
constexpr DWORD MENU_FRAME_MILLISECONDS = 30;
// Moves per second added by each step down the menu.
constexpr int PACE_STEP = 5;

} // namespace

void Game::newGame() {
  prepareGame();
  inMenu = true;
  menu.reset(canvas, instance);
  menu.addItem(L"Easy");
  menu.addItem(L"Medium");
  menu.addItem(L"Hard");
}

void Game::handleKey(UINT key) {
  // Keys of one phase never reach the other's receiver.
  if (inMenu) {
    menu.handleKey(key);
  } else {
    snake.steer(key);
  }
}

int Game::run() {
  for (;;) {
    int exitCode = 0;
    if (takeMessage(exitCode)) {
      return exitCode;
    }
    if (inMenu) {
      RECT client = {0, 0, 0, 0};
      GetClientRect(window, &client);
      menu.draw(client, canvas);
      if (menu.isChosen()) {
        inMenu = false;
        pace = (menu.selection() + 1) * PACE_STEP;
        GetClientRect(window, &client);
        canvas.fill(BLACK_BRUSH, client);
      }
      canvas.present();
      Sleep(MENU_FRAME_MILLISECONDS);
    } else if (moveDue(pace)) {
      // The play phase never rests: it polls the queue and the clock.
      playMove();
    }
  }
}
