/*
 * Holds what a plotter device is handed from outside, its definition and its error handler; a
 * later call to a setter replaces the earlier value.
 */
#include "nivra/plotter_device_data.h"

VX_Plotter_Device_Data::~VX_Plotter_Device_Data() = default;

void VX_Plotter_Device_Data::set_plotter_definition(VX_Plotter_Definition* definition) {
  m_definition = definition;
}

void VX_Plotter_Device_Data::set_error_handler(VX_Smart_Pointer<VX_Error_Handler> handler) {
  m_error_handler = handler;
}

VX_Plotter_Definition* VX_Plotter_Device_Data::get_plotter_definition() { return nullptr; }
