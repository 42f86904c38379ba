// Plays the game through scripts: steers the snake to the fruit and turns it
// back into its own trail. The fruit lands where the program's random
// numbers put it, so the pilot runs the program up to the moment it needs
// to know more, reads the snake and the fruit from the trace and writes the
// next keys. A run repeats its shorter runs exactly (the headless clock
// moves only when the program waits), so the keys written stay right.
#pragma once

#include "tests/program/headless_run.h"

#include <cstdint>
#include <string>

namespace progtest {

// The playfield of the default 240 x 320 screen: a 240 x 268 client area
// less the 64 rows of the status band and the 12 that make no whole cell.
constexpr int PLAYFIELD_WIDTH = 240;
constexpr int PLAYFIELD_HEIGHT = 192;
constexpr int CELL = 16;

enum class Heading { Up, Right, Down, Left };
const char *keyName(Heading heading);

// How the snake is turned back: with the one key opposite to its last move
// (the menu edition refuses it), or with a key at right angles followed by
// the opposite one before the next move (both editions take it).
enum class Reversal { Straight, ViaRightAngle };

class SnakePilot {
public:
  // opening: the keys that start play (the menu choice, or nothing);
  // interval: the milliseconds between moves at the pace of the game;
  // firstLook: a time by which the game has made its first moves.
  SnakePilot(std::string dir, std::string program, Script opening,
             uint32_t interval, uint32_t firstLook);

  // Steers until count more fruits are eaten. False, with the reason in
  // error, when the program did not do what the pilot foresaw.
  bool eat(int count, std::string &error);
  // Goes straight on until the trail has two cells or more and the head is
  // away from the edges, then presses the keys of the reversal between two
  // moves, so that the next move takes the head back onto the trail. Sets
  // deathMs to the time of that move and keysMs to the time of the first
  // key.
  bool steerIntoTrail(Reversal reversal, std::string &error);

  const Script &script() const { return script_; }
  uint32_t deathMs() const { return deathMs_; }
  uint32_t keysMs() const { return keysMs_; }

private:
  bool observe(uint32_t until, std::string &error);

  std::string dir_;
  std::string program_;
  Script script_;
  uint32_t interval_;
  uint32_t firstLook_;
  Frame last_;
  Heading heading_ = Heading::Right;
  bool growthPending_ = false;
  int score_ = 0; // the last score drawn
  uint32_t deathMs_ = 0;
  uint32_t keysMs_ = 0;
  int runs_ = 0;
};

} // namespace progtest
