/*
 * An entry pairs a name, colour system and depth with a list of resolutions, and a capabilities
 * object hands out such entries by index. Both lookups check the index first and answer an empty
 * pointer outside the range, so callers must test the result.
 */
#include "nivra/res_color_mem.h"

#include <utility>

#include "copies.h"

VX_Res_Color_Mem_Entry::VX_Res_Color_Mem_Entry(const VX_String& name, int color_system, int depth,
                                               std::vector<VX_Resolution> resolutions)
    : m_name(name), m_color_system(color_system), m_depth(depth), m_resolutions(std::move(resolutions)) {}

VX_Res_Color_Mem_Entry::~VX_Res_Color_Mem_Entry() = default;

// The pointer refers into the entry's own vector, so it must not be used after the entry is gone.
const VX_Resolution* VX_Res_Color_Mem_Entry::get_resolution(int index) const {
  if (index < 0 || index >= get_resolution_count()) return nullptr;
  return &m_resolutions[static_cast<std::size_t>(index)];
}

VX_Res_Color_Mem_Capabilities::~VX_Res_Color_Mem_Capabilities() = default;

// The entries are shared with the copy; they do not change.
VX_Res_Color_Mem_Capabilities* VX_Res_Color_Mem_Capabilities::clone() const {
  return nivra_plotcfg::copy_of(*this);
}

VX_Smart_Pointer<VX_Res_Color_Mem_Entry> VX_Res_Color_Mem_Capabilities::get_entry(int index) const {
  // Negative indexes are refused before the cast below, which would turn -1 into a huge position.
  if (index < 0 || index >= get_entry_count()) return VX_Smart_Pointer<VX_Res_Color_Mem_Entry>();
  return m_entries[static_cast<std::size_t>(index)];
}

VX_Res_Color_Mem_Configuration::~VX_Res_Color_Mem_Configuration() = default;

VX_Res_Color_Mem_Configuration* VX_Res_Color_Mem_Configuration::clone() const {
  return nivra_plotcfg::copy_of(*this);
}
