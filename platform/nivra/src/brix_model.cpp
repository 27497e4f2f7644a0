/*
 * Works out which pixel type a data model stands for: 1, 8 or 32 bits, or NoPixel when its
 * parameters do not agree. A bad model is not reported here; an Image built on one gets no tiles.
 */
#include <new>

#include "brix_hooks.h"
#include "nivra/brix_model.h"

namespace Brix {

namespace {

using Attributes = DataModelAttributes;

Attributes::PixelType pixel_type_of(Attributes::DataType type, Attributes::BitsPerPixel code, int bits) {
  if (type != Attributes::UnsignedInteger) return Attributes::NoPixel;
  if (code == Attributes::OneBit && bits == 1) return Attributes::Pixel1;
  if (code == Attributes::EightBits && bits == 8) return Attributes::Pixel8;
  if (code == Attributes::ThirtyTwoBits && bits == 32) return Attributes::Pixel32;
  return Attributes::NoPixel;
}

std::vector<RgbColor> palette_of(int count, const RgbColor* colors) {
  // An empty result makes the palette constructor choose NoPixel; 256 is as many colours as an
  // 8-bit pixel can index.
  if (!colors || count < 1 || count > 256) return {};
  return std::vector<RgbColor>(colors, colors + count);
}

}  // namespace

DataModel::DataModel(Attributes::DataType type, Attributes::BitsPerPixel code, int bits)
    : m_pixel_type(pixel_type_of(type, code, bits)) {
  ++brix_hooks::live().data_models;
}

// The type must be read before the palette is moved from; members are initialised in the order the
// class declares them.
DataModel::DataModel(std::vector<RgbColor> palette)
    : m_pixel_type(palette.empty() ? Attributes::NoPixel : Attributes::Pixel8), m_palette(std::move(palette)) {
  ++brix_hooks::live().data_models;
}

DataModel::~DataModel() { --brix_hooks::live().data_models; }

void* DataModel::operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (brix_hooks::take(brix_hooks::pending().data_model_allocation)) return nullptr;
  return ::operator new(size, std::nothrow);
}

void DataModel::operator delete(void* pointer) noexcept { ::operator delete(pointer); }

void DataModel::operator delete(void* pointer, const std::nothrow_t&) noexcept { ::operator delete(pointer); }

RgbPaletteModel::RgbPaletteModel(int count, const RgbColor* colors) : DataModel(palette_of(count, colors)) {}

// All bits set; TileGrid::set_fill cuts this to the depth, giving 1 for 1-bit and 255 for 8-bit
// images.
ImagePixel::ImagePixel(Attributes::PixelType type) : m_type(type), m_value(~std::uint32_t(0)) {}

}  // namespace Brix
