// The page raster: one image of the host's imaging library with its write
// context, in 1, 8 or 32 bits per pixel.
#pragma once

#include <cstdint>

#include "nivra/brix.h"

// The 32-bit raster stores black and white exchanged, so that a raster never
// drawn on (all 0) prints white; every 32-bit writer passes its colour
// through here. The value holds a pixel's bytes as they lie in memory: red,
// green, blue, fourth byte (on this little-endian platform red is bits 0-7).
// Red, green and blue all 0 become 255, all 255 become 0; any other colour
// is kept, and the fourth byte always is.
inline std::uint32_t raster_exchange_black_white(std::uint32_t value) {
  constexpr std::uint32_t rgb = 0x00FFFFFFu;
  if ((value & rgb) == 0) return value | rgb;
  if ((value & rgb) == rgb) return value & ~rgb;
  return value;
}

class Raster_Buffer {
 public:
  Raster_Buffer() = default;
  virtual ~Raster_Buffer();
  Raster_Buffer(const Raster_Buffer&) = delete;
  Raster_Buffer& operator=(const Raster_Buffer&) = delete;

  // Deletes the write context, then the image; the size is kept.
  void release();
  // Builds an image of width x height pixels of the pixel kind (0: 1 bit,
  // 1: 8 bits, 3: 32 bits); the reserved argument is not read. Failure
  // leaves the raster without image or write context (see the queries).
  void create_image(int width, int height, int pixel_kind, int reserved, int data_type);
  // An 8-bit image over a palette of 256 colours (red, green, blue, 255).
  void create_palette_image(int width, int height, const Brix::RgbColor* colors);

  void clear();
  // Writes outside the image are ignored; runs and rows are cut at its edges.
  void put_pixel1(int x, int y, int bit);
  void put_pixel8(int x, int y, int index);
  void put_pixel32(int x, int y, unsigned int value);
  void put_run8(int x, int y, int count, const unsigned char* indices);
  void put_run32(int x, int y, int count, const unsigned int* values);
  // Packed row data, most significant bit first for 1-bit images.
  void put_row(int x, int y, int count, const void* bits);

  bool has_image() const { return m_image != nullptr; }
  bool is_image_valid() const;
  bool has_context() const { return m_context != nullptr; }
  const Brix::Image* image() const { return m_image; }
  const Brix::Size& size() const { return m_size; }

 private:
  // Builds the image from the model (null when it could not be allocated)
  // and deletes the model.
  void create(Brix::DataModel* model, int width, int height);

  Brix::Size m_size{0, 0};
  Brix::DataModel* m_data_model = nullptr;
  Brix::Image* m_image = nullptr;
  Brix::ImageContext* m_context = nullptr;
};
