// Suggestions for names a user mistyped.
#pragma once

#include <string>
#include <vector>

// How many letters must change, be added or dropped to turn `a` into `b`.
std::size_t edit_distance(const std::string& a, const std::string& b);

// The one of `names` nearest to `name`, the first of those as near, when it
// is at most two letters off, letter case aside; empty when none is.
std::string near_name(const std::string& name, const std::vector<std::string>& names);

// "; did you mean "NEAR"?" when a name is near, then " (nivra-plot --info
// lists the WHAT)".
std::string choices_hint(const std::string& name, const std::vector<std::string>& names, const std::string& what);
