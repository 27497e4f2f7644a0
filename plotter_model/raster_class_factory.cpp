/*
 * Makes the plug-in's own classes where a standard factory would make the host's. The factory
 * keeps no pointer to what it returns, so the caller holds the only one and has to test it for
 * null.
 */
#include "raster_class_factory.h"

#include "raster_caps_loader.h"
#include "rasterpldef.h"
#include "rasterplcaps.h"
#include "rasterplcfg.h"

// The host's operator new gives null instead of throwing, and gives the
// storage back itself when a constructor throws.
VX_RASTER_Plotter_Class_Factory::VX_RASTER_Plotter_Class_Factory() = default;
VX_RASTER_Plotter_Class_Factory::~VX_RASTER_Plotter_Class_Factory() = default;

VX_Caps_Loader* VX_RASTER_Plotter_Class_Factory::VK_Create_Caps_Loader(
    VX_Smart_Pointer<VX_Error_Handler> handler) const {
  return new RASTER_DRC_Caps_Loader(handler);
}

// The three strings are ignored. The capabilities constructor builds its parts through this same
// factory class, so calling this method from there would recurse without end.
VX_Plotter_Capabilities* VX_RASTER_Plotter_Class_Factory::VK_Create_Plotter_Capabilities(
    const char16_t*, const char16_t*, const char16_t*) const {
  return new VX_RASTER_Plotter_Capabilities;
}

VX_Plotter_Configuration* VX_RASTER_Plotter_Class_Factory::VK_Create_Plotter_Configuration(
    const char16_t*, const char16_t*, const char16_t*) const {
  return new VX_RASTER_Plotter_Configuration;
}

VX_Plotter_Definition* VX_RASTER_Plotter_Class_Factory::VK_Create_Plotter_Definition(
    VX_Smart_Pointer<VX_Error_Handler> handler) const {
  return new VX_RASTER_Plotter_Definition(handler);
}
