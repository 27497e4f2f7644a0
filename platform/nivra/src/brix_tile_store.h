// Storage for the tiles of one size, private to the imaging library. A page
// raster holds tens of thousands of tiles: they are carved from blocks of up
// to 2 MiB that the system is asked to back with huge pages, since a fault
// for every small page costs more than drawing into it. Pieces given back
// are taken again first; blocks go back to the system on release.
#pragma once

#include <cstddef>
#include <vector>

namespace Brix {

class Tile_Store {
 public:
  // Pieces of piece_bytes (at least the size of a pointer); blocks no
  // larger than `most` pieces need.
  Tile_Store(std::size_t piece_bytes, std::size_t most);
  ~Tile_Store();
  Tile_Store(const Tile_Store&) = delete;
  Tile_Store& operator=(const Tile_Store&) = delete;

  // A piece of unspecified bytes; null when no block can be had.
  unsigned char* take();
  void give_back(unsigned char* piece);
  // Every piece given back at once.
  void release();

 private:
  const std::size_t m_piece;
  const std::size_t m_block;
  std::vector<unsigned char*> m_blocks;
  unsigned char* m_next = nullptr;  // the unused rest of the last block
  unsigned char* m_end = nullptr;
  unsigned char* m_free = nullptr;  // pieces given back, each holding the next
};

}  // namespace Brix
