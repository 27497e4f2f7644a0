// Replacing a whole file. The new content is written to an exclusively
// created, uniquely named temporary file beside the real file (the given
// name with its symbolic links resolved; the temporary's own name is never
// followed), flushed to disk, given the old file's mode and, where permitted,
// its owner, and renamed over the real file. Until then the old file stays
// as it was, and on any failure the temporary is removed and the reason kept.
//
// Two cases cannot go through a temporary: a device or pipe under the name
// is written as a stream, and a file whose folder cannot take a new file
// but that is itself writable (a read-only program folder holding a
// writable settings file) is rewritten in place, as a plain open would.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace win32 {

class Whole_File {
 public:
  // Starts replacing the file at the native path `path`; see ok().
  explicit Whole_File(const std::string& path);
  ~Whole_File();  // abandons what was not committed
  Whole_File(const Whole_File&) = delete;
  Whole_File& operator=(const Whole_File&) = delete;

  // False once anything failed; error() then says what.
  bool ok() const { return m_error_code == 0; }
  // Appends `size` bytes; false when they cannot all be written.
  bool write(const void* data, std::size_t size);
  // Puts the content under the file's name; false, leaving the old file as
  // it was, when anything failed.
  bool commit();
  // Drops what was written; the old file stays as it was.
  void abandon();

  // The real file written (links resolved).
  const std::string& target() const { return m_target; }
  // "<path>: <reason>" of the first failure; empty while none.
  const std::string& error() const { return m_error; }
  // The system's error number of the first failure; 0 while none.
  int error_code() const { return m_error_code; }

 private:
  enum class Mode { temporary, in_place, stream };

  bool fail(int code);
  bool flush();
  bool finish_temporary();
  void release();

  std::string m_path;
  std::string m_target;
  std::string m_temporary;  // empty unless Mode::temporary
  Mode m_mode = Mode::temporary;
  int m_fd = -1;
  int m_slot = -1;  // in the list of live temporaries
  std::vector<unsigned char> m_buffer;
  std::string m_error;
  int m_error_code = 0;
};

// Removes every temporary file that a Whole_File of this process holds now.
// Safe to call from a signal handler.
void remove_temporary_files();

}  // namespace win32
