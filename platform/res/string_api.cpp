// LoadStringW: strings live in bundles of 16, each string a WORD length and
// that many UTF-16 units without a terminator.
#include "platform/device/device.h"
#include "platform/res/module.h"
#include "platform/res/res_text.h"

#include <algorithm>
#include <optional>
#include <string>

namespace device::res {
namespace {

constexpr uint16_t STRING_TYPE = 6;

// String `id` of the module, or nothing when it is missing (an empty string
// counts as missing, as the platform has no way to tell them apart).
std::optional<std::wstring> findString(HINSTANCE instance, UINT id) {
  Module *m = moduleOf(instance);
  if (!m || id / 16 + 1 > 0xFFFF)
    return std::nullopt;
  ResId bundle, type;
  bundle.ordinal = uint16_t(id / 16 + 1);
  type.ordinal = STRING_TYPE;
  const ResEntry *e = m->find(bundle, type);
  if (!e)
    return std::nullopt;
  size_t at = 0; // in UTF-16 units
  const size_t units = e->size / 2;
  for (UINT index = 0;; ++index) {
    if (at >= units)
      return std::nullopt;
    size_t length = wordAt(e->data, at++);
    if (length > units - at)
      return std::nullopt; // the bundle is cut short
    if (index == id % 16) {
      if (length == 0)
        return std::nullopt;
      return wideFromUtf16(e->data + at * 2, length);
    }
    at += length;
  }
}

} // namespace
} // namespace device::res

int WINAPI LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer,
                       int bufferMax) {
  device::Trace::Scope scope;
  int result = 0;
  // The platform's read-only form (bufferMax 0 returns a pointer to the
  // resource's text) cannot work here: the text is UTF-16 and WCHAR is not,
  // so that form finds nothing and leaves the buffer alone.
  if (buffer && bufferMax > 0) {
    std::optional<std::wstring> text = device::res::findString(instance, id);
    size_t n = text ? std::min(text->size(), size_t(bufferMax) - 1) : 0;
    if (n)
      std::copy_n(text->data(), n, buffer);
    buffer[n] = 0;
    result = int(n);
  }
  return device::Device::get().trace().call(
      "LoadStringW", result, instance, id,
      device::TraceText{bufferMax > 0 ? buffer : nullptr, result}, bufferMax);
}
