// Suggestions for names a user mistyped.
#pragma once

#include <string>
#include <vector>

// "; did you mean "NEAR"?" when a name is near, then " (nivra-plot --info
// lists the WHAT)".
std::string choices_hint(const std::string& name, const std::vector<std::string>& names, const std::string& what);
