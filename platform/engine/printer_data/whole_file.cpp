/*
 * Writes to the path with ".part" added and renames on commit; a non-null stream means the
 * temporary is still owned, so commit() nulls it and the destructor then does nothing.
 */
#include "whole_file.h"

namespace printer_data {

Whole_File::Whole_File(const std::string& path)
    : m_path(path), m_partial(path + ".part"), m_file(std::fopen(m_partial.c_str(), "wb")) {}

Whole_File::~Whole_File() {
  if (!m_file) return;
  std::fclose(m_file);
  std::remove(m_partial.c_str());
}

bool Whole_File::commit(bool written) {
  if (!m_file) return false;
  const bool closed = std::fclose(m_file) == 0;
  m_file = nullptr;
  if (written && closed && std::rename(m_partial.c_str(), m_path.c_str()) == 0) return true;
  std::remove(m_partial.c_str());
  return false;
}

}  // namespace printer_data
