// The C library's generator as the handset has it: srand seeds it, rand
// gives values from 0 to 0x7FFF. These definitions take the place of the
// host C library's for the whole program, as the handset's COREDLL would.
#include "platform/device/device.h"

namespace {
uint32_t randState = 1;
} // namespace

// Traced only while a device runs: the host's libraries may draw numbers
// before one starts, and must not start one by it.
extern "C" void srand(unsigned int seed) noexcept {
  randState = seed;
  if (device::Device::running()) {
    device::Trace::Scope scope;
    device::Device::get().trace().callVoid("srand", seed);
  }
}

extern "C" int rand(void) noexcept {
  randState = randState * 214013u + 2531011u;
  int value = int((randState >> 16) & 0x7FFF);
  if (device::Device::running()) {
    device::Trace::Scope scope;
    device::Device::get().trace().call("rand", value);
  }
  return value;
}
