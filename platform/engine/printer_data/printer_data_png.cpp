#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "printer_data.h"

namespace printer_data {

bool write_png(const std::string& path, const Page& page, std::string& error, std::int32_t factor) {
  if (page.width() == 0 || page.height() == 0) return error = "the page has no band", false;
  const std::int32_t scale = std::max(factor, 1);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) return error = path + ": cannot be written", false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return error = "no memory for the picture", false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return error = path + ": writing failed", false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, png_uint_32(scaled_size(page.width(), scale)),
               png_uint_32(scaled_size(page.height(), scale)), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  render_scaled(page, scale, [&](const std::uint8_t* row) { png_write_row(png, row); });
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace printer_data
