// The printer-model definition: describes the model to the host, from the
// plug-in's path, version resource and capability file.
#pragma once

#include "exports.h"
#include "nivra/plotter_definition.h"

inline constexpr const char* kDefinitionRevision = "$Workfile: rasterpldef $ $Revision: 24 $";

class VX_RASTER_Plotter_Definition : public VX_Std_Plotter_Definition {
 public:
  explicit VX_RASTER_Plotter_Definition(VX_Smart_Pointer<VX_Error_Handler> handler);
  ~VX_RASTER_Plotter_Definition() override;

  PLUGIN_EXPORT bool Custom_Config_UI_Available() override;
  // Runs the custom-properties dialog on this definition; true only for OK.
  PLUGIN_EXPORT bool CustomConfigure(HWND parent) override;
  PLUGIN_EXPORT bool get_driver_hints_helpfile(VX_String& help_file, VX_String& topic) override;
  PLUGIN_EXPORT bool get_true_device_colors(VX_Smart_Pointer<VX_Palette> palette) const override;

  void initMetaCaps();
  bool getDriverPathName(VX_String& path);
  bool getDriverLocale(const char16_t* module_path, VX_String& locale);

 private:
  void initPlotterCaps();
  void initPlotterConfig();
  void initShoebox();
};
