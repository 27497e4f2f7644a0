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

  // Creates the file anew with room for `chunks` chunks and holds it, locked
  // against other writers, until discard(); false when it cannot be made, is
  // in use, or is not a regular file of its own (nothing is recorded then;
  // failure() says why).
  bool open(const std::u16string& path, std::size_t chunks);
  const std::string& failure() const { return m_failure; }
  bool recording() const { return m_file != nullptr && m_recording; }
  // Whether the file is held.
  bool held() const { return m_file != nullptr; }
  // Appends data to the current chunk. A write that falls short spoils the
  // recording: no copy is sent from it.
  void record(const void* data, std::size_t length);
  // Starts the next chunk.
  void close_chunk();
  // Stops recording; the file stays held for the copies, and on disk.
  void finish();
  // Lets the file go.
  void discard();

  // Usable for further copies: recorded in full, finished, and the file
  // still holds every recorded byte.
  bool complete() const;
  // Reads `size` bytes at `offset` through the held file; false when they
  // are not all there.
  bool read(std::uint64_t offset, void* buffer, std::uint64_t size) const;

  std::size_t chunk_count() const { return m_count; }  // index of the last chunk
  std::uint64_t chunk_size(std::size_t index) const { return m_chunks[index]; }
  std::uint64_t largest_chunk() const { return m_largest; }
  std::uint64_t trailer_offset() const { return m_trailer; }

 private:
  std::FILE* m_file = nullptr;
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
