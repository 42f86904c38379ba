// The C library's generator as the handset has it: srand seeds it, rand
// gives values from 0 to 0x7FFF. These definitions take the place of the
// host C library's for the whole program, as the handset's COREDLL would.
#include "platform/device/device.h"

namespace {
uint32_t randState = 1;
} // namespace

extern "C" void srand(unsigned int seed) noexcept { randState = seed; }

extern "C" int rand(void) noexcept {
  randState = randState * 214013u + 2531011u;
  return int((randState >> 16) & 0x7FFF);
}
