// Sub-objects of the plotter capabilities and configuration that hold no
// data the plug-in reads: output, pens, raster, linetypes, init/term.
#pragma once

#include <utility>
#include <vector>

#include "nivra/object.h"

// Output capabilities. The plug-in passes pairs of integers to them after a
// capability file was loaded; they are recorded in order.
class VX_Plotter_IO_Capabilities : public VX_Object {
 public:
  ~VX_Plotter_IO_Capabilities() override;
  virtual VX_Plotter_IO_Capabilities* clone() const;
  virtual bool set_capability(int what, int value);
  const std::vector<std::pair<int, int>>& capability_calls() const { return m_calls; }

 private:
  std::vector<std::pair<int, int>> m_calls;
};

#define NIVRA_PLAIN_PART(name)        \
  class name : public VX_Object {     \
   public:                            \
    ~name() override;                 \
    virtual name* clone() const;      \
  };
NIVRA_PLAIN_PART(VX_Pen_Capabilities)
NIVRA_PLAIN_PART(VX_Raster_Capabilities)
NIVRA_PLAIN_PART(VX_Linetype_Capabilities)
NIVRA_PLAIN_PART(VX_InitTerm_Capabilities)
NIVRA_PLAIN_PART(VX_Plotter_IO_Configuration)
NIVRA_PLAIN_PART(VX_Pen_Configuration)
NIVRA_PLAIN_PART(VX_InitTerm_Configuration)
#undef NIVRA_PLAIN_PART
