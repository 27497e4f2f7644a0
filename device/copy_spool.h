// The copy spool file: the first copy's printer data, recorded part by part
// (chunks) so that further copies are sent again without another engine run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class Copy_Spool {
 public:
  Copy_Spool() = default;
  ~Copy_Spool();
  Copy_Spool(const Copy_Spool&) = delete;
  Copy_Spool& operator=(const Copy_Spool&) = delete;

  // Creates the file anew with room for `chunks` chunks, locked against other
  // writers while it is recorded; false when it cannot be made or is in use
  // (nothing is recorded then).
  bool open(const std::u16string& path, std::size_t chunks);
  bool recording() const { return m_file != nullptr; }
  // Appends data to the current chunk. A write that falls short spoils the
  // recording: no copy is sent from it.
  void record(const void* data, std::size_t length);
  // Starts the next chunk.
  void close_chunk();
  // Stops recording; the file stays on disk.
  void close();
  void discard();

  // Usable for further copies: recorded in full and closed.
  bool complete() const { return !m_failed && !m_chunks.empty() && !m_file; }
  std::size_t chunk_count() const { return m_count; }  // index of the last chunk
  std::uint64_t chunk_size(std::size_t index) const { return m_chunks[index]; }
  std::uint64_t largest_chunk() const { return m_largest; }
  std::uint64_t trailer_offset() const { return m_trailer; }
  const std::u16string& path() const { return m_path; }

 private:
  std::FILE* m_file = nullptr;
  std::u16string m_path;
  std::vector<std::uint64_t> m_chunks;
  std::size_t m_count = 0;
  std::uint64_t m_largest = 0;
  std::uint64_t m_trailer = 0;
  bool m_failed = false;
};

// The process's copy spool, shared with the engine's write callback.
Copy_Spool& copy_spool();

// The engine's write callback: passes the data to the active device's output
// and records them while a copy spool is recording. Always answers 1.
std::int32_t engine_write_callback(void* context, const void* data, std::int32_t length);
