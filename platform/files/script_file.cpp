/*
 * Reads a script through readRegularFile with a size limit and turns each fault into one line that
 * names the quoted path. The text is handed on unparsed.
 */
#include "platform/files/script_file.h"

#include "platform/base/quote.h"
#include "platform/base/regular_file.h"

namespace device::files {

bool readScriptFile(const std::string &path, std::string &text,
                    std::string &error) {
  const std::string name = base::quoted(path);
  base::ReadRules rules;
  rules.most = MAX_SCRIPT_BYTES;
  base::ReadOutcome read = readRegularFile(path, rules, text);
  switch (read.fault) {
  case base::ReadFault::None:
    return true;
  case base::ReadFault::Kind:
    error = name + " is " + base::kindOf(read.kind) + ", not a script file";
    break;
  case base::ReadFault::Size:
    error = name + " is larger than the 16 MiB (" +
            std::to_string(MAX_SCRIPT_BYTES) + " bytes) a script may have";
    break;
  // The remaining faults have no wording of their own here, so the reader's reason is passed on.
  default:
    error = "cannot read " + name + ": " + read.reason;
  }
  return false;
}

} // namespace device::files
