// A folder opened once. Every later step names its files relative to this
// descriptor, so that a folder renamed or replaced meanwhile cannot redirect
// the work to another place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace file_commit {

class Folder {
 public:
  // Opens the folder `path` names. A symbolic link as its last part is
  // followed only when it belongs to this user. Null, with "PATH: REASON" in
  // `error`, when it cannot be opened.
  static std::shared_ptr<Folder> open(const std::string& path, std::string& error);
  // The same, with the system's error number in `code`.
  static std::shared_ptr<Folder> open(const std::string& path, std::string& error, int& code);
  // Takes over `descriptor`, an open folder known by `path`.
  Folder(int descriptor, std::string path);
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  int descriptor() const { return m_fd; }
  // As it was named; for messages.
  const std::string& path() const { return m_path; }
  std::string path_of(const std::string& name) const;
  // Takes the folder's exclusive lock, waiting for another holder; the
  // Lock gives it back. Commits into one folder, in this process and in
  // others, take turns this way. The wait ends early, without the lock,
  // when a signal that ends the run is waiting (held) meanwhile: a holder
  // that never lets go cannot keep the run from its signals.
  class Lock {
   public:
    explicit Lock(const Folder& folder);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    bool interrupted() const { return m_interrupted; }

   private:
    int m_fd;
    bool m_interrupted = false;
  };

 private:
  int m_fd;
  std::string m_path;
};

// Where a name leads once the links at it that this user owns are followed:
// a folder and a name in it (which need not exist). False, with the system's
// error number and "PATH: REASON" where `display` is the name as the caller
// gave it, when it leads nowhere or through another user's link.
struct Place {
  std::shared_ptr<Folder> folder;
  std::string name;
};
bool follow_links(Place& place, const std::string& display, int& error, std::string& reason);

// "folder/name" split at the last slash; "." for no folder part.
void split_path(const std::string& path, std::string& folder, std::string& name);

// The bytes this user may still write on the file system that `fd` lies on
// (within the room a test left); false when the system does not say.
bool free_space(int fd, std::uint64_t& bytes);

}  // namespace file_commit
