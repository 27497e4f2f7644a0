#include "whole_number.h"

#include <charconv>

#include "plot_job.h"

std::optional<std::int64_t> whole_number(const std::string& text, std::int64_t least, std::int64_t most) {
  const bool negative = !text.empty() && text[0] == '-';
  std::string_view digits(text);
  digits.remove_prefix(negative ? 1 : 0);
  const bool hexadecimal = digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
  digits.remove_prefix(hexadecimal ? 2 : 0);
  // from_chars takes no sign and no blanks of its own, so the digits stand alone.
  if (digits.empty() || digits[0] == '-' || digits[0] == '+') return std::nullopt;
  std::uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, hexadecimal ? 16 : 10);
  if (error != std::errc() || end != digits.data() + digits.size() || magnitude > (std::uint64_t(1) << 62)) {
    return std::nullopt;
  }
  const std::int64_t value = negative ? -std::int64_t(magnitude) : std::int64_t(magnitude);
  if (value < least || value > most) return std::nullopt;
  return value;
}

std::int32_t option_number(const std::string& option, const std::string& text, std::int32_t least,
                           std::int32_t most) {
  const std::optional<std::int64_t> value = whole_number(text, least, most);
  if (!value) {
    throw Plot_Error{option + ": \"" + text + "\" is not a whole number from " + std::to_string(least) + " to " +
                     std::to_string(most)};
  }
  return static_cast<std::int32_t>(*value);
}
