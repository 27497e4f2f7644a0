// The host parts that the custom-properties dialog's initialisation reads.
#pragma once

#include <cstdint>

#include "dlg_custom_settings.h"

// The host parts the initialisation reads. A definition may lack any of
// them; what is missing reads as absent items and capabilities.
struct CDlgCustomSettings::Host_Parts {
  VX_Smart_Pointer<VX_Plotter_Capabilities> capabilities;
  VX_Smart_Pointer<VX_Plotter_Configuration> configuration;
  VX_Smart_Pointer<VX_Custom_Capabilities> custom_capabilities;
  VX_Smart_Pointer<VX_Custom_Configurations> items;
  VX_Smart_Pointer<VX_Res_Color_Mem_Configuration> res_color_mem;

  explicit Host_Parts(const VX_Smart_Pointer<VX_Plotter_Definition>& definition) {
    if (!definition) return;
    capabilities = definition->get_plotter_capabilities();
    configuration = definition->get_plotter_configuration();
    if (capabilities) custom_capabilities = capabilities->get_custom_capabilities();
    if (configuration) items = configuration->get_custom_configuration();
    if (configuration) res_color_mem = configuration->get_res_color_mem_configuration();
  }
  VX_Custom_Item* item(const char16_t* name) const { return items ? items->get(name) : nullptr; }
  bool has_capability(const char16_t* name) const { return custom_capabilities && custom_capabilities->get(name); }
};


// A Long item's value; a flag reads as its stored word.
inline std::int32_t long_value(const VX_Custom_Item& item) {
  const VX_Custom_Data* data = item.get_data();
  if (const auto* number = dynamic_cast<const VX_Std_Long_Custom_Data*>(data)) return number->get_value();
  if (const auto* flag = dynamic_cast<const VX_Std_Boolean_Custom_Data*>(data)) {
    return static_cast<std::int32_t>(flag->get_raw_value());
  }
  return 0;
}

// A Boolean item's value: the low byte of what it stores.
inline int flag_value(const VX_Custom_Item& item) { return long_value(item) & 0xFF; }

