// The host's plotter definition: the model a plotter device works from.
#pragma once

#include "nivra/error_handler.h"
#include "nivra/meta_capabilities.h"
#include "nivra/palette.h"
#include "nivra/plotter_capabilities.h"
#include "nivra/plotter_class_factory.h"  // complete, for subclasses that use m_cf
#include "nivra/plotter_configuration.h"
#include "nivra/shoebox.h"
#include "nivra/smart_pointer.h"
#include "nivra/string.h"
#include "win32/types.h"

// Gathers what describes one plotter, its capabilities, its configuration and its shoebox, behind
// an interface that drivers can extend, with a standard implementation below. Parts typically come
// from a class factory, go in through the setters and are read back as counted references. Meta
// capabilities, capabilities and configuration must be in place before PM_DRC_Caps_Loader::Load,
// which fails without them. The remaining methods are hooks for dialogs, help and colours, which
// the standard class answers with false.
class VX_Plotter_Definition : public VX_Object {
 public:
  ~VX_Plotter_Definition() override;

  virtual VX_Smart_Pointer<VX_Meta_Capabilities> get_meta_capabilities() const = 0;
  virtual VX_Smart_Pointer<VX_Plotter_Capabilities> get_plotter_capabilities() const = 0;
  virtual VX_Smart_Pointer<VX_Object> get_bidi_capabilities() const = 0;
  // The method is const but the pointer leads to a non-const object, so a caller can change the
  // configuration through it.
  virtual VX_Smart_Pointer<VX_Plotter_Configuration> get_plotter_configuration() const = 0;
  virtual VX_Smart_Pointer<VX_Object> get_bidi_configuration() const = 0;
  virtual VX_Smart_Pointer<VX_Object> get_plotter_validator() const = 0;
  virtual VX_Smart_Pointer<VX_Plotter_Class_Factory> get_class_factory() const = 0;
  virtual VX_Smart_Pointer<VX_Shoebox> get_shoebox() const = 0;
  virtual VX_Smart_Pointer<VX_Error_Handler> get_error_handler() const = 0;
  // These three take ownership of the object given.
  virtual void set_meta_capabilities(VX_Meta_Capabilities* meta) = 0;
  virtual void set_plotter_capabilities(VX_Plotter_Capabilities* capabilities) = 0;
  // To work on a separate copy, pass the result of the current configuration's clone(), after
  // checking it for null.
  virtual void set_plotter_configuration(VX_Plotter_Configuration* configuration) = 0;
  // Keeps a copy; the caller keeps its own.
  virtual void set_shoebox(const VX_Shoebox* shoebox) = 0;
  virtual bool DevmodeConfigure(HWND parent) = 0;
  // Goes with CustomConfigure: a subclass that offers the dialog has to override both, since the
  // standard versions both answer false.
  virtual bool Custom_Config_UI_Available() = 0;
  virtual bool CustomConfigure(HWND parent) = 0;
  virtual bool Longplot_UI_Available() = 0;
  virtual bool LongplotUI(HWND parent) = 0;
  virtual bool get_driver_hints_helpfile(VX_String& help_file, VX_String& topic) = 0;
  // Only the pointer is copied, so what an override writes into the palette is seen by the caller.
  virtual bool get_true_device_colors(VX_Smart_Pointer<VX_Palette> palette) const = 0;
};

// The host's standard definition: holds every part behind counted references,
// with a standard class factory in m_cf.
class VX_Std_Plotter_Definition : public VX_Plotter_Definition {
 public:
  // The handler has no setter, so it has to be supplied here.
  explicit VX_Std_Plotter_Definition(VX_Smart_Pointer<VX_Error_Handler> handler);
  // A member-wise copy would share its parts with the source, and a change made through one
  // definition would show in the other.
  VX_Std_Plotter_Definition(const VX_Std_Plotter_Definition&) = delete;
  VX_Std_Plotter_Definition& operator=(const VX_Std_Plotter_Definition&) = delete;
  ~VX_Std_Plotter_Definition() override;

  VX_Smart_Pointer<VX_Meta_Capabilities> get_meta_capabilities() const override;
  VX_Smart_Pointer<VX_Plotter_Capabilities> get_plotter_capabilities() const override;
  // The class has no field or setter for bidi capabilities, a bidi configuration or a validator; a
  // subclass that has them overrides these getters.
  VX_Smart_Pointer<VX_Object> get_bidi_capabilities() const override;
  VX_Smart_Pointer<VX_Plotter_Configuration> get_plotter_configuration() const override;
  VX_Smart_Pointer<VX_Object> get_bidi_configuration() const override;
  VX_Smart_Pointer<VX_Object> get_plotter_validator() const override;
  VX_Smart_Pointer<VX_Plotter_Class_Factory> get_class_factory() const override;
  VX_Smart_Pointer<VX_Shoebox> get_shoebox() const override;
  VX_Smart_Pointer<VX_Error_Handler> get_error_handler() const override;
  void set_meta_capabilities(VX_Meta_Capabilities* meta) override;
  void set_plotter_capabilities(VX_Plotter_Capabilities* capabilities) override;
  void set_plotter_configuration(VX_Plotter_Configuration* configuration) override;
  // Later changes to the caller's shoebox do not reach the copy, so call this again after them.
  void set_shoebox(const VX_Shoebox* shoebox) override;
  bool DevmodeConfigure(HWND parent) override;  // the host's: false
  bool Custom_Config_UI_Available() override;   // false
  bool CustomConfigure(HWND parent) override;   // false
  bool Longplot_UI_Available() override;        // false
  bool LongplotUI(HWND parent) override;        // false
  bool get_driver_hints_helpfile(VX_String& help_file, VX_String& topic) override;  // false
  bool get_true_device_colors(VX_Smart_Pointer<VX_Palette> palette) const override;  // false

 protected:
  // No setter exists for the factory; a subclass puts its own here, best in its constructor,
  // before get_class_factory() is called.
  VX_Smart_Pointer<VX_Plotter_Class_Factory> m_cf;

 private:
  // Members are destroyed in reverse order of declaration, so this reference to the handler
  // outlasts those to the parts below.
  VX_Smart_Pointer<VX_Error_Handler> m_error_handler;
  VX_Smart_Pointer<VX_Meta_Capabilities> m_meta;
  VX_Smart_Pointer<VX_Plotter_Capabilities> m_capabilities;
  VX_Smart_Pointer<VX_Plotter_Configuration> m_configuration;
  VX_Smart_Pointer<VX_Shoebox> m_shoebox;
};
