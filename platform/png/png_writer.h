// Writes 8-bit RGB pictures as PNG files, row by row, top first. Every step
// is checked, closing the file included, and the file appears under its name
// only when the picture reached the disk whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "file_commit/file_set.h"
#include "file_commit/whole_file.h"

namespace png {

class Writer {
 public:
  Writer() = default;
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Creates the file and writes the picture's header; given `into`, a set
  // whose folder holds the file, the file is made there and left there.
  bool open(const std::string& path, std::uint32_t width, std::uint32_t height,
            file_commit::File_Set* into = nullptr);
  // One row of `width` pixels of 3 bytes (red, green, blue). Does nothing
  // after a failure.
  bool write_row(const std::uint8_t* row);
  // Ends the picture and puts it under its name, or leaves the whole file
  // in the set it was opened into; false when any step failed.
  bool finish();
  // What failed, with the file's path.
  const std::string& error() const { return error_; }

 private:
  bool fail(const std::string& what);
  bool fail_writing();
  bool fail_with_file();
  bool fail_with_error(std::string reason);
  void release();

  std::string path_;
  std::string error_;
  std::unique_ptr<file_commit::Whole_File> file_;  // named only once finished
  file_commit::File_Set* into_ = nullptr;
  void* png_ = nullptr;   // png_structp
  void* info_ = nullptr;  // png_infop
};

}  // namespace png
