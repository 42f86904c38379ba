// The program's rhythm as the desktop window sees it from its poll points.
// The game in play polls its queue and the clock without rest and moves
// when the clock reads one interval past its last move; the clock moves
// only at poll points and a move sets the tick it counts from, so its moves
// come exactly one interval apart on the handset's clock. Once two
// intervals between the program's actions are equal, the window can tell
// when the next one falls due and need not wake every millisecond before.
// The menu sleeps between its frames and polls its queue once in between:
// once it has done so twice, that one poll need not wait for its
// millisecond, since the sleep after it waits for it too.
#pragma once

#include <cstdint>
#include <optional>

namespace device::desktop {

class PollRhythm {
public:
  // An empty poll ended its run of the program: `acted` when the program
  // made a call of its own since the poll point before, having read the
  // clock at `tick` (the handset's ms since the start).
  void polled(uint64_t tick, bool acted) {
    ++polls_;
    if (!acted)
      return;
    if (seen_ < 3)
      ++seen_;
    before_ = last_;
    last_ = latest_;
    latest_ = tick;
  }

  // A sleep or a blocking wait: the program's pace may change there, so
  // its rhythm is learnt again from then on. (An action off the rhythm
  // needs no reset: it makes the intervals unequal.)
  void reset() { seen_ = 0; }

  // The program sleeps: its rhythm starts again, and the empty polls since
  // its last sleep are counted.
  void slept() {
    reset();
    pollsBetween_[0] = pollsBetween_[1];
    pollsBetween_[1] = polls_;
    polls_ = 0;
    if (sleeps_ < 2)
      ++sleeps_;
  }

  // A blocking wait: neither rhythm holds across it.
  void waited() {
    reset();
    sleeps_ = 0;
    polls_ = 0;
  }

  // Whether the empty poll just counted is the first since a sleep, when
  // between each of the last sleeps the program polled exactly once: the
  // next poll point is then foreseen to be a sleep.
  bool sleepFollows() const {
    return sleeps_ == 2 && polls_ == 1 && pollsBetween_[0] == 1 &&
           pollsBetween_[1] == 1;
  }

  // When the program next acts if it keeps its rhythm: one interval after
  // its last action, when the two intervals before were equal.
  std::optional<uint64_t> nextAction() const {
    if (seen_ < 3 || latest_ <= last_ || latest_ - last_ != last_ - before_)
      return std::nullopt;
    return latest_ + (latest_ - last_);
  }

private:
  int seen_ = 0; // actions seen since the last reset, up to three
  uint64_t before_ = 0, last_ = 0, latest_ = 0;
  int sleeps_ = 0;            // sleeps seen since a wait, up to two
  int polls_ = 0;             // empty polls since the last sleep or wait
  int pollsBetween_[2] = {0}; // empty polls before each of the last sleeps
};

} // namespace device::desktop
