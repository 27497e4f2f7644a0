// Reading a PNG picture back, for tests of what was written.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

// An RGB picture read back; empty when it cannot be read.
struct Png_Picture {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  std::vector<std::uint8_t> pixels;  // rows top first, three bytes a pixel

  // The pixel as red, green and blue in the low three bytes, red lowest.
  std::uint32_t at(png_uint_32 x, png_uint_32 y) const {
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
    return p[0] | (p[1] << 8) | (static_cast<std::uint32_t>(p[2]) << 16);
  }
};

inline Png_Picture read_png(const std::string& path) {
  Png_Picture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return picture;
  picture.width = image.width;
  picture.height = image.height;
  picture.pixels = std::move(pixels);
  return picture;
}
