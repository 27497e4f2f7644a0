#include "mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

Mapped_File::Mapped_File(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  m_opened = true;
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
  close(fd);
}

Mapped_File::~Mapped_File() {
  if (m_data) munmap(const_cast<std::uint8_t*>(m_data), m_size);
}
