#include "platform/files/script_file.h"

#include "platform/base/quote.h"
#include "platform/base/regular_file.h"

namespace device {

bool readScriptFile(const std::string &path, std::string &text,
                    std::string &error) {
  const std::string name = quoted(path);
  ReadRules rules;
  rules.most = MAX_SCRIPT_BYTES;
  ReadOutcome read = readRegularFile(path, rules, text);
  switch (read.fault) {
  case ReadFault::None:
    return true;
  case ReadFault::Kind:
    error = name + " is " + kindOf(read.kind) + ", not a script file";
    break;
  case ReadFault::Size:
    error = name + " is larger than the 16 MiB (" +
            std::to_string(MAX_SCRIPT_BYTES) + " bytes) a script may have";
    break;
  default:
    error = "cannot read " + name + ": " + read.reason;
  }
  return false;
}

} // namespace device
