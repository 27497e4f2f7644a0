// A regular file mapped read-only, so that printer data are decoded where the
// system keeps them: a large stream costs neither a copy nor fresh memory.
#pragma once

#include <cstddef>
#include <cstdint>

class Mapped_File {
 public:
  // Maps the file that `fd` reads (not taken over); see mapped().
  explicit Mapped_File(int fd);
  ~Mapped_File();
  Mapped_File(const Mapped_File&) = delete;
  Mapped_File& operator=(const Mapped_File&) = delete;

  // False when the file could not be mapped.
  bool mapped() const { return m_mapped; }
  const std::uint8_t* data() const { return m_data; }
  std::size_t size() const { return m_size; }

 private:
  bool m_mapped = false;
  const std::uint8_t* m_data = nullptr;
  std::size_t m_size = 0;
};
