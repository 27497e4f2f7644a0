// What a replaced whole file may leave behind: its temporaries, named
// "<name>.nivra-tmp-<process>-XXXXXXXXXXXX" beside it where the file system
// has no files without a name, or given such a name for a moment as they
// are committed.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

inline std::vector<std::string> temporaries_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code none;  // a folder never made holds none
  for (const auto& entry : std::filesystem::directory_iterator(folder, none)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".nivra-tmp-") != std::string::npos) names.push_back(name);
  }
  return names;
}

// How many files without a name, holding data (or, with `empty_too`, not
// yet), process `pid` has open in `folder`: the temporaries of whole files
// being written there.
inline std::size_t unnamed_files_of(pid_t pid, const std::filesystem::path& folder, bool empty_too = false) {
  std::error_code none;
  const std::string prefix = std::filesystem::canonical(folder, none).string() + "/";
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", none)) {
    std::error_code gone;  // closed meanwhile
    const std::string target = std::filesystem::read_symlink(entry.path(), gone).string();
    if (gone || target.rfind(prefix, 0) != 0 || target.find(" (deleted)") == std::string::npos) continue;
    if ((empty_too || std::filesystem::file_size(entry.path(), gone) > 0) && !gone) ++count;
  }
  return count;
}
