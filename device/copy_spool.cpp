#include "copy_spool.h"

#include <sys/file.h>
#include <unistd.h>

#include <new>

#include "raster.h"
#include "win32/crt.h"

Copy_Spool::~Copy_Spool() { close(); }

bool Copy_Spool::open(const std::u16string& path, std::size_t chunks) {
  discard();
  m_path = path;
  try {
    m_chunks.assign(chunks, 0);
  } catch (const std::bad_alloc&) {
    m_failed = true;
    return false;
  }
  // Locked before it is emptied, so that a file another plot is using is left alone.
  m_file = _wfopen(path.c_str(), u"a+b");
  if (m_file && (flock(fileno(m_file), LOCK_EX | LOCK_NB) != 0 || ftruncate(fileno(m_file), 0) != 0)) {
    std::fclose(m_file);
    m_file = nullptr;
  }
  m_failed = m_file == nullptr;
  return m_file != nullptr;
}

void Copy_Spool::record(const void* data, std::size_t length) {
  if (!m_file || m_failed) return;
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

void Copy_Spool::close() {
  if (m_file && std::fclose(m_file) != 0) m_failed = true;
  m_file = nullptr;
}

void Copy_Spool::discard() {
  close();
  m_chunks.clear();
  m_count = 0;
  m_largest = 0;
  m_trailer = 0;
  m_failed = false;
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
