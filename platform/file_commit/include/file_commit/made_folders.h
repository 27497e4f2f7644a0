// The folders a run makes for its output. Those it has not kept are removed,
// if still the folders made, empty, and no other run is writing into them,
// when it ends without its files (a failure, a signal).
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "file_commit/folder.h"
#include "file_commit/removal_list.h"

namespace file_commit {

class Made_Folders {
 public:
  Made_Folders() = default;
  ~Made_Folders();
  Made_Folders(const Made_Folders&) = delete;
  Made_Folders& operator=(const Made_Folders&) = delete;

  // Opens the folder `path`, making it and the folders above it that are
  // missing, one part at a time through the folder above (links as
  // Folder::open follows them). Null when it cannot, with the reason: "the
  // folder PATH cannot be made: [FOLDER: ]REASON", or "LINK: a link that
  // belongs to another user; it is not followed".
  std::shared_ptr<Folder> make(const std::string& path, std::string& reason);
  // Whether this run made any folder (the innermost is the one asked for).
  bool made() const { return !m_made.empty(); }
  // The run's files are in place: the folders stay.
  void keep();

 private:
  // A folder made, known by the folder it was made in, kept open, and its name.
  struct Made {
    int parent;
    std::string name;
    dev_t device;
    ino_t inode;
    Removal removal;
  };
  std::vector<Made> m_made;  // outermost first
};

}  // namespace file_commit
