// The one running game: snake, food and fruit pictures, status band, back
// buffer, pacing and (in the menu edition) the difficulty menu. Its run()
// is the program's message loop.
#pragma once

#include "core/geometry.h"
#include "core/snake.h"
#include "core/sprite.h"
#include "draw/canvas.h"
#include "draw/status_band.h"
#include "platform/winapi.h"

#if ORVALIS_MENU_EDITION
#include "core/difficulty_menu.h"
#endif

#include <cstdint>

// Points added for each fruit eaten.
constexpr int FRUIT_POINTS = 8;
// Number of fruit kinds, and of fruit pictures.
constexpr int FRUIT_KINDS = 5;

// The fruit on the playfield. Its picture is borrowed from one of the
// game's fruit sprites and never freed through here.
struct Food {
  HBITMAP bitmap = nullptr;
  LONG x = 0;
  LONG y = 0;
};

class Game {
public:
  // Builds the members; nothing is loaded or drawn until newGame.
  Game(HWND mainWindow, HINSTANCE moduleInstance);
  Game(const Game &) = delete;
  Game &operator=(const Game &) = delete;

  // Starts a game, the first and every later one, freeing what the previous
  // one loaded.
  void newGame();
  // The message loop; returns the code of the quit message.
  int run();

  // Whether a move is due at the given pace (moves per second); the time of
  // the move is recorded when it is.
  bool moveDue(int movesPerSecond);

  // Draws snake and food into the back buffer and presents it.
  void drawScene();
  // Paint the snake's moving ends black, before the snake advances.
  void eraseHead();
  void eraseTail();

  // Puts a fruit of a random kind at a random place inside the playfield.
  void placeFood(const RECT &playfield);
  // Whether the head cell touches or overlaps the fruit's cell.
  bool foodEaten() const;
  void eraseFood();
  // Whether the head ran into this trail cell: the same cell exactly.
  static bool hitsTrail(const CellRect &headCell, const CellRect &trailCell);

private:
  friend class GameInspector; // lets the tests look inside

  // The start of every game in both editions: back buffer, pictures, the
  // snake at (0, 0) with no trail, score 0 and the first fruit.
  void prepareGame();
  // Takes at most one message, without waiting, and hands it on: a key to
  // handleKey, then every message to the window procedure. True when it
  // was the quit message, whose code is then in exitCode.
  bool takeMessage(int &exitCode);
  // Where a key-down goes: the menu or the snake (each edition decides).
  void handleKey(UINT key);
  // One move of the play phase: erase, advance, collide, eat, draw.
  void playMove();
  // The first move of a game is due at once, whatever the clock says.
  void restartClock();
  // Whether the head's cell is one of the trail's cells.
  bool headOnTrail() const;

  Sprite fruitSprites[FRUIT_KINDS];
  StatusBand statusBand;
  Food food;
  Canvas canvas;
  HWND window = nullptr;
  HINSTANCE instance = nullptr;
  Snake snake;
#if ORVALIS_MENU_EDITION
  DifficultyMenu menu;
#endif
  // GetTickCount of the last move, in milliseconds; differences are taken
  // in unsigned arithmetic, so they stay right across the tick wrap.
  uint32_t lastMoveTime = 0;
  // Set by a new game until its first move.
  bool firstMovePending = true;
#if ORVALIS_MENU_EDITION
  bool inMenu = false;
  int pace = 0; // moves per second, set by the menu choice
#endif
};
