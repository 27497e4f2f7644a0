#include "file_commit/made_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "internal.h"

namespace file_commit {

Made_Folders::~Made_Folders() {
  for (auto made = m_made.rbegin(); made != m_made.rend(); ++made) {
    remove_folder_unless_used(made->parent, made->name.c_str(), made->device, made->inode);
    made->removal.reset();  // before its folder's descriptor goes
    close(made->parent);
  }
}

std::shared_ptr<Folder> Made_Folders::make(const std::string& path, std::string& reason) {
  const auto make_one = [this](int parent, const std::string& name) {
    if (mkdirat(parent, name.c_str(), 0777) != 0) return false;
    // What stands there now is taken for the folder made only if it is this user's.
    struct stat status {};
    if (detail::look(parent, name.c_str(), status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != geteuid()) {
      return true;
    }
    const int kept = fcntl(parent, F_DUPFD_CLOEXEC, 0);
    if (kept < 0) return true;  // it stays, should the run fail
    m_made.push_back({kept, name, status.st_dev, status.st_ino, Removal(kept, name, status.st_dev, status.st_ino)});
    return true;
  };
  int code = 0;
  std::string part;
  bool foreign = false;
  const int fd = detail::walk_to_folder(AT_FDCWD, path, true, make_one, code, part, foreign);
  if (fd >= 0) return std::make_shared<Folder>(fd, path);
  if (foreign) {
    reason = part + ": " + detail::kForeignLink;
  } else {
    // The folder at fault is named when it is not the one asked for.
    reason = "the folder " + path + " cannot be made: " + (part == path ? "" : part + ": ") + std::strerror(code);
  }
  return nullptr;
}

void Made_Folders::keep() {
  for (Made& made : m_made) {
    made.removal.reset();
    close(made.parent);
  }
  m_made.clear();
}

}  // namespace file_commit
