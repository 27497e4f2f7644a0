/*
 * Holds a plotter's configuration as six parts, on the same pattern as the standard capabilities
 * but with no raster or linetype part. Parts are cloned on the way in and when the whole object is
 * copied, so a change to the caller's part after a set call has no effect here.
 */
#include "nivra/plotter_configuration.h"

#include "copies.h"
#include "plotcfg_hooks.h"

using nivra_plotcfg::clone_part;

VX_Plotter_Configuration::~VX_Plotter_Configuration() = default;

// Lists each part by hand; one left out would be empty in every copy, with no error from the
// compiler.
VX_Std_Plotter_Configuration::VX_Std_Plotter_Configuration(const VX_Std_Plotter_Configuration& other)
    : VX_Plotter_Configuration(other),
      m_media(clone_part(other.m_media.get())),
      m_io(clone_part(other.m_io.get())),
      m_pens(clone_part(other.m_pens.get())),
      m_res_color_mem(clone_part(other.m_res_color_mem.get())),
      m_init_term(clone_part(other.m_init_term.get())),
      m_custom(clone_part(other.m_custom.get())) {}

VX_Std_Plotter_Configuration::~VX_Std_Plotter_Configuration() = default;

VX_Plotter_Configuration* VX_Std_Plotter_Configuration::clone() const { return nivra_plotcfg::copy_of(*this); }

// A getter gives the part as it is held; its setter first lets the test
// interface throw, then keeps a clone of the part given.
#define NIVRA_PART(type, member, getter, setter)                                       \
  VX_Smart_Pointer<type> VX_Std_Plotter_Configuration::getter() const { return member; } \
  void VX_Std_Plotter_Configuration::setter(const type* part) {                        \
    nivra_plotcfg::setter_called(#setter);                                             \
    member = clone_part(part);                                                         \
  }
// A throw requested by a test comes before the clone is made, so the earlier part stays. The
// request is used up by then, and a second call to the same setter goes through.
NIVRA_PART(VX_Media_Configuration, m_media, get_media_configuration, set_media_configuration)
NIVRA_PART(VX_Plotter_IO_Configuration, m_io, get_io_configuration, set_io_configuration)
NIVRA_PART(VX_Pen_Configuration, m_pens, get_phys_pen_configuration, set_phys_pen_configuration)
NIVRA_PART(VX_Res_Color_Mem_Configuration, m_res_color_mem, get_res_color_mem_configuration,
           set_res_color_mem_configuration)
NIVRA_PART(VX_InitTerm_Configuration, m_init_term, get_init_term_configuration, set_init_term_configuration)
NIVRA_PART(VX_Custom_Configurations, m_custom, get_custom_configuration, set_custom_configuration)
#undef NIVRA_PART
