/*
 * Gives the plain capability and configuration parts their destructors and a clone() made through
 * copy_of. The I/O capabilities part also keeps a list of set_capability calls, in call order and
 * with repeats, and returns true whatever the values are.
 */
#include "nivra/plotter_parts.h"

#include "copies.h"

using nivra_plotcfg::copy_of;

VX_Plotter_IO_Capabilities::~VX_Plotter_IO_Capabilities() = default;

VX_Plotter_IO_Capabilities* VX_Plotter_IO_Capabilities::clone() const { return copy_of(*this); }

bool VX_Plotter_IO_Capabilities::set_capability(int what, int value) {
  m_calls.emplace_back(what, value);
  return true;
}

#define NIVRA_PLAIN_PART(name)  \
  name::~name() = default;      \
  name* name::clone() const { return copy_of(*this); }
NIVRA_PLAIN_PART(VX_Pen_Capabilities)
NIVRA_PLAIN_PART(VX_Raster_Capabilities)
NIVRA_PLAIN_PART(VX_Linetype_Capabilities)
NIVRA_PLAIN_PART(VX_InitTerm_Capabilities)
NIVRA_PLAIN_PART(VX_Plotter_IO_Configuration)
NIVRA_PLAIN_PART(VX_Pen_Configuration)
NIVRA_PLAIN_PART(VX_InitTerm_Configuration)
#undef NIVRA_PLAIN_PART
