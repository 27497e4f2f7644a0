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

bool Writer::open(const std::string& path, std::uint32_t width, std::uint32_t height) {
  path_ = path;
  if (width == 0 || height == 0) return fail("a picture needs at least one pixel");
  file_ = std::make_unique<Whole_File>(path);
  if (!file_->get()) return fail("cannot be written");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error_, on_error, on_warning);
  png_ = png;
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  info_ = info;
  if (!info) return fail("no memory for the picture");
  if (setjmp(png_jmpbuf(png))) return fail("writing failed: " + error_);
  png_init_io(png, file_->get());
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  return true;
}

bool Writer::write_row(const std::uint8_t* row) {
  auto png = static_cast<png_structp>(png_);
  if (!png) return false;
  if (setjmp(png_jmpbuf(png))) return fail("writing failed: " + error_);
  png_write_row(png, row);
  return true;
}

bool Writer::finish() {
  auto png = static_cast<png_structp>(png_);
  if (!png) return false;
  if (setjmp(png_jmpbuf(png))) return fail("writing failed: " + error_);
  png_write_end(png, nullptr);
  std::FILE* file = file_->get();
  const bool written = std::fflush(file) == 0 && !std::ferror(file);
  if (!file_->commit(written)) return fail("writing failed");
  release();
  return true;
}

}  // namespace png
