// The host's plotter definition: the model a plotter device works from.
#pragma once

#include "nivra/object.h"

class VX_Plotter_Definition : public VX_Object {
 public:
  ~VX_Plotter_Definition() override;
};
