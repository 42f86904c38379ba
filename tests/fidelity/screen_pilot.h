// Steers the snake of a program under Wine from what its screen shows: to
// the fruit, then back into its own trail. Wine gives no trace to read, so
// the snake's cells and the fruit are read from screenshots; a turn that
// comes a move late only costs a pass round the playfield, since the snake
// wraps at the edges and the next turn aims at the fruit's other axis.
#pragma once

#include "tests/fidelity/wine_desktop.h"

#include <string>

namespace fidelity {

// Plays from the start of a game in the window's client area until count
// fruits are eaten, then turns the snake back onto its trail until the
// box titled deathTitle shows. False, with the reason, if it never does.
bool playUntilDeath(WineDesktop &desktop, const Geometry &client, int count,
                    const std::string &deathTitle, std::string &error);

} // namespace fidelity
