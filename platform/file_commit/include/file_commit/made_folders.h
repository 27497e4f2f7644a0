// The folders a run makes for its output. Those it has not kept are removed,
// if still empty and no other run is writing into them, when it ends
// without its files (a failure, a signal).
#pragma once

#include <string>
#include <vector>

#include "file_commit/removal_list.h"

namespace file_commit {

class Made_Folders {
 public:
  Made_Folders() = default;
  ~Made_Folders();
  Made_Folders(const Made_Folders&) = delete;
  Made_Folders& operator=(const Made_Folders&) = delete;

  // Makes `path` and the folders above it that are missing; false, with the
  // system's reason, when one cannot be made.
  bool make(const std::string& path, std::string& reason);
  // Whether this run made any folder (the innermost is the one asked for).
  bool made() const { return !m_made.empty(); }
  // The run's files are in place: the folders stay.
  void keep();

 private:
  std::vector<std::string> m_made;  // outermost first
  std::vector<Removal> m_removals;
};

}  // namespace file_commit
