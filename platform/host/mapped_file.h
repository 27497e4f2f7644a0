// A regular file mapped read-only, so that printer data are decoded where the
// system keeps them: a large stream costs neither a copy nor fresh memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class Mapped_File {
 public:
  explicit Mapped_File(const std::string& path);
  ~Mapped_File();
  Mapped_File(const Mapped_File&) = delete;
  Mapped_File& operator=(const Mapped_File&) = delete;

  bool opened() const { return m_opened; }
  // False when the file could be opened but not mapped.
  bool mapped() const { return m_mapped; }
  const std::uint8_t* data() const { return m_data; }
  std::size_t size() const { return m_size; }

 private:
  bool m_opened = false;
  bool m_mapped = false;
  const std::uint8_t* m_data = nullptr;
  std::size_t m_size = 0;
};
