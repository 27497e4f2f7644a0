// What the library's parts share; not for its users.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <string>

#include "file_commit/removal_list.h"

namespace file_commit::detail {

// False while the test interface has temporaries made under names only.
bool unnamed_temporaries();
// Where a process finds its descriptors as names ("/proc/self/fd").
const char* descriptor_folder();
// Tells the test interface that a commit reached `step`.
void commit_step(const char* step);

// Every byte, within the room the test interface leaves; errno when not.
bool write_fully(int fd, const unsigned char* data, std::size_t size);
// Flushes the folder's names; some file systems cannot, and the renames
// have happened all the same.
void sync_folder(int folder);

// "<stem>.tmp-<pid>-XXXXXXXX" for a name `stem`, unique with high likelihood.
bool temporary_name(const std::string& stem, std::string& name);
// Whether `name` is a temporary of that form whose process is gone.
bool stale_temporary(const std::string& name);

// A unique temporary name beside `stem` in `folder`, listed for removal
// before `make` creates it; `make` answers false with errno. False with
// errno when none could be had.
template <class Make>
bool take_unique_name(int folder, const std::string& stem, std::string& name, Removal& removal, Make make) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (!temporary_name(stem, name)) return false;
    removal = Removal(folder, name);
    if (make(name)) return true;
    const int error = errno;
    removal.reset();
    name.clear();
    if (error != EEXIST) return errno = error, false;
  }
  return errno = EEXIST, false;
}

}  // namespace file_commit::detail
