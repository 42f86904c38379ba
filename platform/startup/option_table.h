// The options a run takes, in one table: the parser, --help and the manual
// pages are all made from it, so none of them can fall behind the others.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace device::startup {

struct OptionInfo {
  std::string_view name;  // "--screen"
  std::string_view value; // what it takes, as --help names it; empty: none
  bool repeatable;
  std::string help;   // what --help says, lower case, no full stop
  std::string manual; // what the manual page adds to it; may be empty

  bool takesValue() const { return !value.empty(); }
};

const std::vector<OptionInfo> &optionTable();
// The option of that name; null when there is none.
const OptionInfo *findOption(std::string_view name);

// The option lines of --help: each option and its value, its text in a
// column of its own, wrapped to 72 columns.
std::string optionsHelp();
// The option list of a manual page, in roff: a tagged paragraph for each.
std::string optionsManual();

} // namespace device::startup
