// The host's error handler, handed to devices and definitions.
#pragma once

#include "nivra/object.h"

class VX_Error_Handler : public VX_Object {
 public:
  ~VX_Error_Handler() override;
};
