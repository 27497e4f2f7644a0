// The imaging library's images: pixels kept in square tiles that are
// allocated on first write, with write contexts and row readers.
//
// An access outside the image, or in a pixel form the image does not have,
// is the caller's fault: the library reports it on stderr, counts it (see
// brix_test::caller_faults) and ignores it; it never cuts an access to fit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "nivra/brix_model.h"

namespace Brix {

class Image;
class TileGrid;

// Bytes that a row reader fills.
class DataBuffer {
 public:
  // Throws std::bad_alloc when the bytes cannot be allocated.
  explicit DataBuffer(std::size_t size);

  unsigned char* data() { return m_bytes.data(); }
  const unsigned char* data() const { return m_bytes.data(); }
  std::size_t size() const { return m_bytes.size(); }

 private:
  std::vector<unsigned char> m_bytes;
};

// Writes pixels into an image. Must be deleted before its image.
class ImageContext {
 public:
  enum Access : int { Write = 1 };

  ImageContext(const ImageContext&) = delete;
  ImageContext& operator=(const ImageContext&) = delete;
  ~ImageContext();

  // A 1-bit pixel: any non-zero value sets it.
  void put1(int col, int row, int value);
  void put8(int col, int row, unsigned char value);
  // Stored as it lies in memory: on this platform red (byte 0) is bits 0-7.
  void put32(int col, int row, unsigned int value);
  // Copies count pixels of packed row data, in the image's pixel form, to
  // columns first_col... of the row; 1-bit data is packed most significant
  // bit first, and first_col need not be a multiple of 8.
  void putRow(int row, int first_col, int count, const void* data);

 private:
  friend class Image;
  explicit ImageContext(Image& image);

  void put(int col, int row, int bits, const unsigned char* packed);

  Image& m_image;
};

// Reads a rectangle of an image row by row, top row first, each row packed
// in the image's pixel form (1-bit rows most significant bit first; pixels
// never drawn read as the fill pixel). Must be deleted before its image.
class RowReader {
 public:
  RowReader(const RowReader&) = delete;
  RowReader& operator=(const RowReader&) = delete;
  ~RowReader();

  // Pixels per row.
  int width() const { return m_size.width; }
  int bitsPerPixel() const;
  // Bytes that one row fills in a buffer.
  std::size_t rowBytes() const;

  bool hasNextRow() const { return m_next_row < m_size.height; }
  // Copies the next row to the start of the buffer and moves on; a buffer
  // shorter than rowBytes() or no row left is a caller fault.
  void readNextRow(DataBuffer& buffer);

 private:
  friend class Image;
  RowReader(const Image& image, int first_col, int first_row, const Size& size);

  const Image& m_image;
  int m_first_col;
  int m_first_row;
  Size m_size;
  int m_next_row = 0;
};

class Image {
 public:
  // An image whose every pixel reads as fill until it is written. Not valid
  // (no image data) for a model or fill pixel of no supported type, pixel
  // types that differ, a size that is not positive, a tile size outside
  // 3-12 or a tile table that cannot be allocated. The model is not kept.
  Image(const Size& size, const DataModel* model, ImagePixel fill, DataModel::TileSize tile_size);
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  ~Image();

  // Gives null when a test asked this allocation to fail (brix_test).
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* pointer) noexcept;
  static void operator delete(void* pointer, const std::nothrow_t&) noexcept;

  bool isValid() const { return m_tiles != nullptr; }
  // Whether pixels written since the last clear were lost because their
  // storage could not be allocated; writes themselves never fail.
  bool hasLostPixels() const;
  const Size& size() const { return m_size; }
  int bitsPerPixel() const { return m_pixel_type; }
  // The model's colours for a palette image, else empty.
  const std::vector<RgbColor>& palette() const { return m_palette; }

  // The pixel that clear() leaves everywhere and that undrawn pixels read as.
  void setFillPixel(ImagePixel fill);
  // Drops every tile: the image holds only fill pixels again.
  void clear();

  // The caller owns the context; null for an image that is not valid or an
  // access other than Write. The hints tune the library's caching, which
  // this library does without.
  ImageContext* createContext(ImageContext::Access access, int hints);
  // The caller owns the reader; null for an image that is not valid or a
  // rectangle that is not inside the image.
  RowReader* createRowReader(int first_col, int first_row, const Size& size) const;

 private:
  friend class ImageContext;
  friend class RowReader;

  Size m_size;
  DataModelAttributes::PixelType m_pixel_type;
  std::vector<RgbColor> m_palette;
  std::unique_ptr<TileGrid> m_tiles;
  mutable int m_open_users = 0;  // contexts and readers not yet deleted
};

}  // namespace Brix
