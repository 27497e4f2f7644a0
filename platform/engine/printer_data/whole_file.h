// A file that appears under its name only once it is written whole: it is
// written under a temporary name and renamed at the end.
#pragma once

#include <cstdio>
#include <string>

namespace printer_data {

class Whole_File {
 public:
  explicit Whole_File(const std::string& path);
  ~Whole_File();  // drops the temporary file unless it was committed
  Whole_File(const Whole_File&) = delete;
  Whole_File& operator=(const Whole_File&) = delete;

  // Null when the temporary file cannot be made.
  std::FILE* get() const { return m_file; }
  // Closes the file and gives it its name; false, leaving nothing, when
  // `written` is false or the close or the rename fails.
  bool commit(bool written);

 private:
  std::string m_path;
  std::string m_partial;
  std::FILE* m_file;
};

}  // namespace printer_data
