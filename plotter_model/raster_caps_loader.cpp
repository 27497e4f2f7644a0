/*
 * Runs the host's capability load, then sets one output capability on the definition that was
 * passed in.
 */
#include "raster_caps_loader.h"

RASTER_DRC_Caps_Loader::RASTER_DRC_Caps_Loader() = default;
RASTER_DRC_Caps_Loader::RASTER_DRC_Caps_Loader(VX_Smart_Pointer<VX_Error_Handler> handler)
    : PM_DRC_Caps_Loader(handler) {}
RASTER_DRC_Caps_Loader::~RASTER_DRC_Caps_Loader() = default;

// The result is always the base's own: a missing part skips the extra setting but does not turn a
// successful load into a failure.
bool RASTER_DRC_Caps_Loader::Load(VX_Smart_Pointer<VX_Plotter_Definition> definition, Load_Policy policy) {
  const bool loaded = PM_DRC_Caps_Loader::Load(definition, policy);
  if (!loaded || !definition) return loaded;
  // A definition without capabilities or output capabilities gets no further call.
  VX_Smart_Pointer<VX_Plotter_Capabilities> capabilities = definition->get_plotter_capabilities();
  if (!capabilities) return loaded;
  VX_Smart_Pointer<VX_Plotter_IO_Capabilities> io = capabilities->get_io_capabilities();
  if (io) io->set_capability(5, 4);
  return loaded;
}
