// The model's capabilities: the host's standard capabilities, with empty
// default parts installed from the start.
#pragma once

#include "nivra/plotter_capabilities.h"

class VX_RASTER_Plotter_Capabilities : public VX_Std_Plotter_Capabilities {
 public:
  VX_RASTER_Plotter_Capabilities();
  ~VX_RASTER_Plotter_Capabilities() override;
};
