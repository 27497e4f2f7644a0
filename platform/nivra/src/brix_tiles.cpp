/*
 * Keeps an image's pixels in square tiles that get storage when first needed. write() and read()
 * cut a row into spans, one per tile crossed. An 8- or 32-bit tile starts as a mask, one bit a
 * pixel choosing between the fill and one ink; a 32-bit tile can then become a quad of up to four
 * values, and what fits neither becomes dense, with every pixel stored. 1-bit tiles are dense from
 * the start. Tiles do not shrink again short of clear(). A write that finds no storage is dropped,
 * and m_writes_lost stays set until clear().
 */
#include "brix_tiles.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <utility>

#include "brix_hooks.h"

namespace {

// Beyond this many tiles the table alone would take gigabytes.
constexpr std::int64_t max_tiles = std::int64_t(1) << 26;

int bit_at(const unsigned char* data, std::int64_t bit) { return (data[bit >> 3] >> (7 - (bit & 7))) & 1; }

void set_bit(unsigned char* data, std::int64_t bit, int value) {
  const unsigned char mask = static_cast<unsigned char>(0x80u >> (bit & 7));
  data[bit >> 3] = static_cast<unsigned char>(value ? data[bit >> 3] | mask : data[bit >> 3] & ~mask);
}

// Copies bits, most significant first; whole bytes at once while source
// and destination both start on a byte boundary.
void copy_bits(unsigned char* to, std::int64_t to_bit, const unsigned char* from, std::int64_t from_bit,
               std::int64_t bits) {
  // For 21 bits this copies 2 bytes and leaves 5 bits to the loop below, which keeps the other 3
  // bits of the last byte. 8- and 32-bit pixels are whole bytes and finish here.
  if (to_bit % 8 == 0 && from_bit % 8 == 0) {
    const std::int64_t whole = bits - bits % 8;
    std::memcpy(to + to_bit / 8, from + from_bit / 8, static_cast<std::size_t>(whole / 8));
    to_bit += whole;
    from_bit += whole;
    bits -= whole;
  }
  for (std::int64_t i = 0; i < bits; ++i) set_bit(to, to_bit + i, bit_at(from, from_bit + i));
}

// Mask bits run along the tile's rows, least significant bit first.
bool mask_bit(const unsigned char* mask, std::int64_t bit) { return (mask[bit >> 3] >> (bit & 7)) & 1; }

void set_mask_bit(unsigned char* mask, std::int64_t bit, bool on) {
  const unsigned char flag = static_cast<unsigned char>(1u << (bit & 7));
  mask[bit >> 3] = static_cast<unsigned char>(on ? mask[bit >> 3] | flag : mask[bit >> 3] & ~flag);
}

// For each mask byte: 0xFF in byte i (memory order) for each bit i set.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "mask bytes are spread in memory order");
// Mask byte 0x05 gives 0x0000000000FF00FF, selecting pixels 0 and 2.
constexpr std::array<std::uint64_t, 256> byte_spreads = [] {
  std::array<std::uint64_t, 256> spreads{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int i = 0; i < 8; ++i) spreads[bits] |= std::uint64_t((bits >> i) & 1) * (std::uint64_t(0xFF) << (8 * i));
  }
  return spreads;
}();

// Four 32-bit pixels, and for each half mask byte all ones in pixel i for
// each bit i set.
using Words = std::uint32_t __attribute__((vector_size(16)));
const std::array<Words, 16> nibble_spreads = [] {
  std::array<Words, 16> spreads{};
  for (unsigned bits = 0; bits < 16; ++bits) {
    for (int i = 0; i < 4; ++i) spreads[bits][i] = 0u - ((bits >> i) & 1u);
  }
  return spreads;
}();

// For each mask byte: its eight bits as eight 2-bit indices 0 or 1.
constexpr std::array<std::uint16_t, 256> bit_pairs = [] {
  // Mask byte 0x05 becomes 0x0011: index 1 for pixels 0 and 2, index 0 for the rest.
  std::array<std::uint16_t, 256> pairs{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int i = 0; i < 8; ++i) pairs[bits] |= std::uint16_t(((bits >> i) & 1) << (2 * i));
  }
  return pairs;
}();

int quad_index(const unsigned char* quad, std::int64_t pixel) { return (quad[pixel >> 2] >> (2 * (pixel & 3))) & 3; }

void set_quad_index(unsigned char* quad, std::int64_t pixel, int index) {
  const int shift = 2 * static_cast<int>(pixel & 3);
  quad[pixel >> 2] = static_cast<unsigned char>((quad[pixel >> 2] & ~(3 << shift)) | (index << shift));
}

void store(unsigned char* pixels, int bits, std::int64_t index, std::uint32_t value) {
  if (bits == 8) {
    pixels[index] = static_cast<unsigned char>(value);
  } else {
    std::memcpy(pixels + 4 * index, &value, sizeof value);
  }
}

}  // namespace

namespace Brix {

std::unique_ptr<TileGrid> TileGrid::create(const Size& size, int bits_per_pixel, int tile_shift) {
  const std::int64_t edge = std::int64_t(1) << tile_shift;
  // Rounds up, so border tiles are whole tiles too: 100 x 50 pixels with a shift of 5 make 4 x 2
  // tiles of 32 x 32.
  const std::int64_t across = (std::int64_t(size.width) + edge - 1) >> tile_shift;
  const std::int64_t down = (std::int64_t(size.height) + edge - 1) >> tile_shift;
  if (across > max_tiles / down) return nullptr;
  const std::int64_t count = across * down;
  // The trailing () clears the table: a null bytes pointer is what marks a tile as having no
  // storage.
  std::unique_ptr<Tile[]> table(new (std::nothrow) Tile[static_cast<std::size_t>(count)]());
  if (!table) return nullptr;
  return std::unique_ptr<TileGrid>(new TileGrid(across, count, bits_per_pixel, tile_shift, std::move(table)));
}

// With a shift of 5, a 32-bit tile has rows of 128 bytes and takes 4096 bytes dense, 128 as a mask
// and 256 as a quad, plus 16 for the quad's four values. Later sizes are built from earlier
// members, so their declaration order matters.
TileGrid::TileGrid(std::int64_t tiles_across, std::int64_t tile_count, int bits_per_pixel, int tile_shift,
                   std::unique_ptr<Tile[]> table)
    : m_tiles_across(tiles_across),
      m_tile_count(tile_count),
      m_bits(bits_per_pixel),
      m_shift(tile_shift),
      m_row_bytes((std::int64_t(bits_per_pixel) << tile_shift) / 8),
      m_tile_bytes(m_row_bytes << tile_shift),
      m_mask_bytes((std::int64_t(1) << (2 * tile_shift)) / 8),
      m_quad_bytes(2 * m_mask_bytes),
      m_table(std::move(table)),
      m_dense_tiles(static_cast<std::size_t>(m_tile_bytes), static_cast<std::size_t>(tile_count)),
      m_masks(static_cast<std::size_t>(m_mask_bytes), bits_per_pixel == 1 ? 0 : static_cast<std::size_t>(tile_count)),
      m_quads(static_cast<std::size_t>(m_quad_bytes + 4 * sizeof(std::uint32_t)),
              bits_per_pixel == 32 ? static_cast<std::size_t>(tile_count) : 0),
      m_fill_row(static_cast<std::size_t>(m_row_bytes)) {}

TileGrid::~TileGrid() { clear(); }

void TileGrid::set_fill(std::uint32_t fill) {
  // Shifting 1u by 32 is undefined, so a 32-bit fill is taken whole; for 8 bits the mask is 255.
  const std::uint32_t value = m_bits == 32 ? fill : fill & ((1u << m_bits) - 1);
  // The clear bits of a mask stand for the fill they were written beside.
  if (value != m_fill) {
    // Must run while m_fill still holds the old value, which make_dense reads for the clear bits.
    // Quads need nothing, since they keep the old fill among their own values, and tiles without
    // storage take on the new fill.
    for (std::int64_t i = 0; i < m_tile_count; ++i) {
      if (m_table[i].bytes && m_table[i].form == Form::mask && !make_dense(m_table[i])) m_writes_lost = true;
    }
  }
  m_fill = value;
  // A row of fill pixels is the fill's own bytes repeated: 8 copies of a
  // 1-bit pixel, one 8-bit pixel or the four bytes of a 32-bit one.
  unsigned char pattern[4] = {};
  std::size_t pattern_size = 1;
  if (m_bits == 1) {
    pattern[0] = value ? 0xFF : 0x00;
  } else if (m_bits == 8) {
    pattern[0] = static_cast<unsigned char>(value);
  } else {
    std::memcpy(pattern, &value, sizeof value);
    pattern_size = sizeof value;
  }
  for (std::size_t i = 0; i < m_fill_row.size(); ++i) m_fill_row[i] = pattern[i % pattern_size];
}

void TileGrid::clear() {
  for (std::int64_t i = 0; i < m_tile_count; ++i) {
    if (!m_table[i].bytes) continue;
    account(m_table[i], -1);
    m_table[i] = Tile{};
  }
  // The table no longer points into the stores, so their blocks can go; m_fill and its row stay,
  // and the image reads as blank in that fill.
  m_dense_tiles.release();
  m_masks.release();
  m_quads.release();
  m_writes_lost = false;
}

// Storage of a tile; null when it cannot be allocated (or a test asked so).
unsigned char* TileGrid::allocate(Tile_Store& store) {
  if (brix_hooks::take(brix_hooks::pending().tile_allocation)) return nullptr;
  return store.take();
}

// Relies on the tile's present form, so a conversion calls it with -1 before the change and +1
// after.
void TileGrid::account(const Tile& tile, int sign) {
  brix_hooks::live().tiles += sign;
  const std::int64_t bytes = tile.form == Form::dense ? m_tile_bytes : tile.form == Form::quad ? m_quad_bytes : m_mask_bytes;
  brix_hooks::live().tile_bytes += sign * bytes;
}

std::uint32_t TileGrid::pixel(const unsigned char* data, std::int64_t index) const {
  if (m_bits == 8) return data[index];
  std::uint32_t value;
  std::memcpy(&value, data + 4 * index, sizeof value);
  return value;
}

// Calls visit(span) for each tile that the pixels cross.
template <typename Visit>
void TileGrid::for_each_span(int row, int first_col, int count, Visit visit) const {
  // With 8-bit pixels, a shift of 5 and 4 tiles across, 40 pixels from row 40, column 30 give tile
  // 4 (2 pixels), tile 5 (32) and tile 6 (6), with data bits starting at 0, 16 and 272; the row
  // within each tile is 8.
  const std::int64_t edge_mask = (std::int64_t(1) << m_shift) - 1;
  const std::int64_t first_index = (std::int64_t(row) >> m_shift) * m_tiles_across;
  const std::int64_t end = std::int64_t(first_col) + count;
  std::int64_t data_bit = 0;
  for (std::int64_t col = first_col; col < end;) {
    const std::int64_t in_tile = col & edge_mask;
    const std::int64_t pixels = std::min(edge_mask + 1 - in_tile, end - col);
    visit(Span{first_index + (col >> m_shift), row & edge_mask, in_tile, data_bit, pixels});
    data_bit += pixels * m_bits;
    col += pixels;
  }
}

void TileGrid::write(int row, int first_col, int count, const unsigned char* data) {
  for_each_span(row, first_col, count, [&](const Span& span) { write_span(span, data); });
}

void TileGrid::read(int row, int first_col, int count, unsigned char* out) const {
  for_each_span(row, first_col, count, [&](const Span& span) { read_span(span, out); });
}

void TileGrid::write_span(const Span& span, const unsigned char* data) {
  Tile& tile = m_table[span.index];
  if (!tile.bytes) {
    std::uint32_t ink = 0;
    if (m_bits != 1) {
      // Fill written where nothing was drawn changes nothing and costs nothing.
      const std::int64_t first = span.data_bit / m_bits;
      std::int64_t k = 0;
      while (k < span.pixels && pixel(data, first + k) == m_fill) ++k;
      if (k == span.pixels) return;
      ink = pixel(data, first + k);
    }
    const bool dense = m_bits == 1;
    unsigned char* bytes = allocate(dense ? m_dense_tiles : m_masks);
    if (!bytes) {
      m_writes_lost = true;
      return;
    }
    if (dense) {
      // A fresh piece holds unspecified bytes, so the pixels outside the span need the fill now.
      for (std::int64_t offset = 0; offset < m_tile_bytes; offset += m_row_bytes)
        std::memcpy(bytes + offset, m_fill_row.data(), m_fill_row.size());
    } else {
      // With all bits clear the whole tile reads as fill until write_mask sets the ink pixels.
      std::memset(bytes, 0, static_cast<std::size_t>(m_mask_bytes));
    }
    tile = Tile{bytes, ink, dense ? Form::dense : Form::mask};
    account(tile, +1);
  }
  // The forms are tried from smallest to largest. A span refused part way is written again from
  // its start in the next form, so its already written pixels do no harm. 8-bit tiles skip the
  // quad and go straight to dense.
  if (tile.form == Form::mask && write_mask(tile, span, data)) return;
  if (tile.form == Form::mask && m_bits == 32 && !make_quad(tile)) {
    m_writes_lost = true;
    return;
  }
  if (tile.form == Form::quad && write_quad(tile, span, data)) return;
  if (tile.form != Form::dense && !make_dense(tile)) {
    m_writes_lost = true;
    return;
  }
  copy_bits(tile.bytes + span.row * m_row_bytes, span.column * m_bits, data, span.data_bit,
            span.pixels * m_bits);
}

// False, with the span perhaps half written, at a value that is neither
// the fill nor the tile's ink.
bool TileGrid::write_mask(Tile& tile, const Span& span, const unsigned char* data) {
  const std::int64_t first = span.data_bit / m_bits;
  // The pixel's place in the tile, counting row after row: row 3, column 4 of a 32-pixel tile is
  // bit 100, which is bit 4 of mask byte 12.
  const std::int64_t bit = (span.row << m_shift) + span.column;
  for (std::int64_t k = 0; k < span.pixels; ++k) {
    const std::uint32_t value = pixel(data, first + k);
    if (value != m_fill && value != tile.ink) return false;
    set_mask_bit(tile.bytes, bit + k, value == tile.ink);
  }
  return true;
}

bool TileGrid::make_dense(Tile& tile) {
  unsigned char* pixels = allocate(m_dense_tiles);
  if (!pixels) return false;
  const Span whole{0, 0, 0, 0, std::int64_t(1) << (2 * m_shift)};  // the rows one after another
  if (tile.form == Form::quad) {
    read_quad(tile, whole, pixels);
  } else {
    read_mask(tile, whole, pixels);
  }
  // account and give_back go by the old form, and give_back overwrites the start of the piece, so
  // both follow the read and precede the change of form.
  account(tile, -1);
  give_back(tile);
  tile.bytes = pixels;
  tile.form = Form::dense;
  account(tile, +1);
  return true;
}

void TileGrid::give_back(const Tile& tile) { (tile.form == Form::quad ? m_quads : m_masks).give_back(tile.bytes); }

bool TileGrid::make_quad(Tile& tile) {
  unsigned char* quad = allocate(m_quads);
  if (!quad) return false;
  for (std::int64_t i = 0; i < m_mask_bytes; ++i) {
    const std::uint16_t pairs = bit_pairs[tile.bytes[i]];
    // The low byte, with pixels 0 to 3, must come first in memory, as the little-endian check
    // above ensures.
    std::memcpy(quad + 2 * i, &pairs, sizeof pairs);
  }
  const std::uint32_t values[4] = {m_fill, tile.ink, 0, 0};
  std::memcpy(quad + m_quad_bytes, values, sizeof values);
  account(tile, -1);
  m_masks.give_back(tile.bytes);
  // From here on ink is no pixel value but the number of values in use, here 2.
  tile = Tile{quad, 2, Form::quad};
  account(tile, +1);
  return true;
}

// False, with the span perhaps half written, at a fifth value.
bool TileGrid::write_quad(Tile& tile, const Span& span, const unsigned char* data) {
  std::uint32_t values[4];
  std::memcpy(values, tile.bytes + m_quad_bytes, sizeof values);
  const std::int64_t first = span.data_bit / m_bits;
  const std::int64_t pixel = (span.row << m_shift) + span.column;
  int last = 0;  // runs of one value find it at once
  for (std::int64_t k = 0; k < span.pixels; ++k) {
    const std::uint32_t value = this->pixel(data, first + k);
    if (values[last] != value) {
      // Searches the values in use only. The unused entries start as 0, and matching one without
      // counting it would let the next new value overwrite it.
      last = 0;
      while (last < static_cast<int>(tile.ink) && values[last] != value) ++last;
      if (last == static_cast<int>(tile.ink)) {
        // A value stays counted even when no pixel uses it any more, so a fifth distinct value
        // ends the quad regardless.
        if (last == 4) return false;
        values[last] = value;
        ++tile.ink;
        // Stored at once, so that after a later false the indices already set still find their
        // values when make_dense reads them.
        std::memcpy(tile.bytes + m_quad_bytes, values, sizeof values);
      }
    }
    set_quad_index(tile.bytes, pixel + k, last);
  }
  return true;
}

void TileGrid::read_quad(const Tile& tile, const Span& span, unsigned char* out) const {
  std::uint32_t values[4];
  std::memcpy(values, tile.bytes + m_quad_bytes, sizeof values);
  const std::int64_t first = span.data_bit / m_bits;
  const std::int64_t pixel = (span.row << m_shift) + span.column;
  unsigned char* to = out + 4 * first;
  std::int64_t k = 0;
  // Four pixels a byte where the span covers whole bytes of the indices.
  if (pixel % 4 == 0) {
    for (; k + 4 <= span.pixels; k += 4) {
      // The lowest two bits are the first pixel: 0xE4 gives indices 0, 1, 2, 3.
      const unsigned byte = tile.bytes[(pixel + k) >> 2];
      const std::uint32_t four[4] = {values[byte & 3], values[(byte >> 2) & 3], values[(byte >> 4) & 3], values[byte >> 6]};
      std::memcpy(to + 4 * k, four, sizeof four);
    }
  }
  for (; k < span.pixels; ++k) std::memcpy(to + 4 * k, &values[quad_index(tile.bytes, pixel + k)], sizeof(std::uint32_t));
}

void TileGrid::read_span(const Span& span, unsigned char* out) const {
  const Tile& tile = m_table[span.index];
  if (tile.bytes && tile.form == Form::mask) return read_mask(tile, span, out);
  if (tile.bytes && tile.form == Form::quad) return read_quad(tile, span, out);
  // Every row of a tile without storage is the fill, so one row serves for all.
  const unsigned char* from = tile.bytes ? tile.bytes + span.row * m_row_bytes : m_fill_row.data();
  copy_bits(out, span.data_bit, from, span.column * m_bits, span.pixels * m_bits);
  // Rows are read top to bottom: the tile's next row is fetched meanwhile.
  if (tile.bytes && span.row + 2 < (std::int64_t(1) << m_shift)) {
    // Two rows on from the current one; the test above keeps that row inside the tile.
    for (std::int64_t line = 0; line < m_row_bytes; line += 64) __builtin_prefetch(from + 2 * m_row_bytes + line);
  }
}

void TileGrid::read_mask(const Tile& tile, const Span& span, unsigned char* out) const {
  const std::int64_t first = span.data_bit / m_bits;
  const std::int64_t bit = (span.row << m_shift) + span.column;
  const unsigned char* mask = tile.bytes;
  if (m_bits == 8) {
    const auto ink = static_cast<unsigned char>(tile.ink), fill = static_cast<unsigned char>(m_fill);
    std::int64_t k = 0;
    // Eight pixels a mask byte where the span covers whole bytes of the mask.
    if (bit % 8 == 0) {
      const std::uint64_t inks = 0x0101010101010101u * ink, fills = 0x0101010101010101u * fill;
      for (; k + 8 <= span.pixels; k += 8) {
        const std::uint64_t chosen = byte_spreads[mask[(bit + k) / 8]];
        // With ink 0x00, fill 0xFF and mask byte 0x05 the bytes are 00 FF 00 FF FF FF FF FF.
        const std::uint64_t eight = (inks & chosen) | (fills & ~chosen);
        std::memcpy(out + first + k, &eight, sizeof eight);
      }
    }
    for (; k < span.pixels; ++k) out[first + k] = mask_bit(mask, bit + k) ? ink : fill;
  } else {
    // Four pixels a half mask byte: the fill, with the bits in which the ink
    // differs changed where the mask is set.
    const std::uint32_t fill = m_fill, change = tile.ink ^ m_fill;
    const Words fills = {fill, fill, fill, fill}, changes = {change, change, change, change};
    std::int64_t k = 0;
    if (bit % 8 == 0) {
      for (; k + 8 <= span.pixels; k += 8) {
        const unsigned bits = mask[(bit + k) / 8];
        const Words low = fills ^ (changes & nibble_spreads[bits & 15]), high = fills ^ (changes & nibble_spreads[bits >> 4]);
        std::memcpy(out + 4 * (first + k), &low, sizeof low);
        std::memcpy(out + 4 * (first + k + 4), &high, sizeof high);
      }
    }
    // A span of 20 from column 0 leaves its last 4 pixels to this line; one from column 3 is done
    // here entirely.
    for (; k < span.pixels; ++k) store(out, 32, first + k, mask_bit(mask, bit + k) ? tile.ink : fill);
  }
}

}  // namespace Brix
