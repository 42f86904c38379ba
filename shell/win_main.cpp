// The process entry: start-up, then the game's own loop until the quit
// message. The exit code is that loop's result, 0.
#include "core/game.h"
#include "shell/globals.h"
#include "shell/init_instance.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine,
                   int showCommand) {
  (void)previous;
  (void)commandLine;
  if (!initInstance(instance, showCommand))
    return 0;
  int result;
  {
    Game game(g_mainWindow, instance);
    game.newGame();
    result = game.run();
  }
  return result;
}
