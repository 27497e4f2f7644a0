// How a plotter of a model is set up, in parts.
#pragma once

#include "nivra/custom_data.h"
#include "nivra/media.h"
#include "nivra/plotter_parts.h"
#include "nivra/res_color_mem.h"
#include "nivra/smart_pointer.h"

class VX_Plotter_Configuration : public VX_Object {
 public:
  ~VX_Plotter_Configuration() override;
  // A copy that the caller owns; null when it cannot be made.
  virtual VX_Plotter_Configuration* clone() const = 0;

  virtual VX_Smart_Pointer<VX_Media_Configuration> get_media_configuration() const = 0;
  virtual VX_Smart_Pointer<VX_Plotter_IO_Configuration> get_io_configuration() const = 0;
  virtual VX_Smart_Pointer<VX_Pen_Configuration> get_phys_pen_configuration() const = 0;
  virtual VX_Smart_Pointer<VX_Res_Color_Mem_Configuration> get_res_color_mem_configuration() const = 0;
  virtual VX_Smart_Pointer<VX_InitTerm_Configuration> get_init_term_configuration() const = 0;
  virtual VX_Smart_Pointer<VX_Custom_Configurations> get_custom_configuration() const = 0;

  // Each keeps its own copy of the object given; the caller keeps its own.
  virtual void set_media_configuration(const VX_Media_Configuration* part) = 0;
  virtual void set_io_configuration(const VX_Plotter_IO_Configuration* part) = 0;
  virtual void set_phys_pen_configuration(const VX_Pen_Configuration* part) = 0;
  virtual void set_res_color_mem_configuration(const VX_Res_Color_Mem_Configuration* part) = 0;
  virtual void set_init_term_configuration(const VX_InitTerm_Configuration* part) = 0;
  virtual void set_custom_configuration(const VX_Custom_Configurations* part) = 0;
};

class VX_Std_Plotter_Configuration : public VX_Plotter_Configuration {
 public:
  VX_Std_Plotter_Configuration() = default;
  VX_Std_Plotter_Configuration(const VX_Std_Plotter_Configuration& other);  // deep copy of every part
  VX_Std_Plotter_Configuration& operator=(const VX_Std_Plotter_Configuration&) = delete;
  ~VX_Std_Plotter_Configuration() override;
  VX_Plotter_Configuration* clone() const override;

  VX_Smart_Pointer<VX_Media_Configuration> get_media_configuration() const override;
  VX_Smart_Pointer<VX_Plotter_IO_Configuration> get_io_configuration() const override;
  VX_Smart_Pointer<VX_Pen_Configuration> get_phys_pen_configuration() const override;
  VX_Smart_Pointer<VX_Res_Color_Mem_Configuration> get_res_color_mem_configuration() const override;
  VX_Smart_Pointer<VX_InitTerm_Configuration> get_init_term_configuration() const override;
  VX_Smart_Pointer<VX_Custom_Configurations> get_custom_configuration() const override;

  // A null part empties it. A copy that cannot be allocated throws
  // std::bad_alloc and leaves the part as it was; clone() gives null then.
  void set_media_configuration(const VX_Media_Configuration* part) override;
  void set_io_configuration(const VX_Plotter_IO_Configuration* part) override;
  void set_phys_pen_configuration(const VX_Pen_Configuration* part) override;
  void set_res_color_mem_configuration(const VX_Res_Color_Mem_Configuration* part) override;
  void set_init_term_configuration(const VX_InitTerm_Configuration* part) override;
  void set_custom_configuration(const VX_Custom_Configurations* part) override;

 private:
  VX_Smart_Pointer<VX_Media_Configuration> m_media;
  VX_Smart_Pointer<VX_Plotter_IO_Configuration> m_io;
  VX_Smart_Pointer<VX_Pen_Configuration> m_pens;
  VX_Smart_Pointer<VX_Res_Color_Mem_Configuration> m_res_color_mem;
  VX_Smart_Pointer<VX_InitTerm_Configuration> m_init_term;
  VX_Smart_Pointer<VX_Custom_Configurations> m_custom;
};
