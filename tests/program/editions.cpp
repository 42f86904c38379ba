/*
 * Builds each edition's record afresh, its first look 17 intervals into play.
 */
#include "tests/program/editions.h"

namespace progtest {

// Play waits for the Enter, so the look is at 300 + 3400 = 3700 ms.
Edition menuEdition() {
  Edition edition;
  edition.name = "quarnel";
  edition.program = quarnelPath();
  edition.interval = 200;
  edition.opening.key(300, "RETURN");
  edition.firstLook = 300 + 17 * edition.interval;
  edition.menu = true;
  return edition;
}

// The opening script stays empty; 17 * 72 gives 1224 ms.
Edition fixedEdition() {
  Edition edition;
  edition.name = "fixedpace";
  edition.program = fixedpacePath();
  edition.interval = 72;
  edition.firstLook = 17 * edition.interval;
  edition.menu = false;
  return edition;
}

} // namespace progtest
