// The copy spool file: the first copy's printer data, recorded part by part
// (chunks) so that further copies are sent again without another engine run.
// It is written to a temporary beside its name and read back from there; it
// takes its name only with the plot's other files, once the picture is whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace file_commit {
class File_Set;
class Whole_File;
}  // namespace file_commit

class Copy_Spool {
 public:
  Copy_Spool();
  ~Copy_Spool();
  Copy_Spool(const Copy_Spool&) = delete;
  Copy_Spool& operator=(const Copy_Spool&) = delete;

  // Starts a new file, readable by its owner alone, with room for `chunks`
  // chunks, to replace the one at `path` (made in the folder of `files`
  // when the host gives a set with one). False when what is there may not
  // be replaced (a folder, a device or pipe, another user's file or link, a
  // read-only file) or no file can be made there; nothing is recorded then,
  // and failure() says why.
  bool open(const std::u16string& path, file_commit::File_Set* files, std::size_t chunks);
  // "PATH: REASON" of the first failure; empty while none.
  const std::string& failure() const { return m_failure; }
  bool recording() const { return m_file != nullptr && m_recording; }
  // Whether a file is held.
  bool held() const { return m_file != nullptr; }
  // Appends data to the current chunk. A write that fails spoils the
  // recording: no copy is sent from it.
  void record(const void* data, std::size_t length);
  // Starts the next chunk.
  void close_chunk();
  // Stops recording; the finished file reads the data back for the copies.
  void finish();
  // Adds the file to the set given to open(), or puts it under its name
  // when there is none; false, with failure(), when it cannot be. The file
  // is let go either way.
  bool keep();
  // Lets the file go; what was on disk stays as it was.
  void discard();

  // Usable for further copies: recorded in full, finished, and the file
  // still holds every recorded byte.
  bool complete() const;
  // Reads `size` bytes at `offset` from the finished file; false when they
  // are not all there.
  bool read(std::uint64_t offset, void* buffer, std::uint64_t size) const;

  // The recorded bytes: one copy's printer data.
  std::uint64_t size() const { return m_chunks.empty() ? 0 : m_trailer + m_chunks[m_count]; }

  std::size_t chunk_count() const { return m_count; }  // index of the last chunk
  std::uint64_t chunk_size(std::size_t index) const { return m_chunks[index]; }
  std::uint64_t largest_chunk() const { return m_largest; }
  std::uint64_t trailer_offset() const { return m_trailer; }

 private:
  void fail(const std::string& failure);

  std::unique_ptr<file_commit::Whole_File> m_file;
  file_commit::File_Set* m_files = nullptr;  // not owned
  int m_descriptor = -1;                     // reads the finished file; the file's own
  bool m_recording = false;
  std::vector<std::uint64_t> m_chunks;
  std::size_t m_count = 0;
  std::uint64_t m_largest = 0;
  std::uint64_t m_trailer = 0;
  bool m_failed = false;
  std::string m_failure;
};

// The process's copy spool, shared with the engine's write callback.
Copy_Spool& copy_spool();

// The engine's write callback: passes the data to the active device's output
// and records them while a copy spool is recording. Always answers 1.
std::int32_t engine_write_callback(void* context, const void* data, std::int32_t length);
