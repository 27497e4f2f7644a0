// The host's loader of capability files. It finds the model's file as
// <driver folder>\<language>\<driver base name>.DRC from the driver path in
// the definition's meta capabilities, and fills the definition from the
// first printer node under "\DPIA_directory".
#pragma once

#include <string>

#include "nivra/caps_loader.h"

class PM_DRC_Caps_Loader : public VX_Caps_Loader {
 public:
  PM_DRC_Caps_Loader() = default;
  explicit PM_DRC_Caps_Loader(VX_Smart_Pointer<VX_Error_Handler> handler);
  ~PM_DRC_Caps_Loader() override;

  // Replaces the media, resolution/colour/memory and custom parts of the
  // capabilities and, unless the policy is Load_Capabilities_Only, of the
  // configuration. False, leaving the definition as it was, when the file
  // is missing or malformed, lacks a value, or the definition lacks its
  // meta capabilities, capabilities or configuration, or an allocation
  // fails while the file is read. Exceptions of the definition's setters
  // pass.
  bool Load(VX_Smart_Pointer<VX_Plotter_Definition> definition, Load_Policy policy) override;

  // Why the last Load refused the file, as "<path>, line <n>: <what>" when a
  // line is to blame; empty after a success or when it did not read a file.
  const std::u16string& refusal() const { return m_refusal; }

 private:
  std::u16string m_refusal;
};
