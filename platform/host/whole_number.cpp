/*
 * Parses option text through win32::whole_number and turns an empty result into a usage error that
 * quotes the text.
 */
#include "whole_number.h"

#include <optional>

#include "plot_job.h"
#include "win32/words.h"

std::int32_t option_number(const std::string& option, const std::string& text, std::int32_t least,
                           std::int32_t most) {
  const std::optional<std::int64_t> value = win32::whole_number(text, least, most);
  if (!value) {
    throw usage_error(option + ": \"" + text + "\" is not a whole number from " + std::to_string(least) + " to " +
                      std::to_string(most));
  }
  // Narrowing loses nothing for a value within the two 32-bit bounds.
  return static_cast<std::int32_t>(*value);
}
