// Base of the host's output devices.
#pragma once

#include "nivra/renderer_data.h"

// The device's table of host options; nothing reads into it yet, the
// device only hands it out.
class VX_Option_Table {};

class VX_Device_Data : public VX_Renderer_Data {
 public:
  ~VX_Device_Data() override;

  VX_Option_Table& option_table() noexcept { return m_option_table; }

 private:
  VX_Option_Table m_option_table;
};
