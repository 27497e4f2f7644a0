// Writes 8-bit RGB pictures as PNG files, row by row, top first. Every step
// is checked, closing the file included, and the file appears under its name
// only when the picture reached the disk whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "win32/whole_file.h"

namespace png {

class Writer {
 public:
  Writer() = default;
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Creates the file and writes the picture's header.
  bool open(const std::string& path, std::uint32_t width, std::uint32_t height);
  // One row of `width` pixels of 3 bytes (red, green, blue). Does nothing
  // after a failure.
  bool write_row(const std::uint8_t* row);
  // Ends the picture and puts it under its name, or, given `into`, leaves
  // the whole file there; false when any step failed.
  bool finish(win32::File_Set* into = nullptr);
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
  std::unique_ptr<win32::Whole_File> file_;  // named only once finished
  void* png_ = nullptr;   // png_structp
  void* info_ = nullptr;  // png_infop
};

}  // namespace png
