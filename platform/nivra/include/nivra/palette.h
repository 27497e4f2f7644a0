// The host's palette: a handle to a shared block of 256 entries.
#pragma once

#include <cstdint>

#include "nivra/object.h"

class VX_Color_Cube;

struct VX_Palette_Entry {
  std::uint32_t color;         // blue bits 0-7, green 8-15, red 16-23, alpha 24-31
  std::uint32_t change_count;  // writes to this entry
};

// Copies share one block; a write goes to a block of its own (copy on
// write). An empty palette has no block until its first write and reads
// as zero entries. A host object, so that it can be handed on behind a
// VX_Smart_Pointer.
class VX_Palette : public VX_Object {
 public:
  static constexpr int entry_count = 256;

  VX_Palette() noexcept = default;
  VX_Palette(const VX_Palette& other) noexcept;
  VX_Palette& operator=(const VX_Palette& other) noexcept;
  ~VX_Palette() override;

  // Writes the cube's colours from its start entry on; false, with the
  // palette unchanged, for a cube that is not valid or does not fit.
  bool install(const VX_Color_Cube& cube);

  // Checks an entry index before a write; throws std::out_of_range.
  void entry_helper(int index) const;
  // The entries, ready to be written: a block shared with other palettes
  // is cloned first, and the block is stamped with NIVRA's next change.
  VX_Palette_Entry* writable_data();
  // Stores an entry's colour and counts the write.
  void set_entry(int index, std::uint32_t color);

  VX_Palette_Entry entry(int index) const;
  std::uint32_t change_stamp() const noexcept;
  // Palettes sharing this one's block; 0 for an empty palette.
  int reference_count() const noexcept;

 private:
  struct Block;
  static void release(Block* block) noexcept;

  Block* m_block = nullptr;
};
