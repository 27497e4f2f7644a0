// The plug-in's caps loader: the host's loader of capability files, which
// afterwards tells the output capabilities what the model's port supports.
#pragma once

#include "exports.h"
#include "nivra/pm_caps_loader.h"

class RASTER_DRC_Caps_Loader : public PM_DRC_Caps_Loader {
 public:
  PLUGIN_EXPORT RASTER_DRC_Caps_Loader();
  PLUGIN_EXPORT explicit RASTER_DRC_Caps_Loader(VX_Smart_Pointer<VX_Error_Handler> handler);
  ~RASTER_DRC_Caps_Loader() override;

  PLUGIN_EXPORT bool Load(VX_Smart_Pointer<VX_Plotter_Definition> definition, Load_Policy policy) override;
};
