/*
 * Writes to a ".part" file beside the target and renames it on commit, so until then the path
 * keeps its former content. An existing target that is no regular file, such as a device, is
 * written directly.
 */
#include "whole_file.h"

#include <sys/stat.h>

namespace {

bool in_place(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

}  // namespace

Whole_File::Whole_File(const std::string& path)
    : m_path(path), m_partial(in_place(path) ? "" : path + ".part"),
      m_file(std::fopen(m_partial.empty() ? path.c_str() : m_partial.c_str(), "wb")) {}

Whole_File::~Whole_File() {
  if (!m_file) return;
  std::fclose(m_file);
  if (!m_partial.empty()) std::remove(m_partial.c_str());
}

bool Whole_File::commit(bool written) {
  if (!m_file) return false;
  // fclose flushes buffered data, so a write error may show only here.
  const bool closed = std::fclose(m_file) == 0;
  m_file = nullptr;
  if (m_partial.empty()) return written && closed;
  if (written && closed && std::rename(m_partial.c_str(), m_path.c_str()) == 0) return true;
  std::remove(m_partial.c_str());
  return false;
}
