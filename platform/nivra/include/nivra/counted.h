// Base of the host objects that are shared through counted references.
#pragma once

#include "nivra/object.h"

class VX_Counted : public VX_Object {
 public:
  ~VX_Counted() override;
};
