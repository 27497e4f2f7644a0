// What the library's parts share; not for its users.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "file_commit/folder.h"
#include "file_commit/removal_list.h"
#include "file_commit/whole_file.h"

namespace file_commit::detail {

// False while the test interface has temporaries made under names only.
bool unnamed_temporaries();
// Where a process finds its descriptors as names ("/proc/self/fd").
const char* descriptor_folder();
// Tells the test interface that a commit reached `step`.
void commit_step(const char* step);
// How long a commit waits for another holder of a folder's lock, in milliseconds.
long lock_wait_ms();

// Takes `fd`'s exclusive flock, waiting at most `wait_ms` for another
// holder; `busy` runs once when it is held, and ends the wait, the lock
// taken, by answering true; `waiting` runs once should the wait last a
// second. 0 when taken, else the reason: EWOULDBLOCK when the wait ran out,
// EINTR when an ending signal is waiting.
int take_flock(int fd, long wait_ms, const std::function<bool()>& busy, const std::function<void()>& waiting);

// What the file system says of the file `name` in the open folder `at` now,
// links not followed; with `name` empty, of the open file `at` itself. Some
// file systems (FUSE and network ones) answer a plain stat from a cache that
// may still show a link, owner or change time gone since: every check here
// asks afresh. 0, or -1 with errno set, as stat.
int look(int at, const char* name, struct stat& status);
inline int look(int fd, struct stat& status) { return look(fd, "", status); }

// A folder that may be written by others than its owner: sticky, or group-
// or world-writable. Another user's link there is not followed.
bool shared_folder(const struct stat& folder);

// Why such a link is not followed, after its path.
inline constexpr const char* kForeignLink = "a link that belongs to another user; it is not followed";

// Opens the folder `path` names (from the open folder `at`, or the root)
// one part at a time, so that the folder opened is the one checked. A link
// is followed when it is this user's or stands in a folder only its owner
// may write; a link as the last part, when `strict_last`, only when it is
// this user's. A missing part is made by `make` (given the open folder it
// goes in and its name; false with errno), else is an error. -1 when it
// cannot be opened, with the system's error number in `code` and, in
// `part`, the part at fault as reached (the path itself for its last part);
// `foreign` when that part is another user's link.
using Make_Folder = std::function<bool(int parent, const std::string& name)>;
int walk_to_folder(int at, const std::string& path, bool strict_last, const Make_Folder& make, int& code,
                   std::string& part, bool& foreign);

// "30 s", "0.2 s".
std::string seconds(long milliseconds);

// Every byte, within the room the test interface leaves; errno when not.
bool write_fully(int fd, const unsigned char* data, std::size_t size);
// Flushes the folder's names to disk; false with errno when it cannot.
bool sync_folder(const Folder& folder);

// "<stem>.nivra-tmp-<pid>-XXXXXXXXXXXX" for a name `stem`, unique with high likelihood.
bool temporary_name(const std::string& stem, std::string& name);
// Whether `name` has exactly that form.
bool temporary_named(const std::string& name);
// Whether the file `status` describes may be taken as this user's own
// temporary: a regular file of the user's, with no other name.
bool own_single_file(const struct stat& status);
// Whether the sticky rule keeps this user from renaming over or removing
// `file` in `folder`.
bool sticky_protected(const struct stat& folder, const struct stat& file);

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

// Puts `files` under their names as File_Set::commit() does; `error` and
// `changed` as there.
bool commit_files(const std::vector<Whole_File*>& files, std::string& error, bool& changed);

// The steps of putting a finished file under its name.
struct Commit_Steps {
  // Chooses the name the file will be staged under; false on failure.
  static bool choose_name(Whole_File& file);
  // Gives the file that name; false on failure.
  static bool stage(Whole_File& file);
  static const std::string& staged_name(const Whole_File& file) { return file.m_temporary; }
  // The staged file's device, inode and owner.
  static void identity(const Whole_File& file, struct stat& status) {
    status.st_dev = file.m_device;
    status.st_ino = file.m_inode;
    status.st_uid = file.m_owner;
  }
  // Closes the descriptor of a staged file; descriptor() opens it again.
  static void close_descriptor(Whole_File& file);
  static bool holds_descriptor(const Whole_File& file) { return file.m_fd >= 0; }
  // Whether the staged file may replace what is under the name now; false,
  // the reason kept, when not.
  static bool still_replaceable(Whole_File& file);
  // Whether the staged name still holds the file this run made.
  static bool still_staged(Whole_File& file);
  // The staged name is the file's now: nothing is left to remove.
  static void placed(Whole_File& file);
  // Writes the content over the file itself (In_Place) under the file's own
  // lock; false, the old bytes put back, on failure.
  static bool rewrite_in_place(Whole_File& file);
  static bool fail(Whole_File& file, int code, const std::string& text) { return file.fail(code, text); }
};

}  // namespace file_commit::detail
