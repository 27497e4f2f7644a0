#include "raster_buffer.h"

#include <algorithm>
#include <new>

namespace {

// What the imaging library is always given for the page raster.
constexpr Brix::DataModel::TileSize tile_size = 5;
constexpr int context_hints = 4;

// Bits of a pixel for each pixel kind, which is also the model's depth code.
int bits_of_kind(int pixel_kind) {
  switch (pixel_kind) {
    case 0: return 1;
    case 1: return 8;
    case 3: return 32;
    default: return 0;
  }
}

bool row_inside(const Brix::Size& size, int y) { return y >= 0 && y < size.height; }

bool inside(const Brix::Size& size, int x, int y) { return x >= 0 && x < size.width && row_inside(size, y); }

// The part of a run of count pixels from column x that lies in columns
// 0 to width - 1; computed in 64 bits, as x + count may overflow.
struct Cut {
  int first;  // first column written
  int count;  // pixels written, 0 for none
  int skip;   // pixels of the run left of the first column
};

inline Cut cut_run(int x, int count, int width) {
  const std::int64_t begin = std::max<std::int64_t>(x, 0);
  const std::int64_t end = std::min<std::int64_t>(std::int64_t(x) + count, width);
  if (end <= begin) return {0, 0, 0};
  return {static_cast<int>(begin), static_cast<int>(end - begin), static_cast<int>(begin - x)};
}

template <typename Value>
void put_run(Brix::ImageContext* context, const Brix::Size& size, int x, int y, int count, const Value* values,
             void (Brix::ImageContext::*put)(int, int, Value)) {
  if (!context || !row_inside(size, y)) return;
  const Cut cut = cut_run(x, count, size.width);
  for (int i = 0; i < cut.count; ++i) (context->*put)(cut.first + i, y, values[cut.skip + i]);
}

int packed_bit(const unsigned char* bits, std::int64_t index) { return (bits[index / 8] >> (7 - index % 8)) & 1; }

}  // namespace

Raster_Buffer::~Raster_Buffer() { release(); }

void Raster_Buffer::release() {
  delete m_context;
  m_context = nullptr;
  m_data_model = nullptr;
  delete m_image;
  m_image = nullptr;
}

void Raster_Buffer::create_image(int width, int height, int pixel_kind, int, int data_type) {
  release();
  create(new (std::nothrow) Brix::DataModel(static_cast<Brix::DataModelAttributes::DataType>(data_type),
                                            static_cast<Brix::DataModelAttributes::BitsPerPixel>(pixel_kind),
                                            bits_of_kind(pixel_kind)),
         width, height);
}

void Raster_Buffer::create_palette_image(int width, int height, const Brix::RgbColor* colors) {
  release();
  create(new (std::nothrow) Brix::RgbPaletteModel(256, colors), width, height);
}

void Raster_Buffer::create(Brix::DataModel* model, int width, int height) {
  m_data_model = model;
  m_size = {width, height};
  if (!m_data_model) return;
  Brix::ImagePixel zero(m_data_model->pixelType());
  zero.setToZero();
  m_image = new (std::nothrow) Brix::Image(m_size, m_data_model, zero, tile_size);
  if (m_image) {
    m_image->setFillPixel(zero);
    m_image->clear();
  }
  delete m_data_model;
  m_data_model = nullptr;
  if (m_image) m_context = m_image->createContext(Brix::ImageContext::Write, context_hints);
}

void Raster_Buffer::clear() {
  if (m_image) m_image->clear();
}

bool Raster_Buffer::is_image_valid() const { return m_image && m_image->isValid(); }

void Raster_Buffer::put_pixel1(int x, int y, int bit) {
  if (m_context && inside(m_size, x, y)) m_context->put1(x, y, bit);
}

void Raster_Buffer::put_pixel8(int x, int y, int index) {
  if (m_context && inside(m_size, x, y)) m_context->put8(x, y, static_cast<unsigned char>(index));
}

void Raster_Buffer::put_pixel32(int x, int y, unsigned int value) {
  if (m_context && inside(m_size, x, y)) m_context->put32(x, y, value);
}

void Raster_Buffer::put_run8(int x, int y, int count, const unsigned char* indices) {
  put_run(m_context, m_size, x, y, count, indices, &Brix::ImageContext::put8);
}

void Raster_Buffer::put_run32(int x, int y, int count, const unsigned int* values) {
  put_run(m_context, m_size, x, y, count, values, &Brix::ImageContext::put32);
}

void Raster_Buffer::put_row(int x, int y, int count, const void* bits) {
  if (!m_context || !row_inside(m_size, y)) return;
  const Cut cut = cut_run(x, count, m_size.width);
  if (cut.count == 0) return;
  const auto* data = static_cast<const unsigned char*>(bits);
  const std::int64_t skip_bits = std::int64_t(cut.skip) * m_image->bitsPerPixel();
  // A 1-bit row cut inside a byte: its pixels up to the next whole byte of
  // the data go one by one, the rest as a row.
  const int lead = static_cast<int>(std::min<std::int64_t>((8 - skip_bits % 8) % 8, cut.count));
  for (int i = 0; i < lead; ++i) m_context->put1(cut.first + i, y, packed_bit(data, skip_bits + i));
  if (cut.count > lead) m_context->putRow(y, cut.first + lead, cut.count - lead, data + (skip_bits + lead) / 8);
}
