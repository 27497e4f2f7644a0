/*
 * Builds the definition of a plotter model in its constructor and hands each finished part to the
 * VX_Std_Plotter_Definition base. The class factory m_cf creates the configuration, the shoeboxes
 * and the meta capabilities, so it has to exist before the init steps run; the capabilities object
 * is created directly. Later queries read the parts back from the base, as get_true_device_colors
 * does.
 */
#include "rasterpldef.h"

#include "model_errors.h"
#include "owning_holder.h"
#include "raster_class_factory.h"
#include "rasterplcaps.h"
#include "resource_ids.h"

VX_RASTER_Plotter_Definition::VX_RASTER_Plotter_Definition(VX_Smart_Pointer<VX_Error_Handler> handler)
    : VX_Std_Plotter_Definition(handler) {
  m_cf.reset(new VX_RASTER_Plotter_Class_Factory);
  require_created(m_cf, u"rasterpldef", u"m_cf", kDefinitionRevision);
  initMetaCaps();
  initPlotterCaps();
  initPlotterConfig();
  initShoebox();
}

VX_RASTER_Plotter_Definition::~VX_RASTER_Plotter_Definition() = default;

void VX_RASTER_Plotter_Definition::initPlotterCaps() {
  VX_Plotter_Capabilities* capabilities = new VX_RASTER_Plotter_Capabilities;
  require_created(capabilities, u"rasterpldef", u"plotter_caps", kDefinitionRevision);
  set_plotter_capabilities(capabilities);
}

void VX_RASTER_Plotter_Definition::initPlotterConfig() {
  require_created(m_cf, u"rasterpldef", u"pCF", kDefinitionRevision);
  VX_Plotter_Configuration* configuration = m_cf->VK_Create_Plotter_Configuration(u"", u"", u"");
  require_created(configuration, u"rasterpldef", u"plotter_config", kDefinitionRevision);
  set_plotter_configuration(configuration);
}

void VX_RASTER_Plotter_Definition::initShoebox() {
  Owning_Holder<VX_Planora_Shoebox> product(m_cf->VK_Create_Planora_Shoebox());
  require_created(product, u"rasterpldef", u"product_shoebox", kDefinitionRevision);
  product->set_path(u"c:\\");
  Owning_Holder<VX_Shoebox> shoebox(m_cf->VK_Create_Shoebox());
  require_created(shoebox, u"rasterpldef", u"shoebox", kDefinitionRevision);
  // The inner shoebox already has its path when it is attached here, and the outer one reaches the
  // base complete.
  shoebox->set_product_shoebox(product.get());
  VX_Std_Plotter_Definition::set_shoebox(shoebox.get());
}

// Sets both outputs and succeeds unconditionally. The topic differs from kCustomSettingsHelpTopic,
// which is html/menu02.
bool VX_RASTER_Plotter_Definition::get_driver_hints_helpfile(VX_String& help_file, VX_String& topic) {
  help_file = kHelpFileName;
  topic = u"html/menu01";
  return true;
}

// Succeeds only if the selected colour entry has colour system 2, and then writes palette entry 0
// alone. A null palette, absent capabilities or configuration, or a selection without an entry
// gives false and leaves the palette as it was.
bool VX_RASTER_Plotter_Definition::get_true_device_colors(VX_Smart_Pointer<VX_Palette> palette) const {
  if (!palette) return false;
  const VX_Smart_Pointer<VX_Plotter_Capabilities> capabilities = get_plotter_capabilities();
  const VX_Smart_Pointer<VX_Plotter_Configuration> configuration = get_plotter_configuration();
  if (!capabilities || !configuration) return false;
  const auto entries = capabilities->get_res_color_mem_capabilities();
  const auto selection = configuration->get_res_color_mem_configuration();
  if (!entries || !selection) return false;
  const auto entry = entries->get_entry(selection->get_selected_entry());
  if (!entry || entry->get_color_system() != 2) return false;
  palette->set_entry(0, 0xFF000000);  // black, opaque
  return true;
}
