/*
 * Reads whole numbers from text, finds the known name closest to a misspelt one, and makes raw
 * bytes printable. Number reading checks the form first and converts afterwards, both over the
 * same stripped digits; name matching ranks lowercased candidates by edit distance. The functions
 * share no state, and a refused number or an unmatched name comes back as an empty result.
 */
#include "win32/words.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "win32/text.h"

namespace win32 {

namespace {

// The unsigned char parameter matters, because tolower is undefined for a negative char.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The digits after the sign and the "0x", and their base.
std::string_view digits_of(std::string_view text, int& base) {
  if (!text.empty() && text[0] == '-') text.remove_prefix(1);
  // A bare "0x" is too short to count as hexadecimal, so it stays base 10 and is refused for its
  // x.
  const bool hexadecimal = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  base = hexadecimal ? 16 : 10;
  return text.substr(hexadecimal ? 2 : 0);
}

}  // namespace

bool is_whole_number(std::string_view text) {
  int base = 10;
  const std::string_view digits = digits_of(text, base);
  const auto digit = [base](unsigned char c) { return base == 16 ? std::isxdigit(c) != 0 : std::isdigit(c) != 0; };
  return !digits.empty() && std::all_of(digits.begin(), digits.end(), digit);
}

// Reads "-0x1F" as the digits 1F in base 16, magnitude 31, value -31. Both bounds are inclusive.
std::optional<std::int64_t> whole_number(std::string_view text, std::int64_t least, std::int64_t most) {
  if (!is_whole_number(text)) return std::nullopt;
  int base = 10;
  const std::string_view digits = digits_of(text, base);
  std::uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
  // The cap of 2^62 keeps the cast and the negation below within the range of int64_t.
  if (error != std::errc() || end != digits.data() + digits.size() || magnitude > (std::uint64_t(1) << 62)) {
    return std::nullopt;
  }
  const std::int64_t value = text[0] == '-' ? -std::int64_t(magnitude) : std::int64_t(magnitude);
  if (value < least || value > most) return std::nullopt;
  return value;
}

// Levenshtein distance kept in a single row: before pass i, row[j] is the cost of turning the
// first i-1 characters of a into the first j of b. For "ab" and "b" the row goes 0 1, then 1 1,
// then 2 1, which gives 1.
std::size_t edit_distance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string near_name(const std::string& name, const std::vector<std::string>& names) {
  constexpr std::size_t kFarthest = 2;
  std::string nearest;
  std::size_t least = kFarthest + 1;
  for (const std::string& candidate : names) {
    // A slip of the shift key is no letter off.
    const std::size_t distance = edit_distance(lower(name), lower(candidate));
    // The strict comparison lets the first of equally near names win; three or more edits leave
    // the result empty.
    if (distance < least) {
      least = distance;
      nearest = candidate;
    }
  }
  return nearest;
}

std::string escaped(std::string_view text) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // A sequence's length from its first byte; a stray byte is escaped alone.
    const std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    // The length is tested first because substr would quietly clip a sequence that the end of the
    // text cuts off.
    if (n > 1 && text.size() - i >= n && is_utf8(text.substr(i, n))) {
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    if (n == 1 && c >= 0x20 && c != 0x7F) {
      out += static_cast<char>(c);
    } else {
      // Only one byte is consumed, so reading resumes right after a broken lead byte. A newline
      // becomes \x0a.
      out += std::string("\\x") + kHex[c >> 4] + kHex[c & 0xF];
    }
    ++i;
  }
  return out;
}

}  // namespace win32
