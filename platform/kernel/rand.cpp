// The C library's generator as the handset has it: srand seeds it, rand
// gives values from 0 to 0x7FFF. Under names of the device's own (see
// platform/winapi.h), so that this machine's rand and srand stay the C
// library's for the other libraries in the process.
#include "platform/device/device.h"

namespace {
uint32_t randState = 1;
} // namespace

// Traced only while a device runs: a program may draw numbers before one
// starts, and must not start one by it.
void handsetSrand(unsigned int seed) {
  randState = seed;
  if (device::Device::running()) {
    device::Trace::Scope scope;
    device::Device::get().trace().callVoid("srand", seed);
  }
}

int handsetRand(void) {
  randState = randState * 214013u + 2531011u;
  int value = int((randState >> 16) & 0x7FFF);
  if (device::Device::running()) {
    device::Trace::Scope scope;
    device::Device::get().trace().call("rand", value);
  }
  return value;
}
