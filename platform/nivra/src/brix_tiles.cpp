#include "brix_tiles.h"

#include <algorithm>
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
  if (to_bit % 8 == 0 && from_bit % 8 == 0) {
    const std::int64_t whole = bits - bits % 8;
    std::memcpy(to + to_bit / 8, from + from_bit / 8, static_cast<std::size_t>(whole / 8));
    to_bit += whole;
    from_bit += whole;
    bits -= whole;
  }
  for (std::int64_t i = 0; i < bits; ++i) set_bit(to, to_bit + i, bit_at(from, from_bit + i));
}

}  // namespace

namespace Brix {

std::unique_ptr<TileGrid> TileGrid::create(const Size& size, int bits_per_pixel, int tile_shift) {
  const std::int64_t edge = std::int64_t(1) << tile_shift;
  const std::int64_t across = (std::int64_t(size.width) + edge - 1) >> tile_shift;
  const std::int64_t down = (std::int64_t(size.height) + edge - 1) >> tile_shift;
  if (across > max_tiles / down) return nullptr;
  const std::int64_t count = across * down;
  std::unique_ptr<std::unique_ptr<unsigned char[]>[]> table(
      new (std::nothrow) std::unique_ptr<unsigned char[]>[static_cast<std::size_t>(count)]());
  if (!table) return nullptr;
  return std::unique_ptr<TileGrid>(new TileGrid(across, count, bits_per_pixel, tile_shift, std::move(table)));
}

TileGrid::TileGrid(std::int64_t tiles_across, std::int64_t tile_count, int bits_per_pixel, int tile_shift,
                   std::unique_ptr<std::unique_ptr<unsigned char[]>[]> table)
    : m_tiles_across(tiles_across),
      m_tile_count(tile_count),
      m_bits(bits_per_pixel),
      m_shift(tile_shift),
      m_row_bytes((std::int64_t(bits_per_pixel) << tile_shift) / 8),
      m_tile_bytes(m_row_bytes << tile_shift),
      m_table(std::move(table)),
      m_fill_row(static_cast<std::size_t>(m_row_bytes)) {}

TileGrid::~TileGrid() { clear(); }

void TileGrid::set_fill(std::uint32_t fill) {
  // A row of fill pixels is the fill's own bytes repeated: 8 copies of a
  // 1-bit pixel, one 8-bit pixel or the four bytes of a 32-bit one.
  unsigned char pattern[4] = {};
  std::size_t pattern_size = 1;
  if (m_bits == 1) {
    pattern[0] = (fill & 1) ? 0xFF : 0x00;
  } else if (m_bits == 8) {
    pattern[0] = static_cast<unsigned char>(fill);
  } else {
    std::memcpy(pattern, &fill, sizeof fill);
    pattern_size = sizeof fill;
  }
  for (std::size_t i = 0; i < m_fill_row.size(); ++i) m_fill_row[i] = pattern[i % pattern_size];
}

void TileGrid::clear() {
  for (std::int64_t i = 0; i < m_tile_count; ++i) drop(m_table[i]);
  m_writes_lost = false;
}

void TileGrid::drop(std::unique_ptr<unsigned char[]>& tile) {
  if (!tile) return;
  tile.reset();
  --brix_hooks::live().tiles;
  brix_hooks::live().tile_bytes -= m_tile_bytes;
}

unsigned char* TileGrid::writable_tile(std::int64_t index) {
  std::unique_ptr<unsigned char[]>& tile = m_table[index];
  if (!tile) {
    if (!brix_hooks::take(brix_hooks::pending().tile_allocation)) {
      tile.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(m_tile_bytes)]);
    }
    if (!tile) {
      m_writes_lost = true;
      return nullptr;
    }
    for (std::int64_t offset = 0; offset < m_tile_bytes; offset += m_row_bytes)
      std::memcpy(tile.get() + offset, m_fill_row.data(), m_fill_row.size());
    ++brix_hooks::live().tiles;
    brix_hooks::live().tile_bytes += m_tile_bytes;
  }
  return tile.get();
}

// Calls visit(tile index, byte offset of the row in the tile, first bit in
// the tile's row, first bit in the packed pixels, bits) for each tile that
// the pixels cross.
template <typename Visit>
void TileGrid::for_each_span(int row, int first_col, int count, Visit visit) const {
  const std::int64_t edge_mask = (std::int64_t(1) << m_shift) - 1;
  const std::int64_t row_offset = (row & edge_mask) * m_row_bytes;
  const std::int64_t first_index = (std::int64_t(row) >> m_shift) * m_tiles_across;
  const std::int64_t end = std::int64_t(first_col) + count;
  std::int64_t packed_bit = 0;
  for (std::int64_t col = first_col; col < end;) {
    const std::int64_t in_tile = col & edge_mask;
    const std::int64_t pixels = std::min(edge_mask + 1 - in_tile, end - col);
    visit(first_index + (col >> m_shift), row_offset, in_tile * m_bits, packed_bit, pixels * m_bits);
    packed_bit += pixels * m_bits;
    col += pixels;
  }
}

void TileGrid::write(int row, int first_col, int count, const unsigned char* data) {
  for_each_span(row, first_col, count,
                [&](std::int64_t index, std::int64_t row_offset, std::int64_t tile_bit, std::int64_t data_bit,
                    std::int64_t bits) {
                  if (unsigned char* tile = writable_tile(index)) copy_bits(tile + row_offset, tile_bit, data, data_bit, bits);
                });
}

void TileGrid::read(int row, int first_col, int count, unsigned char* out) const {
  for_each_span(row, first_col, count,
                [&](std::int64_t index, std::int64_t row_offset, std::int64_t tile_bit, std::int64_t out_bit,
                    std::int64_t bits) {
                  const unsigned char* tile = m_table[index].get();
                  copy_bits(out, out_bit, tile ? tile + row_offset : m_fill_row.data(), tile_bit, bits);
                });
}

}  // namespace Brix
