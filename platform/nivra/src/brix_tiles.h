// Pixel storage of an image: square tiles allocated on first write, in a
// table indexed by tile row and column; private to the imaging library.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "nivra/brix_model.h"

namespace Brix {

class TileGrid {
 public:
  // Null when the tile table cannot be allocated. bits_per_pixel is 1, 8 or
  // 32; tiles are 2^tile_shift pixels square, tile_shift 3 to 12.
  static std::unique_ptr<TileGrid> create(const Size& size, int bits_per_pixel, int tile_shift);
  TileGrid(const TileGrid&) = delete;
  TileGrid& operator=(const TileGrid&) = delete;
  ~TileGrid();

  // The value (low bits_per_pixel bits) that pixels never written read as.
  void set_fill(std::uint32_t fill);
  // Drops every tile, and forgets writes lost before.
  void clear();
  // Whether a write was lost since the last clear: its tile could not be made.
  bool writes_lost() const { return m_writes_lost; }

  // Copies count packed pixels (1-bit: most significant bit first) into the
  // row from column first_col on; the caller has checked the range. Pixels
  // whose tile cannot be allocated are lost (writes_lost).
  void write(int row, int first_col, int count, const unsigned char* data);
  // Copies count pixels of the row from column first_col on, packed, to out.
  void read(int row, int first_col, int count, unsigned char* out) const;

 private:
  TileGrid(std::int64_t tiles_across, std::int64_t tile_count, int bits_per_pixel, int tile_shift,
           std::unique_ptr<std::unique_ptr<unsigned char[]>[]> table);

  template <typename Visit>
  void for_each_span(int row, int first_col, int count, Visit visit) const;
  unsigned char* writable_tile(std::int64_t index);
  void drop(std::unique_ptr<unsigned char[]>& tile);

  const std::int64_t m_tiles_across;
  const std::int64_t m_tile_count;
  const int m_bits;
  const int m_shift;
  const std::int64_t m_row_bytes;   // bytes of one pixel row of a tile
  const std::int64_t m_tile_bytes;
  std::unique_ptr<std::unique_ptr<unsigned char[]>[]> m_table;
  std::vector<unsigned char> m_fill_row;  // one tile row of fill pixels
  bool m_writes_lost = false;
};

}  // namespace Brix
