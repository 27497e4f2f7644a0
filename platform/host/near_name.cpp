/*
 * Builds a hint to append to a message about a mistyped name.
 */
#include "near_name.h"

#include "win32/words.h"

std::string choices_hint(const std::string& name, const std::vector<std::string>& names, const std::string& what) {
  const std::string near = win32::near_name(name, names);
  // An empty near leaves only the --info part, its leading space included.
  return (near.empty() ? "" : "; did you mean \"" + near + "\"?") + " (nivra-plot --info lists the " + what + ")";
}
