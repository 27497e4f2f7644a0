/*
 * Maps blocks of memory, cuts them into equal pieces and chains returned pieces into a free list.
 * take() tries that list, then the rest of the newest block, then a new block; release() unmaps
 * every block, so all pieces handed out become invalid together.
 */
#include "brix_tile_store.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace Brix {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kPage = 4096;

// A block of `bytes`, aligned to a huge page when it is one, so that the
// system can back it with a single page; null when none can be had.
unsigned char* map_block(std::size_t bytes) {
  const std::size_t room = bytes == kHugePage ? 2 * kHugePage : bytes;
  void* at = mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) return nullptr;
  auto* start = static_cast<unsigned char*>(at);
  if (room == bytes) return start;
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(start);
  // From a start 1 MiB past a boundary this moves on 1 MiB, and 1 MiB is cut from each end; the
  // outer % leaves an aligned start where it is.
  auto* aligned = start + ((kHugePage - address % kHugePage) % kHugePage);
  if (aligned > start) munmap(start, static_cast<std::size_t>(aligned - start));
  if (aligned + bytes < start + room) munmap(aligned + bytes, static_cast<std::size_t>(start + room - aligned - bytes));
  madvise(aligned, bytes, MADV_HUGEPAGE);
  return aligned;
}

std::size_t whole_pages(std::size_t bytes) { return (bytes + kPage - 1) / kPage * kPage; }

}  // namespace

// For 16384-byte pieces, 100 of them give a block of 1638400 bytes and 1000 give the 2 MiB cap; a
// piece above 2 MiB gets a block of its own.
Tile_Store::Tile_Store(std::size_t piece_bytes, std::size_t most)
    : m_piece(std::max(piece_bytes, sizeof(unsigned char*))),
      m_block(std::max(whole_pages(m_piece), std::min(whole_pages(std::max<std::size_t>(most, 1) * m_piece), kHugePage))) {}

Tile_Store::~Tile_Store() { release(); }

unsigned char* Tile_Store::take() {
  if (m_free) {
    unsigned char* piece = m_free;
    std::memcpy(&m_free, piece, sizeof m_free);
    return piece;
  }
  if (m_end - m_next < static_cast<std::ptrdiff_t>(m_piece)) {
    unsigned char* block = map_block(m_block);
    if (!block) return nullptr;
    try {
      m_blocks.push_back(block);
    } catch (const std::bad_alloc&) {
      // The block is not in m_blocks, so release() would not unmap it.
      munmap(block, m_block);
      return nullptr;
    }
    m_next = block;
    m_end = block + m_block;
  }
  unsigned char* piece = m_next;
  m_next += m_piece;
  return piece;
}

void Tile_Store::give_back(unsigned char* piece) {
  // Overwrites the start of the piece, so its contents must be read out before this call.
  std::memcpy(piece, &m_free, sizeof m_free);
  m_free = piece;
}

void Tile_Store::release() {
  for (unsigned char* block : m_blocks) munmap(block, m_block);
  m_blocks.clear();
  m_next = m_end = m_free = nullptr;
}

}  // namespace Brix
