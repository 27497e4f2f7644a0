#include <png.h>

#include <algorithm>
#include <cstdio>

#include "printer_data.h"
#include "whole_file.h"

namespace printer_data {

namespace {

// Writes through our own function, so that a failed write is remembered
// rather than lost in the library's buffering.
struct Png_Output {
  std::FILE* file;
  bool failed = false;
};

void write_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* output = static_cast<Png_Output*>(png_get_io_ptr(png));
  if (!output->failed && std::fwrite(data, 1, length, output->file) != length) output->failed = true;
}

void flush_bytes(png_structp png) {
  auto* output = static_cast<Png_Output*>(png_get_io_ptr(png));
  if (!output->failed && std::fflush(output->file) != 0) output->failed = true;
}

// The picture, scaled down by `scale`, into an open file; false when the
// library gave up.
bool write_picture(std::FILE* file, const Page& page, std::int32_t scale, Png_Output& output) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  output.file = file;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &output, write_bytes, flush_bytes);
  png_set_IHDR(png, info, png_uint_32(scaled_size(page.width(), scale)),
               png_uint_32(scaled_size(page.height(), scale)), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  render_scaled(page, scale, [&](const std::uint8_t* row) { png_write_row(png, row); });
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_png(const std::string& path, const Page& page, std::string& error, std::int32_t factor) {
  if (page.width() == 0 || page.height() == 0) return error = "the page has no band", false;
  Whole_File file(path);
  if (!file.get()) return error = path + ": cannot be written", false;
  Png_Output output{file.get()};
  const bool written = write_picture(file.get(), page, std::max(factor, 1), output);
  if (!file.commit(written && !output.failed)) return error = path + ": writing failed", false;
  return true;
}

bool write_summary(const std::string& path, const Stream& stream, std::string& error) {
  const std::string text = summary(stream);
  Whole_File file(path);
  if (!file.get()) return error = path + ": cannot be written", false;
  if (!file.commit(std::fwrite(text.data(), 1, text.size(), file.get()) == text.size())) {
    return error = path + ": writing failed", false;
  }
  return true;
}

}  // namespace printer_data
