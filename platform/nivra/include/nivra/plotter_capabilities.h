// What a plotter model can do, in parts.
#pragma once

#include "nivra/custom_data.h"
#include "nivra/media.h"
#include "nivra/plotter_parts.h"
#include "nivra/res_color_mem.h"
#include "nivra/smart_pointer.h"

// Describes a plotter model as separate parts behind an abstract interface, with a standard
// implementation that holds each part in a smart pointer of its own. Setters take a plain pointer
// and store a copy, so the caller's object stays the caller's to change or delete. Getters return
// a smart pointer, and clone() yields an independent object with copies of the parts.
class VX_Plotter_Capabilities : public VX_Object {
 public:
  ~VX_Plotter_Capabilities() override;
  // A copy that the caller owns; null when it cannot be made.
  virtual VX_Plotter_Capabilities* clone() const = 0;

  // Callers must be ready for an empty pointer here and from the other getters, since a part may
  // never have been set or may have been emptied with null.
  virtual VX_Smart_Pointer<VX_Media_Capabilities> get_media_capabilities() const = 0;
  virtual VX_Smart_Pointer<VX_Plotter_IO_Capabilities> get_io_capabilities() const = 0;
  virtual VX_Smart_Pointer<VX_Pen_Capabilities> get_phys_pen_capabilities() const = 0;
  virtual VX_Smart_Pointer<VX_Raster_Capabilities> get_raster_capabilities() const = 0;
  virtual VX_Smart_Pointer<VX_Linetype_Capabilities> get_linetype_capabilities() const = 0;
  virtual VX_Smart_Pointer<VX_Res_Color_Mem_Capabilities> get_res_color_mem_capabilities() const = 0;
  virtual VX_Smart_Pointer<VX_InitTerm_Capabilities> get_init_term_capabilities() const = 0;
  virtual VX_Smart_Pointer<VX_Custom_Capabilities> get_custom_capabilities() const = 0;

  // Each keeps its own copy of the object given; the caller keeps its own.
  virtual void set_media_capabilities(const VX_Media_Capabilities* part) = 0;
  // The part is const and is copied, so changing the caller's object afterwards has no effect
  // here; call the setter again to pass the change on.
  virtual void set_io_capabilities(const VX_Plotter_IO_Capabilities* part) = 0;
  virtual void set_phys_pen_capabilities(const VX_Pen_Capabilities* part) = 0;
  virtual void set_raster_capabilities(const VX_Raster_Capabilities* part) = 0;
  virtual void set_linetype_capabilities(const VX_Linetype_Capabilities* part) = 0;
  virtual void set_res_color_mem_capabilities(const VX_Res_Color_Mem_Capabilities* part) = 0;
  virtual void set_init_term_capabilities(const VX_InitTerm_Capabilities* part) = 0;
  virtual void set_custom_capabilities(const VX_Custom_Capabilities* part) = 0;
};

class VX_Std_Plotter_Capabilities : public VX_Plotter_Capabilities {
 public:
  VX_Std_Plotter_Capabilities() = default;
  // Copying only the smart pointers would leave both objects holding the same parts, and a change
  // made through one would show in the other.
  VX_Std_Plotter_Capabilities(const VX_Std_Plotter_Capabilities& other);  // deep copy of every part
  // With assignment deleted, an existing object changes part by part through its setters, and a
  // whole copy is always a new object.
  VX_Std_Plotter_Capabilities& operator=(const VX_Std_Plotter_Capabilities&) = delete;
  ~VX_Std_Plotter_Capabilities() override;
  // Two failures end in null: operator new of VX_Object returns null without throwing, and a part
  // that cannot be copied throws std::bad_alloc, which must not leave this function.
  VX_Plotter_Capabilities* clone() const override;

  VX_Smart_Pointer<VX_Media_Capabilities> get_media_capabilities() const override;
  VX_Smart_Pointer<VX_Plotter_IO_Capabilities> get_io_capabilities() const override;
  VX_Smart_Pointer<VX_Pen_Capabilities> get_phys_pen_capabilities() const override;
  VX_Smart_Pointer<VX_Raster_Capabilities> get_raster_capabilities() const override;
  VX_Smart_Pointer<VX_Linetype_Capabilities> get_linetype_capabilities() const override;
  VX_Smart_Pointer<VX_Res_Color_Mem_Capabilities> get_res_color_mem_capabilities() const override;
  VX_Smart_Pointer<VX_InitTerm_Capabilities> get_init_term_capabilities() const override;
  VX_Smart_Pointer<VX_Custom_Capabilities> get_custom_capabilities() const override;

  // A null part empties it. A copy that cannot be allocated throws
  // std::bad_alloc and leaves the part as it was; clone() gives null then.
  void set_media_capabilities(const VX_Media_Capabilities* part) override;
  // To leave the old part in place on failure, the copy has to exist before the member is
  // replaced.
  void set_io_capabilities(const VX_Plotter_IO_Capabilities* part) override;
  void set_phys_pen_capabilities(const VX_Pen_Capabilities* part) override;
  void set_raster_capabilities(const VX_Raster_Capabilities* part) override;
  void set_linetype_capabilities(const VX_Linetype_Capabilities* part) override;
  void set_res_color_mem_capabilities(const VX_Res_Color_Mem_Capabilities* part) override;
  void set_init_term_capabilities(const VX_InitTerm_Capabilities* part) override;
  void set_custom_capabilities(const VX_Custom_Capabilities* part) override;

 private:
  // The parts start empty, so a default-constructed object has none until its setters are called.
  VX_Smart_Pointer<VX_Media_Capabilities> m_media;
  VX_Smart_Pointer<VX_Plotter_IO_Capabilities> m_io;
  VX_Smart_Pointer<VX_Pen_Capabilities> m_pens;
  VX_Smart_Pointer<VX_Raster_Capabilities> m_raster;
  VX_Smart_Pointer<VX_Linetype_Capabilities> m_linetypes;
  VX_Smart_Pointer<VX_Res_Color_Mem_Capabilities> m_res_color_mem;
  VX_Smart_Pointer<VX_InitTerm_Capabilities> m_init_term;
  VX_Smart_Pointer<VX_Custom_Capabilities> m_custom;
};
