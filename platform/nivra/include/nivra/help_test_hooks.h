// What tests and the host program may observe of the host's help function.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nivra_test {

struct Help_Call {
  std::u16string help_file;
  std::u16string topic;
  std::uintptr_t data;
};

// Every call of _DoHtmlHelp since the last clear, in order.
const std::vector<Help_Call>& help_calls();
void clear_help_calls();

}  // namespace nivra_test
