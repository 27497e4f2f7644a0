// Replacing a whole file. The new content is written to a temporary file in
// the real file's folder (the given name with its symbolic links resolved):
// one without a name where the file system has them, else one created
// exclusively under a unique name that is never followed. It is flushed to
// disk, given the old file's mode and, where permitted, its owner, and only
// then put under the real name by a rename. Until then the old file stays as
// it was; on any failure the temporary goes and the reason is kept.
//
// A device or pipe under the name is written as a stream. A settings file
// whose folder takes no new file may be rewritten in place when the caller
// allows it: room for the new length is reserved first, signals are held,
// and the old bytes are written back should a write fail.
#pragma once

#include <signal.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace win32 {

class Whole_File {
 public:
  enum class In_Place { refused, allowed };

  // Starts replacing the file at the native path `path`; see ok(). An
  // existing read-only file, or one this user may not write, is refused.
  explicit Whole_File(const std::string& path, In_Place in_place = In_Place::refused);
  ~Whole_File();  // abandons what was not committed
  Whole_File(const Whole_File&) = delete;
  Whole_File& operator=(const Whole_File&) = delete;

  // Why `path` could not be replaced now, as error() would say it; empty
  // when it could. Opens no device or pipe and leaves nothing behind.
  static std::string refusal(const std::string& path);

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

  // A descriptor that reads the content back once finished; -1 for a
  // stream, or after a failure.
  int descriptor() const;
  // The real file written (links resolved).
  const std::string& target() const { return m_target; }
  // "<path>: <reason>" of the first failure; empty while none.
  const std::string& error() const { return m_error; }
  // The system's error number of the first failure; 0 while none.
  int error_code() const { return m_error_code; }

 private:
  friend class File_Set;
  enum class Mode { temporary, in_place, stream };

  Whole_File(const std::string& path, In_Place in_place, bool probing);
  void open(In_Place in_place, bool probing);
  bool fail(int code);
  bool fail(int code, const std::string& text);
  bool flush();
  bool rewrite_in_place();
  // The two steps of putting a finished temporary under the name: a name of
  // its own beside the file (the step that may fail for want of room), then
  // the rename over the file.
  bool stage();
  bool publish();
  void release();

  std::string m_path;
  std::string m_target;
  std::string m_temporary;  // the temporary's name; empty while it has none
  Mode m_mode = Mode::temporary;
  bool m_finished = false;
  int m_fd = -1;
  int m_slot = -1;  // in the list of live temporaries
  std::vector<unsigned char> m_buffer;
  std::string m_error;
  int m_error_code = 0;
};

// Files that appear together or not at all: each is finished as it is added,
// and commit() puts them all under their names, with signals held.
class File_Set {
 public:
  // Takes a file whose content is complete; false, keeping its reason, when
  // it cannot be finished (the file is dropped then).
  bool add(std::unique_ptr<Whole_File> file);
  const std::vector<std::unique_ptr<Whole_File>>& files() const { return m_files; }
  // Every file under its name; false, with nothing replaced as far as the
  // system allows, when any could not be.
  bool commit();
  // Drops every file; nothing on disk changes.
  void discard() { m_files.clear(); }
  const std::string& error() const { return m_error; }

 private:
  std::vector<std::unique_ptr<Whole_File>> m_files;
  std::string m_error;
};

// Holds Ctrl-C, SIGTERM, SIGHUP and SIGQUIT while it lives; they are taken
// once it ends.
class Held_Signals {
 public:
  Held_Signals();
  ~Held_Signals();
  Held_Signals(const Held_Signals&) = delete;
  Held_Signals& operator=(const Held_Signals&) = delete;

 private:
  sigset_t m_old;
};

// Removes every named temporary file that a Whole_File of this process holds
// now (unnamed ones vanish with the process). Safe in a signal handler.
void remove_temporary_files();

}  // namespace win32
