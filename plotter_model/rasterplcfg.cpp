/*
 * Gives a new configuration object its six default parts, in two stages. First a temporary factory
 * creates the parts, each owned by a holder and tested for null; then the base's setters receive
 * them. Since no setter runs until every part exists, a failed allocation leaves the base without
 * any of them installed from here.
 */
#include "rasterplcfg.h"

#include "model_errors.h"
#include "owning_holder.h"
#include "raster_class_factory.h"

namespace {
const char* const kRevision = "$Workfile: rasterplcfg $ $Revision: 5 $";
const char16_t kWhere[] = u"VX_RASTER_Plotter_Configuration::VX_RASTER_Plotter_Configuration";
}  // namespace

// When this constructor throws, its own destructor does not run, but those of the holders and the
// base do, so cleanup must not move into the destructor.
VX_RASTER_Plotter_Configuration::VX_RASTER_Plotter_Configuration() {
  Owning_Holder<VX_RASTER_Plotter_Class_Factory> factory(new VX_RASTER_Plotter_Class_Factory);
  // The holder converts to false when it holds null, which is what the check tests.
  require_created(factory, u"rasterplcfg", u"pCF", kRevision);

  Owning_Holder<VX_Media_Configuration> media(factory->VK_Create_Media_Configuration());
  require_created(media, kWhere, u"pMediaCfg", kRevision);
  Owning_Holder<VX_Plotter_IO_Configuration> io(factory->VK_Create_Plotter_IO_Configuration());
  require_created(io, kWhere, u"pIOCfg", kRevision);
  Owning_Holder<VX_Pen_Configuration> pens(factory->VK_Create_Pen_Configuration());
  require_created(pens, kWhere, u"pPhysPenCfg", kRevision);
  Owning_Holder<VX_Res_Color_Mem_Configuration> res_color_mem(factory->VK_Create_ResColorMem_Configuration());
  require_created(res_color_mem, kWhere, u"pRCMCfg", kRevision);
  Owning_Holder<VX_InitTerm_Configuration> init_term(factory->VK_Create_InitTerm_Configuration());
  require_created(init_term, kWhere, u"pInitTermCfg", kRevision);
  Owning_Holder<VX_Custom_Configurations> custom(factory->VK_Create_Custom_Configurations());
  require_created(custom, kWhere, u"pCustomCfg", kRevision);

  // The base keeps copies; the holders delete the temporaries.
  try {
    // The qualified names call the base's setters directly, without virtual dispatch.
    VX_Std_Plotter_Configuration::set_media_configuration(media.get());
    VX_Std_Plotter_Configuration::set_io_configuration(io.get());
    VX_Std_Plotter_Configuration::set_phys_pen_configuration(pens.get());
    VX_Std_Plotter_Configuration::set_res_color_mem_configuration(res_color_mem.get());
    VX_Std_Plotter_Configuration::set_init_term_configuration(init_term.get());
    VX_Std_Plotter_Configuration::set_custom_configuration(custom.get());
  } catch (VX_Exception& error) {
    // Adds this constructor to the trace only for errors from the setters; a null part's error
    // already carries the place it was raised.
    error.push_trace(kWhere);
    throw;
  }
}

VX_RASTER_Plotter_Configuration::~VX_RASTER_Plotter_Configuration() = default;
