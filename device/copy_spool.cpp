#include "copy_spool.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "raster.h"
#include "win32/modules.h"

namespace {

const char* opening_failure(int error) {
  switch (error) {
    case ELOOP:
      return "is a symbolic link";
    case EISDIR:
      return "is a folder";
    default:
      return std::strerror(error);
  }
}

// The file is made anew, exclusively and readable by its owner alone, where
// none is there. One that is there is taken only as this user's own regular
// file (a link is not followed, so no other file is overwritten; another
// user's file, in a folder that others may write, could be read or changed
// by its owner while the copies are sent from it) that is not read-only and
// that no other plot holds; it is emptied only then. Null, and why,
// otherwise.
std::FILE* open_spool_file(const std::u16string& path, std::string& failure) {
  const std::string name = win32::native_path(path.c_str());
  int descriptor = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0 && errno == EEXIST) descriptor = ::open(name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    failure = opening_failure(errno);
    return nullptr;
  }
  struct stat status {};
  std::FILE* file = nullptr;
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    failure = "is not a regular file";
  } else if (status.st_uid != geteuid()) {
    failure = "belongs to another user";
  } else if ((status.st_mode & S_IWUSR) == 0) {
    failure = "is read-only";
  } else if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    failure = "is in use by another plot";
  } else if (fchmod(descriptor, 0600) != 0 || ftruncate(descriptor, 0) != 0 || !(file = fdopen(descriptor, "r+b"))) {
    failure = std::strerror(errno);
  }
  if (!file) ::close(descriptor);
  return file;
}

}  // namespace

Copy_Spool::~Copy_Spool() { discard(); }

bool Copy_Spool::open(const std::u16string& path, std::size_t chunks) {
  discard();
  try {
    m_chunks.assign(chunks, 0);
  } catch (const std::bad_alloc&) {
    m_failed = true;
    m_failure = "not enough memory";
    return false;
  }
  m_file = open_spool_file(path, m_failure);
  m_recording = m_file != nullptr;
  m_failed = m_file == nullptr;
  return m_file != nullptr;
}

void Copy_Spool::record(const void* data, std::size_t length) {
  if (!recording() || m_failed) return;
  if (m_count >= m_chunks.size() || std::fwrite(data, 1, length, m_file) != length) {
    m_failed = true;
    return;
  }
  m_chunks[m_count] += length;
  if (m_chunks[m_count] > m_largest) m_largest = m_chunks[m_count];
}

void Copy_Spool::close_chunk() {
  if (m_chunks.empty() || m_failed) return;
  if (m_count + 1 >= m_chunks.size()) {
    m_failed = true;
    return;
  }
  m_trailer += m_chunks[m_count];
  ++m_count;
}

void Copy_Spool::finish() {
  if (m_file && std::fflush(m_file) != 0) m_failed = true;
  m_recording = false;
}

void Copy_Spool::discard() {
  if (m_file) std::fclose(m_file);  // gives up the lock as well
  m_file = nullptr;
  m_recording = false;
  m_chunks.clear();
  m_count = 0;
  m_largest = 0;
  m_trailer = 0;
  m_failed = false;
  m_failure.clear();
}

bool Copy_Spool::complete() const {
  if (m_failed || !m_file || m_recording || m_chunks.empty()) return false;
  struct stat status {};
  return fstat(fileno(m_file), &status) == 0 &&
         static_cast<std::uint64_t>(status.st_size) >= m_trailer + m_chunks[m_count];
}

bool Copy_Spool::read(std::uint64_t offset, void* buffer, std::uint64_t size) const {
  if (!m_file) return false;
  auto* into = static_cast<unsigned char*>(buffer);
  while (size > 0) {
    const ssize_t got = pread(fileno(m_file), into, static_cast<std::size_t>(size), static_cast<off_t>(offset));
    if (got <= 0) return false;
    into += got;
    offset += static_cast<std::uint64_t>(got);
    size -= static_cast<std::uint64_t>(got);
  }
  return true;
}

Copy_Spool& copy_spool() {
  static Copy_Spool spool;
  return spool;
}

std::int32_t engine_write_callback(void*, const void* data, std::int32_t length) {
  if (length < 0 || (!data && length > 0)) return 1;
  if (RASTER_Driver* device = active_driver()) device->write_plotter_data(data, length);
  copy_spool().record(data, static_cast<std::size_t>(length));
  return 1;
}
