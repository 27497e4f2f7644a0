#include "mapped_file.h"

#include <sys/mman.h>
#include <sys/stat.h>

Mapped_File::Mapped_File(int fd) {
  struct stat status {};
  if (fstat(fd, &status) == 0) {
    const std::size_t size = static_cast<std::size_t>(status.st_size);
    // An empty file has nothing to map; its pages are all read in at once.
    void* at = size == 0 ? nullptr : mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    m_mapped = at != MAP_FAILED;
    if (m_mapped && at) {
      m_data = static_cast<const std::uint8_t*>(at);
      m_size = size;
    }
  }
}

Mapped_File::~Mapped_File() {
  if (m_data) munmap(const_cast<std::uint8_t*>(m_data), m_size);
}
