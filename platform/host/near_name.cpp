#include "near_name.h"

#include <algorithm>
#include <cctype>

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

namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

std::string near_name(const std::string& name, const std::vector<std::string>& names) {
  constexpr std::size_t kFarthest = 2;
  std::string nearest;
  std::size_t least = kFarthest + 1;
  for (const std::string& candidate : names) {
    // A slip of the shift key is no letter off.
    const std::size_t distance = edit_distance(lower(name), lower(candidate));
    if (distance < least) {
      least = distance;
      nearest = candidate;
    }
  }
  return nearest;
}

std::string choices_hint(const std::string& name, const std::vector<std::string>& names, const std::string& what) {
  const std::string near = near_name(name, names);
  return (near.empty() ? "" : "; did you mean \"" + near + "\"?") + " (nivra-plot --info lists the " + what + ")";
}
