/*
 * Holds a plotter's capabilities as eight parts, whose getters and setters come from the
 * NIVRA_PART macro. The setters and the copy constructor clone parts, so an object does not share
 * them with the caller or with the object it was copied from. A getter makes no clone.
 */
#include "nivra/plotter_capabilities.h"

#include "copies.h"
#include "plotcfg_hooks.h"

using nivra_plotcfg::clone_part;

VX_Plotter_Capabilities::~VX_Plotter_Capabilities() = default;

// Clones part by part. A part added to the class must be added here too, or copies will start
// without it.
VX_Std_Plotter_Capabilities::VX_Std_Plotter_Capabilities(const VX_Std_Plotter_Capabilities& other)
    : VX_Plotter_Capabilities(other),
      m_media(clone_part(other.m_media.get())),
      m_io(clone_part(other.m_io.get())),
      m_pens(clone_part(other.m_pens.get())),
      m_raster(clone_part(other.m_raster.get())),
      m_linetypes(clone_part(other.m_linetypes.get())),
      m_res_color_mem(clone_part(other.m_res_color_mem.get())),
      m_init_term(clone_part(other.m_init_term.get())),
      m_custom(clone_part(other.m_custom.get())) {}

VX_Std_Plotter_Capabilities::~VX_Std_Plotter_Capabilities() = default;

VX_Plotter_Capabilities* VX_Std_Plotter_Capabilities::clone() const { return nivra_plotcfg::copy_of(*this); }

// A getter gives the part as it is held; its setter first lets the test
// interface throw, then keeps a clone of the part given.
#define NIVRA_PART(type, member, getter, setter)                                     \
  VX_Smart_Pointer<type> VX_Std_Plotter_Capabilities::getter() const { return member; } \
  void VX_Std_Plotter_Capabilities::setter(const type* part) {                       \
    nivra_plotcfg::setter_called(#setter);                                           \
    member = clone_part(part);                                                       \
  }
// The setter's own name goes to setter_called as text, so a test arms this one as
// "set_media_capabilities"; a new row needs its name in known_setters before a test can arm it.
// The hook runs before the assignment, so a throw leaves the old part in place.
NIVRA_PART(VX_Media_Capabilities, m_media, get_media_capabilities, set_media_capabilities)
NIVRA_PART(VX_Plotter_IO_Capabilities, m_io, get_io_capabilities, set_io_capabilities)
NIVRA_PART(VX_Pen_Capabilities, m_pens, get_phys_pen_capabilities, set_phys_pen_capabilities)
NIVRA_PART(VX_Raster_Capabilities, m_raster, get_raster_capabilities, set_raster_capabilities)
NIVRA_PART(VX_Linetype_Capabilities, m_linetypes, get_linetype_capabilities, set_linetype_capabilities)
NIVRA_PART(VX_Res_Color_Mem_Capabilities, m_res_color_mem, get_res_color_mem_capabilities,
           set_res_color_mem_capabilities)
NIVRA_PART(VX_InitTerm_Capabilities, m_init_term, get_init_term_capabilities, set_init_term_capabilities)
NIVRA_PART(VX_Custom_Capabilities, m_custom, get_custom_capabilities, set_custom_capabilities)
#undef NIVRA_PART
