// Base of the plotter devices that plug-ins provide.
#pragma once

#include "nivra/device_data.h"
#include "nivra/error_handler.h"
#include "nivra/plotter_definition.h"
#include "nivra/plotter_options.h"
#include "nivra/smart_pointer.h"

class VX_Plotter_Device_Data : public VX_Device_Data {
 public:
  ~VX_Plotter_Device_Data() override;

  // The base keeps the host's definition without owning it.
  virtual void set_plotter_definition(VX_Plotter_Definition* definition);
  virtual void set_error_handler(VX_Smart_Pointer<VX_Error_Handler> handler);
  // A new definition that the caller owns; the base has none to give.
  virtual VX_Plotter_Definition* get_plotter_definition();

  VX_Plotter_Options& plotter_options() noexcept { return m_plotter_options; }

 protected:
  VX_Plotter_Definition* m_definition = nullptr;
  VX_Smart_Pointer<VX_Error_Handler> m_error_handler;

 private:
  VX_Plotter_Options m_plotter_options;
};
