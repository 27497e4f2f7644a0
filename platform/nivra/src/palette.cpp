/*
 * Implements a palette as a copy-on-write handle. Copies share one reference-counted block, and
 * writable_data gives a palette a block of its own before a change. A palette without a block
 * reads as default entries, with stamp 0 and count 0.
 */
#include "nivra/palette.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <stdexcept>

#include "nivra/color_cube.h"
#include "nivra/nivra_global.h"
#include "nivra/test_hooks.h"

struct VX_Palette::Block {
  // Starts at 1 for the palette that makes the block.
  std::atomic<int> reference_count{1};
  std::uint32_t change_stamp = 0;
  VX_Palette_Entry entries[entry_count] = {};
};

namespace {

std::atomic<bool> g_fail_next_install{false};

void store(VX_Palette_Entry& entry, std::uint32_t color) {
  entry.color = color;
  ++entry.change_count;
}

}  // namespace

VX_Palette::VX_Palette(const VX_Palette& other) noexcept : VX_Object(other), m_block(other.m_block) {
  if (m_block) ++m_block->reference_count;
}

// Takes the other block before letting go of ours, so self-assignment keeps it.
VX_Palette& VX_Palette::operator=(const VX_Palette& other) noexcept {
  if (other.m_block) ++other.m_block->reference_count;
  release(m_block);
  m_block = other.m_block;
  return *this;
}

VX_Palette::~VX_Palette() { release(m_block); }

void VX_Palette::release(Block* block) noexcept {
  if (block && --block->reference_count == 0) delete block;
}

bool VX_Palette::install(const VX_Color_Cube& cube) {
  const int start = cube.start_index();
  // Reading the request also clears it, so a test's request fails one install only.
  if (g_fail_next_install.exchange(false)) return false;
  // Subtracting avoids overflow in start plus count. With start at entry_count - 16, 16 colors fit
  // and 17 are refused. A refusal comes before writable_data, so it leaves the palette unchanged.
  if (!cube.is_valid() || start < 0 || cube.color_count() > entry_count - start) return false;
  VX_Palette_Entry* entries = writable_data();
  for (int i = 0; i < cube.color_count(); ++i) store(entries[start + i], cube.color(i));
  return true;
}

void VX_Palette::entry_helper(int index) const {
  if (index < 0 || index >= entry_count) throw std::out_of_range("palette entry index");
}

VX_Palette_Entry* VX_Palette::writable_data() {
  if (!m_block) {
    m_block = new Block;
  } else if (m_block->reference_count > 1) {
    Block* clone = new Block;
    std::copy(std::begin(m_block->entries), std::end(m_block->entries), clone->entries);
    // Our reference is dropped only after the copy, so the shared entries stay alive while they
    // are read.
    release(m_block);
    m_block = clone;
  }
  // A new stamp is taken on each call, even when the color stored afterwards equals the old one.
  m_block->change_stamp = NIVRA.next_change();
  return m_block->entries;
}

void VX_Palette::set_entry(int index, std::uint32_t color) {
  // Checked before writable_data, so a bad index throws without unsharing or restamping the block.
  entry_helper(index);
  store(writable_data()[index], color);
}

VX_Palette_Entry VX_Palette::entry(int index) const {
  entry_helper(index);
  return m_block ? m_block->entries[index] : VX_Palette_Entry{};
}

std::uint32_t VX_Palette::change_stamp() const noexcept { return m_block ? m_block->change_stamp : 0; }

int VX_Palette::reference_count() const noexcept { return m_block ? m_block->reference_count.load() : 0; }

void nivra_test::fail_next_palette_install() { g_fail_next_install = true; }
