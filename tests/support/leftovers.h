// What a replaced whole file may leave behind: its temporaries, named
// "<name>.tmp-XXXXXXXX" beside it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

inline std::vector<std::string> temporaries_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code none;  // a folder never made holds none
  for (const auto& entry : std::filesystem::directory_iterator(folder, none)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".tmp-") != std::string::npos) names.push_back(name);
  }
  return names;
}
