// The class factory: every object of the plot-configuration model is made
// through one, so that a driver can put its own classes in place. Each
// creator returns a new object that the caller owns, or null.
#pragma once

#include "nivra/error_handler.h"
#include "nivra/meta_capabilities.h"
#include "nivra/plotter_capabilities.h"
#include "nivra/plotter_configuration.h"
#include "nivra/plotter_io.h"
#include "nivra/shoebox.h"
#include "nivra/smart_pointer.h"

// Declares the creators for the parts of a plotter definition as pure virtual methods, and a
// standard factory that overrides them all. A driver can derive from the standard factory and
// override just the creators whose classes it replaces, or implement the whole interface. Results
// come back as raw pointers, so what happens next depends on the receiver: some setters of the
// model take the object over, others copy it and leave it with the caller. The creators are const,
// so making an object needs no write access to the factory.
class VX_Caps_Loader;
// A forward declaration is enough for a pointer result, and including plotter_definition.h instead
// would close a cycle, since that header includes this one.
class VX_Plotter_Definition;

class VX_Plotter_Class_Factory : public VX_Object {
 public:
  ~VX_Plotter_Class_Factory() override;

  // The handler is passed by value, so the creator holds a counted reference of its own during the
  // call and can hand it on to the new loader.
  virtual VX_Caps_Loader* VK_Create_Caps_Loader(VX_Smart_Pointer<VX_Error_Handler> handler) const = 0;
  virtual VX_Plotter_Capabilities* VK_Create_Plotter_Capabilities(const char16_t* a, const char16_t* b,
                                                                  const char16_t* c) const = 0;
  // VX_Plotter_Definition::set_plotter_configuration takes ownership of such an object, so the
  // caller must not delete it after passing it on.
  virtual VX_Plotter_Configuration* VK_Create_Plotter_Configuration(const char16_t* a, const char16_t* b,
                                                                    const char16_t* c) const = 0;
  virtual VX_Plotter_Definition* VK_Create_Plotter_Definition(VX_Smart_Pointer<VX_Error_Handler> handler) const = 0;

  virtual VX_Media_Capabilities* VK_Create_Media_Capabilities() const = 0;
  virtual VX_Plotter_IO_Capabilities* VK_Create_Plotter_IO_Capabilities() const = 0;
  virtual VX_Pen_Capabilities* VK_Create_Pen_Capabilities() const = 0;
  virtual VX_Raster_Capabilities* VK_Create_Raster_Capabilities() const = 0;
  virtual VX_Linetype_Capabilities* VK_Create_Linetype_Capabilities() const = 0;
  virtual VX_Res_Color_Mem_Capabilities* VK_Create_ResColorMem_Capabilities() const = 0;
  virtual VX_InitTerm_Capabilities* VK_Create_InitTerm_Capabilities() const = 0;
  virtual VX_Custom_Capabilities* VK_Create_Custom_Capabilities() const = 0;

  // The setters of VX_Plotter_Configuration copy the part given, so an object made here still
  // belongs to the caller afterwards and has to be released.
  virtual VX_Media_Configuration* VK_Create_Media_Configuration() const = 0;
  virtual VX_Plotter_IO_Configuration* VK_Create_Plotter_IO_Configuration() const = 0;
  // A driver class with fields of its own should also override clone(), because the inherited one
  // knows nothing of them.
  virtual VX_Pen_Configuration* VK_Create_Pen_Configuration() const = 0;
  virtual VX_Res_Color_Mem_Configuration* VK_Create_ResColorMem_Configuration() const = 0;
  virtual VX_InitTerm_Configuration* VK_Create_InitTerm_Configuration() const = 0;
  virtual VX_Custom_Configurations* VK_Create_Custom_Configurations() const = 0;

  virtual VX_Meta_Capabilities* VK_Create_Meta_Capabilities() const = 0;
  virtual VX_Model* VK_Create_Model() const = 0;
  virtual VX_Family* VK_Create_Family() const = 0;
  virtual VX_Shoebox* VK_Create_Shoebox() const = 0;
  virtual VX_Planora_Shoebox* VK_Create_Planora_Shoebox() const = 0;
  virtual VX_Plotter_IO* VK_Create_Plotter_IO(VX_Smart_Pointer<VX_Error_Handler> handler) const = 0;
};

// The host's standard factory: empty default objects of the standard classes.
class VX_Std_Plotter_Class_Factory : public VX_Plotter_Class_Factory {
 public:
  ~VX_Std_Plotter_Class_Factory() override;

  VX_Caps_Loader* VK_Create_Caps_Loader(VX_Smart_Pointer<VX_Error_Handler> handler) const override;
  VX_Plotter_Capabilities* VK_Create_Plotter_Capabilities(const char16_t* a, const char16_t* b,
                                                          const char16_t* c) const override;
  // A standard configuration starts with its six part pointers default-constructed, so the parts
  // have to be made and set separately.
  VX_Plotter_Configuration* VK_Create_Plotter_Configuration(const char16_t* a, const char16_t* b,
                                                            const char16_t* c) const override;
  VX_Plotter_Definition* VK_Create_Plotter_Definition(VX_Smart_Pointer<VX_Error_Handler> handler) const override;

  VX_Media_Capabilities* VK_Create_Media_Capabilities() const override;
  VX_Plotter_IO_Capabilities* VK_Create_Plotter_IO_Capabilities() const override;
  VX_Pen_Capabilities* VK_Create_Pen_Capabilities() const override;
  VX_Raster_Capabilities* VK_Create_Raster_Capabilities() const override;
  VX_Linetype_Capabilities* VK_Create_Linetype_Capabilities() const override;
  VX_Res_Color_Mem_Capabilities* VK_Create_ResColorMem_Capabilities() const override;
  VX_InitTerm_Capabilities* VK_Create_InitTerm_Capabilities() const override;
  VX_Custom_Capabilities* VK_Create_Custom_Capabilities() const override;

  VX_Media_Configuration* VK_Create_Media_Configuration() const override;
  VX_Plotter_IO_Configuration* VK_Create_Plotter_IO_Configuration() const override;
  VX_Pen_Configuration* VK_Create_Pen_Configuration() const override;
  // A default object selects entry 0 and resolution 0, with colour depth 0 and 0 by 0 dpi. With no
  // entries in the capabilities, index 0 is already out of range and get_entry(0) gives an empty
  // pointer.
  VX_Res_Color_Mem_Configuration* VK_Create_ResColorMem_Configuration() const override;
  VX_InitTerm_Configuration* VK_Create_InitTerm_Configuration() const override;
  VX_Custom_Configurations* VK_Create_Custom_Configurations() const override;

  VX_Meta_Capabilities* VK_Create_Meta_Capabilities() const override;
  VX_Model* VK_Create_Model() const override;
  VX_Family* VK_Create_Family() const override;
  VX_Shoebox* VK_Create_Shoebox() const override;
  VX_Planora_Shoebox* VK_Create_Planora_Shoebox() const override;
  // Give the new object its definition with set_plotter_definition before begin_job, because the
  // output name comes from that definition's shoebox. The definition is not owned and has to
  // outlive its use there.
  VX_Plotter_IO* VK_Create_Plotter_IO(VX_Smart_Pointer<VX_Error_Handler> handler) const override;
};
