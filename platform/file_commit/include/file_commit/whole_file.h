// Replacing a whole file. The new content is written to a temporary file in
// the real file's folder: one without a name where the file system has them
// and this process can name one later, else one made exclusively, with its
// final mode, under a unique name "<name>.nivra-tmp-<process>-XXXXXXXXXXXX".
// It is flushed to disk, given the old file's mode and, where permitted, its
// owner, and only then put under the real name by a rename, as one of a
// File_Set or on its own. Until then the old file stays as it was; on any
// failure the temporary goes and the reason is kept.
//
// A symbolic link at the name is followed only when it belongs to this user.
// A device or pipe under the name is written as a stream: the one opened must
// be the one looked at, else nothing is written. In a folder that others may
// write (sticky, or group- or world-writable), another user's device or pipe
// is written only when the user named it outright. A settings file
// whose folder takes no new file may be rewritten in place when the caller
// allows it: room for the new length is reserved first, the file's own lock
// is held, signals wait, and the old bytes are written back should a write
// fail.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "file_commit/folder.h"
#include "file_commit/removal_list.h"

namespace file_commit {
namespace detail {
struct Commit_Steps;
}

enum class In_Place { refused, allowed };
struct Whole_File_Options {
  In_Place in_place = In_Place::refused;
  int mode = -1;          // the new file's mode, also over an old file's; -1: the old one's, else the usual
  bool own_only = false;  // an existing file of another user is refused
  bool named = false;     // named by the user outright, not chosen by the program: another user's device or pipe is written
};

class Whole_File {
 public:
  using In_Place = file_commit::In_Place;
  using Options = Whole_File_Options;

  // Starts replacing the file at the native path `path`; see ok(). An
  // existing read-only file, or one this user may not write, is refused.
  explicit Whole_File(const std::string& path, Options options = {});
  // The same for `name` in an open folder.
  Whole_File(std::shared_ptr<Folder> folder, const std::string& name, Options options = {});
  // Writes to a copy of the open descriptor `descriptor` as a stream, known
  // by `path`; nothing is made or replaced.
  Whole_File(int descriptor, const std::string& path);
  ~Whole_File();  // abandons what was not committed
  Whole_File(const Whole_File&) = delete;
  Whole_File& operator=(const Whole_File&) = delete;

  // Why `name` in `folder` could not be replaced now, as error() would say
  // it; empty when it could. Opens no device or pipe and leaves nothing behind.
  static std::string refusal(const std::shared_ptr<Folder>& folder, const std::string& name, Options options = {});
  // Whether `name` in `folder` is written as a stream (a device or a pipe),
  // this user's links followed; none for a file, or nothing. The same for a
  // native path, none when its folder cannot be opened.
  static Stream stream_at(const std::shared_ptr<Folder>& folder, const std::string& name);
  static Stream stream_at(const std::string& path);

  // False once anything failed; error() then says what.
  bool ok() const { return m_error_code == 0; }
  // Appends `size` bytes; false when they cannot all be written.
  bool write(const void* data, std::size_t size);
  // Every byte written reaches the disk; the file is not yet under its name.
  bool finish();
  // finish(), then the content under the file's name; false, leaving the
  // old file as it was, when anything failed.
  bool commit();
  // Drops what was written; the old file stays as it was.
  void abandon();

  // A descriptor that reads the content back once finished (valid until the
  // next call that changes the file); -1 for a stream, or after a failure.
  int descriptor();
  bool stream() const { return m_mode == Mode::stream; }
  bool in_place() const { return m_mode == Mode::in_place; }
  // The name as the caller gave it.
  const std::string& path() const { return m_path; }
  // Where the content goes: the folder and the name in it, links followed.
  const std::shared_ptr<Folder>& folder() const { return m_place.folder; }
  const std::string& name() const { return m_place.name; }
  // "<path>: <reason>" of the first failure; empty while none.
  const std::string& error() const { return m_error; }
  // The system's error number of the first failure; 0 while none.
  int error_code() const { return m_error_code; }

 private:
  friend struct detail::Commit_Steps;
  enum class Mode { temporary, in_place, stream };

  void open();
  void open_stream(const struct stat& looked);
  bool fail(int code);
  bool fail(int code, const std::string& text);
  bool flush();
  void release();

  std::string m_path;
  Options m_options;
  Place m_place;
  std::string m_temporary;  // the temporary's name; empty while none is chosen
  bool m_named = false;     // whether the temporary has that name on disk
  Removal m_removal;        // of the temporary's name at a signal
  Mode m_mode = Mode::temporary;
  bool m_finished = false;
  int m_fd = -1;
  dev_t m_device = 0;  // of the temporary, once made
  ino_t m_inode = 0;
  uid_t m_owner = 0;
  std::vector<unsigned char> m_buffer;
  std::string m_error;
  int m_error_code = 0;
};

}  // namespace file_commit
