#include "png_writer.h"

#include <png.h>

namespace png {
namespace {

// libpng reports errors by a jump back to the call that set it up; the
// message is kept for the caller.
void on_error(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void write_data(png_structp png, png_bytep data, png_size_t size) {
  if (!static_cast<file_commit::Whole_File*>(png_get_io_ptr(png))->write(data, size)) png_error(png, "the file could not be written");
}

void flush_data(png_structp) {}

}  // namespace

Writer::~Writer() { release(); }

void Writer::release() {
  auto png = static_cast<png_structp>(png_);
  auto info = static_cast<png_infop>(info_);
  if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  png_ = info_ = nullptr;
  file_.reset();  // drops an unfinished file
}

bool Writer::fail(const std::string& what) {
  release();
  error_ = path_ + ": " + what;
  return false;
}

// The file's own reason, when the file failed; else libpng's.
bool Writer::fail_writing() { return file_ && !file_->ok() ? fail_with_file() : fail("writing failed: " + error_); }

bool Writer::fail_with_file() { return fail_with_error(file_->error()); }

bool Writer::fail_with_error(std::string reason) {  // a copy: the file holding it goes first
  release();
  error_ = std::move(reason);
  return false;
}

bool Writer::open(const std::string& path, std::uint32_t width, std::uint32_t height, file_commit::File_Set* into) {
  path_ = path;
  into_ = into;
  if (width == 0 || height == 0) return fail("a picture needs at least one pixel");
  std::string folder, name;
  file_commit::split_path(path, folder, name);
  file_ = into ? into->make(name) : std::make_unique<file_commit::Whole_File>(path);
  if (!file_->ok()) return fail_with_file();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error_, on_error, on_warning);
  png_ = png;
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  info_ = info;
  if (!info) return fail("no memory for the picture");
  if (setjmp(png_jmpbuf(png))) return fail_writing();
  png_set_write_fn(png, file_.get(), write_data, flush_data);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Our pictures are mostly flat colour and rows alike: one cheap filter and
  // the fastest deflate write them about four times faster than libpng's
  // defaults, in files about one and a half times as large.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  return true;
}

bool Writer::write_row(const std::uint8_t* row) {
  auto png = static_cast<png_structp>(png_);
  if (!png) return false;
  if (setjmp(png_jmpbuf(png))) return fail_writing();
  png_write_row(png, row);
  return true;
}

bool Writer::finish() {
  auto png = static_cast<png_structp>(png_);
  if (!png) return false;
  if (setjmp(png_jmpbuf(png))) return fail_writing();
  png_write_end(png, nullptr);
  if (into_) {
    if (!into_->add(std::move(file_))) return fail_with_error(into_->error());
  } else if (!file_->commit()) {
    return fail_with_file();
  }
  release();
  return true;
}

}  // namespace png
