// Headless: a help call is recorded, and no viewer opens.
#include "nivra/html_help.h"

#include "nivra/help_test_hooks.h"

namespace {
std::vector<nivra_test::Help_Call>& calls() {
  static std::vector<nivra_test::Help_Call> list;
  return list;
}
}  // namespace

BOOL _DoHtmlHelp(LPCWSTR help_file, LPCWSTR topic, std::uintptr_t data) {
  calls().push_back({help_file ? help_file : u"", topic ? topic : u"", data});
  return TRUE;
}

namespace nivra_test {
const std::vector<Help_Call>& help_calls() { return calls(); }
void clear_help_calls() { calls().clear(); }
}  // namespace nivra_test
