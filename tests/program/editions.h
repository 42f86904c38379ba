// The two programs as the tests play them: where each is, the pace of the
// game played and the keys that start play.
#pragma once

#include "tests/program/headless_run.h"
#include "tests/program/snake_pilot.h"

#include <cstdint>
#include <string>

namespace progtest {

struct Edition {
  std::string name;    // for test names and messages
  std::string program; // the built program
  uint32_t interval;   // milliseconds between moves at the pace played
  Script opening;      // the keys that start play
  uint32_t firstLook;  // a time after the first 15 moves (the first wrap)
  bool menu;           // the edition with the difficulty menu
};

// quarnel played at "Easy" (5 moves a second: one every 200 ms), chosen at
// 300 ms.
Edition menuEdition();
// quarnel-fixedpace: 14 moves a second on a millisecond clock, one move
// every 72 ms (the first whole millisecond count at or past 1000 / 14).
Edition fixedEdition();

inline SnakePilot pilotFor(const Edition &edition, const std::string &dir) {
  return SnakePilot(dir, edition.program, edition.opening, edition.interval,
                    edition.firstLook);
}

} // namespace progtest
