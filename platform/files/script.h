// Input scripts: the text format of --script, and the strict number syntax
// that scripts and the device options share.
#pragma once

#include "platform/device/options.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace device::files {

// Parses an input script; error names the line number and what is wrong.
bool parseScript(std::string_view text, std::vector<ScriptEvent> &out,
                 std::string &error);

// Decimal digits only: no sign, no spaces, no junk, at most 2^32 - 1.
bool parseUint32(std::string_view text, uint32_t &out);

// parseScript, and the line number each event came from (for checks that
// need more than the line itself, such as a tap against the screen size).
bool parseScriptLines(std::string_view text, std::vector<ScriptEvent> &out,
                      std::vector<int> &lines, std::string &error);

// A key as a script names it: LEFT, RETURN..., else its code as 0x41.
std::string keyText(UINT key);
// One event as a script line (without its newline); parses back to itself.
std::string eventText(const ScriptEvent &event);

} // namespace device::files
