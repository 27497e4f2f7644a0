// Caps loaders read a model's capabilities from its capability file into a
// definition.
#pragma once

#include "nivra/error_handler.h"
#include "nivra/object.h"
#include "nivra/plotter_definition.h"
#include "nivra/smart_pointer.h"

class VX_Caps_Loader : public VX_Object {
 public:
  enum Load_Policy { Load_All = 0, Load_Capabilities_Only = 1 };

  VX_Caps_Loader() = default;
  explicit VX_Caps_Loader(VX_Smart_Pointer<VX_Error_Handler> handler) : m_error_handler(handler) {}
  ~VX_Caps_Loader() override;

  // Reads the capabilities of the definition's model into it; false when
  // they cannot be read.
  virtual bool Load(VX_Smart_Pointer<VX_Plotter_Definition> definition, Load_Policy policy) = 0;

  VX_Smart_Pointer<VX_Error_Handler> get_error_handler() const { return m_error_handler; }

 private:
  VX_Smart_Pointer<VX_Error_Handler> m_error_handler;
};
