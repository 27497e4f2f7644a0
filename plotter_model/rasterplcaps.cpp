/*
 * Fills a new capabilities object with eight default parts. The constructor makes a temporary
 * class factory, has it create the parts one by one with a null check after each, and only then
 * hands them to the base's setters. A failed check or a throwing setter ends construction with an
 * exception, and the holders delete whatever had been made by then.
 */
#include "rasterplcaps.h"

#include "model_errors.h"
#include "owning_holder.h"
#include "raster_class_factory.h"

namespace {
const char* const kRevision = "$Workfile: rasterplcaps $ $Revision: 5 $";
// Given as the place of a failed creation, and pushed onto the trace when a setter throws.
const char16_t kWhere[] = u"VX_RASTER_Plotter_Capabilities::VX_RASTER_Plotter_Capabilities";
}  // namespace

VX_RASTER_Plotter_Capabilities::VX_RASTER_Plotter_Capabilities() {
  // Declared before the parts, so it is destroyed after them.
  Owning_Holder<VX_RASTER_Plotter_Class_Factory> factory(new VX_RASTER_Plotter_Class_Factory);
  require_created(factory, kWhere, u"pCF", kRevision);

  Owning_Holder<VX_Media_Capabilities> media(factory->VK_Create_Media_Capabilities());
  // Checking before the next creation lets the error name the exact part that came back null.
  require_created(media, kWhere, u"pMediaCaps", kRevision);
  Owning_Holder<VX_Plotter_IO_Capabilities> io(factory->VK_Create_Plotter_IO_Capabilities());
  require_created(io, kWhere, u"pIOCaps", kRevision);
  Owning_Holder<VX_Pen_Capabilities> pens(factory->VK_Create_Pen_Capabilities());
  require_created(pens, kWhere, u"pPhysPenCaps", kRevision);
  Owning_Holder<VX_Raster_Capabilities> raster(factory->VK_Create_Raster_Capabilities());
  require_created(raster, kWhere, u"pRasterCaps", kRevision);
  Owning_Holder<VX_Linetype_Capabilities> linetypes(factory->VK_Create_Linetype_Capabilities());
  require_created(linetypes, kWhere, u"pLinetypeCaps", kRevision);
  Owning_Holder<VX_Res_Color_Mem_Capabilities> res_color_mem(factory->VK_Create_ResColorMem_Capabilities());
  require_created(res_color_mem, kWhere, u"pRCMCaps", kRevision);
  Owning_Holder<VX_InitTerm_Capabilities> init_term(factory->VK_Create_InitTerm_Capabilities());
  require_created(init_term, kWhere, u"pInitTermCaps", kRevision);
  Owning_Holder<VX_Custom_Capabilities> custom(factory->VK_Create_Custom_Capabilities());
  require_created(custom, kWhere, u"pCustomCaps", kRevision);

  // The base keeps copies; the holders delete the temporaries.
  try {
    // These calls use get() and not release(): a released temporary would have no owner left to
    // delete it.
    VX_Std_Plotter_Capabilities::set_media_capabilities(media.get());
    VX_Std_Plotter_Capabilities::set_io_capabilities(io.get());
    VX_Std_Plotter_Capabilities::set_phys_pen_capabilities(pens.get());
    VX_Std_Plotter_Capabilities::set_raster_capabilities(raster.get());
    VX_Std_Plotter_Capabilities::set_linetype_capabilities(linetypes.get());
    VX_Std_Plotter_Capabilities::set_res_color_mem_capabilities(res_color_mem.get());
    VX_Std_Plotter_Capabilities::set_init_term_capabilities(init_term.get());
    VX_Std_Plotter_Capabilities::set_custom_capabilities(custom.get());
  } catch (VX_Exception& error) {
    // The error is caught by reference and rethrown with a bare throw, so the same object travels
    // on with this constructor added to its trace. Null parts are reported before the try block
    // and do not pass through here.
    error.push_trace(kWhere);
    throw;
  }
}

VX_RASTER_Plotter_Capabilities::~VX_RASTER_Plotter_Capabilities() = default;
