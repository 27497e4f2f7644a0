// Suggestions for names a user mistyped.
#pragma once

#include <string>
#include <vector>

// How many letters must change, be added or dropped to turn `a` into `b`.
std::size_t edit_distance(const std::string& a, const std::string& b);

// The first of `names` that is one or two letters off `name`; empty when none is.
std::string near_name(const std::string& name, const std::vector<std::string>& names);

// "; did you mean "NEAR"?" when a name is near, then " (nivra-plot --info
// lists the WHAT)".
std::string choices_hint(const std::string& name, const std::vector<std::string>& names, const std::string& what);
