/*
 * Checks what callers ask of an image and passes accepted pixels on to a TileGrid, which holds the
 * pixel data. An image whose model, fill, size or tile size does not fit gets no grid, and then
 * hands out no contexts or readers. Contexts write and readers fetch rows through the image they
 * refer to, so they must be deleted before it. Positions outside the image are reported as caller
 * faults and change nothing.
 */
#include <cstring>
#include <new>

#include "brix_hooks.h"
#include "brix_tiles.h"
#include "nivra/brix_image.h"

namespace Brix {

namespace {

constexpr DataModel::TileSize smallest_tile = 3;  // 8 pixels: a 1-bit tile row is a whole byte
constexpr DataModel::TileSize largest_tile = 12;

// Adds in 64 bits, since first 2147483647 with count 1 would overflow an int; a count of zero
// fits, even at first == limit.
bool fits(int first, int count, int limit) {
  return first >= 0 && count >= 0 && std::int64_t(first) + count <= limit;
}

}  // namespace

Image::Image(const Size& size, const DataModel* model, ImagePixel fill, DataModel::TileSize tile_size)
    : m_size(size), m_pixel_type(model ? model->pixelType() : DataModelAttributes::NoPixel) {
  // Counted before the early returns, because the destructor lowers the count for an image without
  // tiles too.
  ++brix_hooks::live().images;
  if (brix_hooks::take(brix_hooks::pending().invalid_image)) return;
  // A null model has become NoPixel above, so this return also keeps model->palette() from being
  // reached with null.
  if (m_pixel_type == DataModelAttributes::NoPixel || fill.type() != m_pixel_type) return;
  // TileGrid::create divides by the number of tiles down, so an empty size must stop here.
  if (size.width <= 0 || size.height <= 0 || tile_size < smallest_tile || tile_size > largest_tile) return;
  m_palette = model->palette();
  m_tiles = TileGrid::create(size, m_pixel_type, tile_size);
  if (m_tiles) m_tiles->set_fill(fill.value());
}

Image::~Image() {
  if (m_open_users) brix_hooks::report_fault("image deleted before %d of its contexts or readers", m_open_users);
  --brix_hooks::live().images;
}

// Null makes the new-expression yield null without running the constructor, so the live count
// stays untouched.
void* Image::operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (brix_hooks::take(brix_hooks::pending().image_allocation)) return nullptr;
  return ::operator new(size, std::nothrow);
}

void Image::operator delete(void* pointer) noexcept { ::operator delete(pointer); }

// The counterpart of the nothrow new, which the language calls if the constructor throws.
void Image::operator delete(void* pointer, const std::nothrow_t&) noexcept { ::operator delete(pointer); }

void Image::setFillPixel(ImagePixel fill) {
  if (!m_tiles) return;
  if (fill.type() != m_pixel_type) {
    brix_hooks::report_fault("fill pixel of type %d for a %d-bit image", fill.type(), m_pixel_type);
    return;
  }
  m_tiles->set_fill(fill.value());
}

void Image::clear() {
  if (m_tiles) m_tiles->clear();
}

bool Image::hasLostPixels() const { return m_tiles && m_tiles->writes_lost(); }

DataBuffer::DataBuffer(std::size_t size) {
  if (brix_hooks::take(brix_hooks::pending().data_buffer)) throw std::bad_alloc();
  m_bytes.resize(size);
}

ImageContext* Image::createContext(ImageContext::Access access, int) {
  // The hook is taken first, so a pending failure is used up even by a call that would return null
  // anyway.
  if (brix_hooks::take(brix_hooks::pending().context)) return nullptr;
  if (!m_tiles || access != ImageContext::Write) return nullptr;
  return new ImageContext(*this);
}

RowReader* Image::createRowReader(int first_col, int first_row, const Size& size) const {
  if (brix_hooks::take(brix_hooks::pending().row_reader) || !m_tiles) return nullptr;
  if (!fits(first_col, size.width, m_size.width) || !fits(first_row, size.height, m_size.height)) {
    brix_hooks::report_fault("row reader over %d x %d at (%d, %d) outside a %d x %d image", size.width,
                             size.height, first_col, first_row, m_size.width, m_size.height);
    return nullptr;
  }
  return new RowReader(*this, first_col, first_row, size);
}

ImageContext::ImageContext(Image& image) : m_image(image) {
  ++m_image.m_open_users;
  ++brix_hooks::live().contexts;
}

ImageContext::~ImageContext() {
  --m_image.m_open_users;
  --brix_hooks::live().contexts;
}

void ImageContext::put(int col, int row, int bits, const unsigned char* packed) {
  // The pixel type's value doubles as the depth in bits, so it compares directly with 1, 8 or 32.
  if (bits != m_image.m_pixel_type) {
    brix_hooks::report_fault("put%d on a %d-bit image", bits, m_image.m_pixel_type);
  } else if (!fits(col, 1, m_image.m_size.width) || !fits(row, 1, m_image.m_size.height)) {
    brix_hooks::report_fault("put%d at (%d, %d) outside a %d x %d image", bits, col, row, m_image.m_size.width,
                             m_image.m_size.height);
  } else {
    m_image.m_tiles->write(row, col, 1, packed);
  }
}

void ImageContext::put1(int col, int row, int value) {
  // Packed rows run from the most significant bit, so a lone pixel sits in the top bit.
  const unsigned char packed = value ? 0x80 : 0x00;
  put(col, row, 1, &packed);
}

void ImageContext::put8(int col, int row, unsigned char value) { put(col, row, 8, &value); }

void ImageContext::put32(int col, int row, unsigned int value) {
  unsigned char packed[sizeof value];
  std::memcpy(packed, &value, sizeof value);
  put(col, row, 32, packed);
}

// The data starts with the pixel for first_col, packed at the image's depth: 10 pixels of 1 bit
// take 2 bytes, of which the last 6 bits are ignored.
void ImageContext::putRow(int row, int first_col, int count, const void* data) {
  if (!fits(first_col, count, m_image.m_size.width) || !fits(row, 1, m_image.m_size.height)) {
    brix_hooks::report_fault("putRow of %d pixels at (%d, %d) outside a %d x %d image", count, first_col, row,
                             m_image.m_size.width, m_image.m_size.height);
    return;
  }
  m_image.m_tiles->write(row, first_col, count, static_cast<const unsigned char*>(data));
}

RowReader::RowReader(const Image& image, int first_col, int first_row, const Size& size)
    : m_image(image), m_first_col(first_col), m_first_row(first_row), m_size(size) {
  ++m_image.m_open_users;
  ++brix_hooks::live().row_readers;
}

RowReader::~RowReader() {
  --m_image.m_open_users;
  --brix_hooks::live().row_readers;
}

int RowReader::bitsPerPixel() const { return m_image.bitsPerPixel(); }

std::size_t RowReader::rowBytes() const {
  // Rounds up to whole bytes: 10 pixels of 1 bit give (10 + 7) / 8 = 2.
  return static_cast<std::size_t>((std::int64_t(m_size.width) * bitsPerPixel() + 7) / 8);
}

void RowReader::readNextRow(DataBuffer& buffer) {
  if (!hasNextRow()) {
    brix_hooks::report_fault("row reader read past its last row");
  } else if (buffer.size() < rowBytes()) {
    brix_hooks::report_fault("buffer of %zu bytes for a row of %zu", buffer.size(), rowBytes());
  } else {
    m_image.m_tiles->read(m_first_row + m_next_row, m_first_col, m_size.width, buffer.data());
    // Moves on after a successful read only, so a call refused for a small buffer can be repeated
    // with a larger one.
    ++m_next_row;
  }
}

}  // namespace Brix
