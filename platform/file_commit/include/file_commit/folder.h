// A folder opened once. Every later step names its files relative to this
// descriptor, so that a folder renamed or replaced meanwhile cannot redirect
// the work to another place.
#pragma once

#include <sys/types.h>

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
  // False for a folder this user may search but not read (a drop box): its
  // files can be named, but it can be neither locked nor flushed to disk.
  bool readable() const;
  // Tells other runs that this one is writing into the folder, until the
  // folder is closed: a run that made the folder then leaves it in place.
  void mark_in_use() const;

  // The folder's exclusive lock, through which commits into one folder, in
  // this process and in others, take turns. A lock that the caller of this
  // program holds on the folder through a descriptor it handed down
  // (`flock DIR program`) counts as taken.
  class Lock {
   public:
    enum class Wait { none, bounded };
    // Without waiting, or waiting for another holder at most the lock's
    // bound, saying so once. The wait ends early, without the lock, when a
    // held signal that ends the run is waiting.
    Lock(const Folder& folder, Wait wait);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    bool held() const { return m_fd >= 0; }
    // Whether another run holds it.
    bool busy() const { return m_busy; }
    // Why the lock is not held, as "PATH: REASON"; empty while it is.
    const std::string& failure() const { return m_failure; }

   private:
    int m_fd = -1;
    bool m_release = true;  // false for the caller's own lock
    bool m_busy = false;
    std::string m_failure;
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

// What stands at a name, for a writer: a device or a pipe is written as a
// stream, never replaced. Whole_File::stream_at() tells it for a name.
enum class Stream { none, device, pipe };
Stream stream_kind(mode_t mode);

// The bytes this user may still write on the file system that `fd` lies on
// (within the room a test left); false when the system does not say.
bool free_space(int fd, std::uint64_t& bytes);

}  // namespace file_commit
