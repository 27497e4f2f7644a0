// The renderer's table of drawing actions, one entry per host action index.
#pragma once

#include <array>
#include <cstdint>

class VX_Renderer_Data;

// Actions have different signatures; the table stores a generic function
// and the caller casts it to the action's own type. The host calls it with
// the owner renderer first, then the primitive's arguments.
using VX_Action_Function = void (*)();

struct VX_Action_Entry {
  VX_Renderer_Data* owner = nullptr;
  VX_Action_Function function = nullptr;
  std::uint32_t data = 0;
  bool set = false;
};

// The host's own entry for an action that a renderer does not draw itself.
void VK_Standard_Action();

class VX_Action_Table {
 public:
  static constexpr int size = 256;

  // Writes (owner, function, 0, set); a null function clears the entry.
  // Both throw std::out_of_range for an index outside the table.
  void install(int index, VX_Renderer_Data* owner, VX_Action_Function function);
  const VX_Action_Entry& entry(int index) const;

 private:
  std::array<VX_Action_Entry, size> m_entries{};
};
