// Pixel storage of an image: square tiles allocated on first write, in a
// table indexed by tile row and column; private to the imaging library.
//
// An 8- or 32-bit tile starts as a mask: one bit a pixel, choosing between
// the fill and the one other value (its ink) that was written there. Lines
// and filled areas mostly leave tiles so. A 32-bit tile that receives a
// third value keeps two bits a pixel, choosing among up to four values, as
// where lines of two colours cross; a tile of more values becomes dense, a
// whole pixel each.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "brix_tile_store.h"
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
  enum class Form : unsigned char { mask, quad, dense };
  struct Tile {
    unsigned char* bytes = nullptr;          // from a store; none: every pixel is the fill
    std::uint32_t ink = 0;                   // a mask's set bits; a quad's count of values
    Form form = Form::mask;
  };
  // Pixels first... of one row of a tile, and where they are in packed data.
  struct Span {
    std::int64_t index;     // of the tile
    std::int64_t row;       // in the tile
    std::int64_t column;    // in the tile
    std::int64_t data_bit;  // first bit in the packed pixels
    std::int64_t pixels;
  };

  TileGrid(std::int64_t tiles_across, std::int64_t tile_count, int bits_per_pixel, int tile_shift,
           std::unique_ptr<Tile[]> table);

  template <typename Visit>
  void for_each_span(int row, int first_col, int count, Visit visit) const;
  std::uint32_t pixel(const unsigned char* data, std::int64_t index) const;
  void write_span(const Span& span, const unsigned char* data);
  bool write_mask(Tile& tile, const Span& span, const unsigned char* data);
  void read_span(const Span& span, unsigned char* out) const;
  void read_mask(const Tile& tile, const Span& span, unsigned char* out) const;
  // A quad: two bits a pixel, then its values.
  bool make_quad(Tile& tile);
  bool write_quad(Tile& tile, const Span& span, const unsigned char* data);
  void read_quad(const Tile& tile, const Span& span, unsigned char* out) const;
  // Hands a mask's or quad's bytes back to their store.
  void give_back(const Tile& tile);
  // False, the tile left as it was, when the dense tile cannot be allocated.
  bool make_dense(Tile& tile);
  // A dense tile's or a mask's bytes; null when they cannot be had.
  unsigned char* allocate(Tile_Store& store);
  void account(const Tile& tile, int sign);

  const std::int64_t m_tiles_across;
  const std::int64_t m_tile_count;
  const int m_bits;
  const int m_shift;
  const std::int64_t m_row_bytes;   // bytes of one pixel row of a dense tile
  const std::int64_t m_tile_bytes;  // of a dense tile
  const std::int64_t m_mask_bytes;  // of a mask
  const std::int64_t m_quad_bytes;  // of a quad's indices, its four values after them
  std::unique_ptr<Tile[]> m_table;
  Tile_Store m_dense_tiles;
  Tile_Store m_masks;
  Tile_Store m_quads;
  std::uint32_t m_fill = 0;
  std::vector<unsigned char> m_fill_row;  // one tile row of fill pixels
  bool m_writes_lost = false;
};

}  // namespace Brix
