#include "file_commit/made_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_commit/folder.h"

namespace file_commit {

Made_Folders::~Made_Folders() {
  m_removals.clear();
  for (auto path = m_made.rbegin(); path != m_made.rend(); ++path) {
    remove_folder_unless_used(AT_FDCWD, path->c_str());  // unless something is in it
  }
}

bool Made_Folders::make(const std::string& path, std::string& reason) {
  // The folder at fault is named when it is not the one asked for.
  const auto failed = [&](const std::string& folder, int error) {
    reason = (folder == path ? "" : folder + ": ") + std::strerror(error);
    return false;
  };
  std::vector<std::string> missing;  // innermost first
  for (std::string current = path;;) {
    struct stat status {};
    if (stat(current.c_str(), &status) == 0) {
      if (S_ISDIR(status.st_mode)) break;
      return failed(current, ENOTDIR);
    }
    if (errno != ENOENT) return failed(current, errno);
    missing.push_back(current);
    std::string parent, name;
    split_path(current, parent, name);
    if (parent == current) break;
    current = parent;
  }
  for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
    // Listed first, so that a signal right after the mkdir still removes it.
    Removal removal(AT_FDCWD, *folder, true);
    if (mkdir(folder->c_str(), 0777) != 0) {
      if (errno == EEXIST) continue;  // made meanwhile by another run: not ours
      return failed(*folder, errno);
    }
    m_made.push_back(*folder);
    m_removals.push_back(std::move(removal));
  }
  return true;
}

void Made_Folders::keep() {
  m_removals.clear();
  m_made.clear();
}

}  // namespace file_commit
