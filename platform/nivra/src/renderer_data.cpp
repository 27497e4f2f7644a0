/*
 * The queries here answer null, and only the action table is given any content.
 */
#include "nivra/renderer_data.h"

VX_Renderer_Data::~VX_Renderer_Data() = default;

VX_Object* VX_Renderer_Data::query(int) { return nullptr; }

VX_Renderer_Options* VX_Renderer_Data::get_renderer_options() { return nullptr; }

VX_Renderer_Options* VX_Renderer_Data::get_default_renderer_options() { return nullptr; }

VX_Option_Table* VX_Renderer_Data::get_option_table() { return nullptr; }

void VX_Renderer_Data::set_standard_actions(bool keep_installed) {
  for (int index = 0; index < VX_Action_Table::size; ++index) {
    // With keep_installed, slots already set keep their action; otherwise every slot is
    // overwritten.
    if (!keep_installed || !action(index).set) set_action(index, VK_Standard_Action);
  }
}
