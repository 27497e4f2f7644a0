// The model's configuration: the host's standard configuration, with empty
// default parts installed from the start.
#pragma once

#include "nivra/plotter_configuration.h"

class VX_RASTER_Plotter_Configuration : public VX_Std_Plotter_Configuration {
 public:
  VX_RASTER_Plotter_Configuration();
  ~VX_RASTER_Plotter_Configuration() override;
};
