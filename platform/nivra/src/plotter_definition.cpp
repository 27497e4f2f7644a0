/*
 * Gathers what describes one plotter: meta capabilities, capabilities, configuration, class
 * factory, shoebox and error handler. The setters differ in what they keep: three hold the very
 * object passed in, while set_shoebox holds a clone. The getters for bidi parts and the validator
 * return empty pointers, and the dialog and hint queries answer false.
 */
#include "nivra/plotter_definition.h"

#include "copies.h"
#include "nivra/plotter_class_factory.h"

VX_Plotter_Definition::~VX_Plotter_Definition() = default;

// A failed allocation of the factory leaves m_cf empty; a driver's own
// definition puts its factory there anyway.
VX_Std_Plotter_Definition::VX_Std_Plotter_Definition(VX_Smart_Pointer<VX_Error_Handler> handler)
    : m_cf(new VX_Std_Plotter_Class_Factory), m_error_handler(handler) {}

VX_Std_Plotter_Definition::~VX_Std_Plotter_Definition() = default;

// Empty on a new definition until set_meta_capabilities is called, so callers must test the
// result.
VX_Smart_Pointer<VX_Meta_Capabilities> VX_Std_Plotter_Definition::get_meta_capabilities() const { return m_meta; }

VX_Smart_Pointer<VX_Plotter_Capabilities> VX_Std_Plotter_Definition::get_plotter_capabilities() const {
  return m_capabilities;
}

VX_Smart_Pointer<VX_Object> VX_Std_Plotter_Definition::get_bidi_capabilities() const {
  // Nothing is held for this part, so the result is empty whatever has been set.
  return VX_Smart_Pointer<VX_Object>();
}

VX_Smart_Pointer<VX_Plotter_Configuration> VX_Std_Plotter_Definition::get_plotter_configuration() const {
  return m_configuration;
}

VX_Smart_Pointer<VX_Object> VX_Std_Plotter_Definition::get_bidi_configuration() const {
  return VX_Smart_Pointer<VX_Object>();
}

VX_Smart_Pointer<VX_Object> VX_Std_Plotter_Definition::get_plotter_validator() const {
  return VX_Smart_Pointer<VX_Object>();
}

// Can be empty, as the constructor allows for a failed allocation; test it before creating parts
// through it.
VX_Smart_Pointer<VX_Plotter_Class_Factory> VX_Std_Plotter_Definition::get_class_factory() const { return m_cf; }

VX_Smart_Pointer<VX_Shoebox> VX_Std_Plotter_Definition::get_shoebox() const { return m_shoebox; }

VX_Smart_Pointer<VX_Error_Handler> VX_Std_Plotter_Definition::get_error_handler() const { return m_error_handler; }

// Takes the object itself and makes no clone, so the caller must not delete it afterwards. A
// pointer from the class factory or from copy() can be passed straight in.
void VX_Std_Plotter_Definition::set_meta_capabilities(VX_Meta_Capabilities* meta) { m_meta.reset(meta); }

void VX_Std_Plotter_Definition::set_plotter_capabilities(VX_Plotter_Capabilities* capabilities) {
  m_capabilities.reset(capabilities);
}

void VX_Std_Plotter_Definition::set_plotter_configuration(VX_Plotter_Configuration* configuration) {
  m_configuration.reset(configuration);
}

void VX_Std_Plotter_Definition::set_shoebox(const VX_Shoebox* shoebox) {
  // The argument is const and stays with the caller; only the clone is kept.
  m_shoebox = nivra_plotcfg::clone_part(shoebox);
}

// The host's own dialogs and hints are not part of this stand-in.
bool VX_Std_Plotter_Definition::DevmodeConfigure(HWND) { return false; }
bool VX_Std_Plotter_Definition::Custom_Config_UI_Available() { return false; }
bool VX_Std_Plotter_Definition::CustomConfigure(HWND) { return false; }
bool VX_Std_Plotter_Definition::Longplot_UI_Available() { return false; }
bool VX_Std_Plotter_Definition::LongplotUI(HWND) { return false; }
// Leaves both strings as they were, so a caller must check the result before reading them.
bool VX_Std_Plotter_Definition::get_driver_hints_helpfile(VX_String&, VX_String&) { return false; }
bool VX_Std_Plotter_Definition::get_true_device_colors(VX_Smart_Pointer<VX_Palette>) const { return false; }
