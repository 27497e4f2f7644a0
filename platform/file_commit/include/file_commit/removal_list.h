// What a signal removes: the named temporaries of whole files that this
// process writes now, and the folders a run made and has not kept. The list
// has no fixed size; remove_listed() may run in a signal handler.
#pragma once

#include <sys/types.h>

#include <string>

namespace file_commit {

// Lists a name for removal while it lives: `name` relative to the open
// folder `folder` (or a path, with AT_FDCWD), a file, or an empty folder
// that is still the one of `device` and `inode` (as made).
class Removal {
 public:
  Removal() = default;
  Removal(int folder, const std::string& name);
  Removal(int folder, const std::string& name, dev_t device, ino_t inode);
  ~Removal() { reset(); }
  Removal(Removal&& other) noexcept;
  Removal& operator=(Removal&& other) noexcept;
  Removal(const Removal&) = delete;
  Removal& operator=(const Removal&) = delete;
  // Takes the name off the list; nothing is removed.
  void reset();

 private:
  struct Entry* m_entry = nullptr;
};

// Removes every listed file, then every listed folder that is empty by then
// and that no other run is writing into (Folder::mark_in_use). Safe in a
// signal handler.
void remove_listed();
// Removes the empty folder `name` in the open folder `at` if it is still
// the folder of `device` and `inode` and no other run is writing into it;
// whether it went. Safe in a signal handler.
bool remove_folder_unless_used(int at, const char* name, dev_t device, ino_t inode);

}  // namespace file_commit
