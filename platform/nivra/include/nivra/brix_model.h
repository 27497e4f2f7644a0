// The imaging library's pixel descriptions: sizes, colours, data models and
// pixel values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace Brix {

struct Size {
  std::int32_t width;
  std::int32_t height;
};

// Four bytes in memory order red, green, blue, alpha.
struct RgbColor {
  unsigned char red;
  unsigned char green;
  unsigned char blue;
  unsigned char alpha;
};

struct DataModelAttributes {
  enum DataType : int { UnsignedInteger = 3 };
  // Codes of the supported pixel depths.
  enum BitsPerPixel : int { OneBit = 0, EightBits = 1, ThirtyTwoBits = 3 };
  // The value of a pixel type is its number of bits.
  enum PixelType : int { NoPixel = 0, Pixel1 = 1, Pixel8 = 8, Pixel32 = 32 };
};

// Describes the pixels of an image. Supported: unsigned integers of 1 bit
// (code OneBit), 8 bits (EightBits) and 32 bits (ThirtyTwoBits); any other
// combination gives a model whose pixel type is NoPixel, and an image made
// from it is not valid.
class DataModel {
 public:
  // Log2 of the edge of an image tile in pixels.
  using TileSize = int;

  DataModel(DataModelAttributes::DataType type, DataModelAttributes::BitsPerPixel code, int bits);
  DataModel(const DataModel&) = delete;
  DataModel& operator=(const DataModel&) = delete;
  virtual ~DataModel();

  // Gives null when a test asked this allocation to fail (brix_test).
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* pointer) noexcept;
  static void operator delete(void* pointer, const std::nothrow_t&) noexcept;

  DataModelAttributes::PixelType pixelType() const { return m_pixel_type; }
  // The colours of a palette model; empty for any other model.
  const std::vector<RgbColor>& palette() const { return m_palette; }

 protected:
  // An 8-bit model over the given colours.
  explicit DataModel(std::vector<RgbColor> palette);

 private:
  DataModelAttributes::PixelType m_pixel_type;
  std::vector<RgbColor> m_palette;
};

// 8-bit indices into 1 to 256 colours; the colours are copied.
class RgbPaletteModel : public DataModel {
 public:
  RgbPaletteModel(int count, const RgbColor* colors);
};

// One pixel value of a pixel type. Until it is set, every bit is 1, so that
// a value that was never set shows wherever it lands.
class ImagePixel {
 public:
  explicit ImagePixel(DataModelAttributes::PixelType type);

  void setToZero() { m_value = 0; }

  DataModelAttributes::PixelType type() const { return m_type; }
  // The value's bits, the low ones used: 1, 8 or 32 of them.
  std::uint32_t value() const { return m_value; }

 private:
  DataModelAttributes::PixelType m_type;
  std::uint32_t m_value;
};

}  // namespace Brix
