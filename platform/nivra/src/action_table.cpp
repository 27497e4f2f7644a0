/*
 * Sets and looks up the entries of an action table by index; an index outside it, negatives
 * included, throws std::out_of_range.
 */
#include "nivra/action_table.h"

void VK_Standard_Action() {}

void VX_Action_Table::install(int index, VX_Renderer_Data* owner, VX_Action_Function function) {
  m_entries.at(static_cast<std::size_t>(index)) = VX_Action_Entry{owner, function, 0, function != nullptr};
}

const VX_Action_Entry& VX_Action_Table::entry(int index) const {
  return m_entries.at(static_cast<std::size_t>(index));
}
